// One writer at a time for a data file. Many terminals may run Tickwell at once; the lock
// says which run may change the notes. It is a kernel lock (flock) on the folder that
// really holds the data file (its links and the folder's followed to their end, so two
// program folders that reach one data file share one lock), so it ends with its process,
// however that ends, and it stays with the folder when a new data file is renamed into
// place: no lock file, nothing that can go stale.
#pragma once

namespace plat {

constexpr int LOCK_BUSY = -1;    // another run holds the lock
constexpr int LOCK_FAILED = -2;  // the folder cannot be opened or locked at all

// Takes the lock of the folder that really holds DosDataPath without waiting. A lock id (>= 0)
// when taken, LOCK_BUSY or LOCK_FAILED otherwise. One process may hold several locks. Once
// taken, the folder is cleared of the temporary files that killed runs left there
// (RemoveStaleTemps).
// A run that only reads the notes passes SweepStale false: it leaves what killed runs left
// to the next writer, and spares a listing the folder's reading.
int TryLockData(const char* DosDataPath, bool SweepStale = true);
// As TryLockData, but a lock held elsewhere is tried again for up to WaitMs milliseconds:
// a check holds the lock only for the moment of one mark, and an editor started just then
// must not be turned away for it.
int LockDataWithin(const char* DosDataPath, int WaitMs, bool SweepStale = true);
void UnlockData(int LockId);  // ignores ids that are not held

}  // namespace plat
