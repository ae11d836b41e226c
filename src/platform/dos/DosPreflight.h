// Questions asked before a program writes anything, so that it can refuse at once rather
// than stop half way.
#pragma once

namespace plat {

// A folder: files can be made in it. A file: it can be written, and replaced in one step
// (its folder, or a symlink's target's folder, takes a new file). A name that does not
// exist: its folder takes a new file. False when the drive is not mapped.
// Something that is not a regular file (see DosUnfitKind) is never writable.
bool DosCanWrite(const char* DosPath);
// A regular file (a link followed) that this user may read.
bool DosCanRead(const char* DosPath);
// What stands at DosPath when Tickwell would neither read it nor put a file in its place:
// "a FIFO", "a device", "a socket" or "a folder" (directly or at the end of a link), or
// "a link to nowhere"; nullptr for a regular file, or when nothing is there at all.
const char* DosUnfitKind(const char* DosPath);
// Says on standard error, once, that DosPath is a FIFO, a device, a socket or a folder
// (directly or at the end of a link) and is left alone; nothing when it is not one.
void DosSayNotAFile(const char* DosPath);

}  // namespace plat
