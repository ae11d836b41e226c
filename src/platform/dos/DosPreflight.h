// Questions asked before a program writes anything, so that it can refuse at once rather
// than stop half way.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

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

// ===================================================================== rights to a file ===

// Why this process may not write the regular file at HostPath (a link followed), as the
// host answers for an open of it for writing: "is read-only (mode 444)", "may not be
// written by this user (mode 644, owner root)", "is marked immutable or append-only",
// "is on a file system mounted read-only", or "cannot be written: " and the host's
// reason; "" when it may, or when no regular file is there.
std::string WhyNotWritable(const std::string& HostPath);
// Gives the new file open at Fd the owner and group of the file Old describes (at
// HostFile), as the host lets this process: 0, or the host's errno (EPERM) when it may not.
int GiveOwnerOf(int Fd, const std::string& HostFile, const struct stat& Old);
// The reason a file Old describes cannot be replaced keeping its owner: "belongs to root
// (group root), and a new file made by this user cannot be given that owner".
std::string OwnerNotGivenText(const struct stat& Old);

// Test seam: answers in place of the host whether this process may write HostFile
// (WriteRight::Write) or give a new file HostFile's owner (WriteRight::Own): an errno to
// refuse (EACCES, EPERM, EROFS), 0 to ask the host as usual. nullptr (its reset,
// for every test that sets it): the host alone.
enum class WriteRight { Write, Own };
void SetWriteRightsHook(int (*Hook)(const std::string& HostFile, WriteRight What));

}  // namespace plat
