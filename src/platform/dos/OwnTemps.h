// Temporary files of the program's own: their fresh names, which say which process made
// them, the list that a fatal signal clears, and the removal of those whose maker is gone.
//
// A name is a prefix, six letters or digits and a suffix ("TW" + six + ".$$$" beside a DOS
// file, ".tickwell-" + six beside a host file). The six are a number in base 36 whose
// remainder by 2^22 (above every process id the kernel gives) is the maker's process id;
// the rest of it is drawn afresh for each name. A process killed outright (SIGKILL, a
// crash) cannot take its files away, so each new temporary file is made only after the
// folder has been cleared of the program's temporary files whose maker no longer runs.
#pragma once
#include <sys/types.h>

#include <string>

namespace plat {

// A fresh name Prefix + six letters or digits + Suffix for this process, drawn afresh on
// every call.
std::string FreshName(const char* Prefix, const char* Suffix);
// A new file of the program's own in Folder ("" is the current folder) under a fresh name:
// made exclusively (O_EXCL and O_NOFOLLOW, so never through a link planted at the name),
// owner-only. Its descriptor, write-only or (ReadToo) read and write, and its path; -1
// with errno set when none can be made. The folder's stale temporary files go first
// (RemoveStaleTemps).
int CreateFreshFile(const std::string& Folder, const char* Prefix, const char* Suffix, bool ReadToo,
                    std::string& Path);
// The process that made the temporary file called Name (a name alone, no folder), when
// Name has the form of one of the program's temporary names; false for any other name.
bool TempMakerOf(const std::string& Name, pid_t& Maker);
// Removes from Folder ("" is the current folder) every temporary file of the program's own
// that its maker left behind: a regular file (never a link or a folder) of a temporary
// name whose maker is no longer running, and that belongs to this user or is a second
// name of a file that keeps another. A process that now runs under the maker's id keeps
// the file until a later run finds it gone too. errno is kept.
void RemoveStaleTemps(const std::string& Folder);

// The temporary files this program has made and not yet put in place or removed. A fatal
// signal takes them away (RemoveOwnTempsNow, safe in a signal handler), so that a kill in
// the middle of a write leaves no copy of the notes or the program under a temporary name.
// CreateFreshFile and the DOS layer's second names note theirs; a rename or removal of the
// name forgets it.
void RememberOwnTemp(const std::string& HostPath);
void ForgetOwnTemp(const std::string& HostPath);
void RemoveOwnTempsNow();

}  // namespace plat
