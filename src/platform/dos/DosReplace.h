// Files of the program's own under temporary names, and their names changed in one step:
// a new file is written whole beside the one it replaces and renamed over it, so that the
// file at the name is always either the former one or wholly the new one.
#pragma once
#include <cstdio>
#include <string>

namespace plat {

// A new file of the program's own beside DosTarget: created exclusively (O_EXCL, never
// through a symlink or hard link planted at the name) under a fresh name in the target's
// folder, readable and writable by the owner only, opened with Mode ("wb", "wt", "w+b").
// DosTempPath gets the temporary file's DOS path. nullptr when it cannot be made.
FILE* DosCreateTemp(const char* DosTarget, const char* Mode, std::string& DosTempPath);
// Puts a finished temporary file in the place of DosTarget in one step. An existing target
// lends the new file its mode and owner (unless KeepMode is false: the new file keeps its
// own); a target that is a symlink keeps its link and the file it points to is the one
// replaced, also when it is on another disk. What is not a regular file (a FIFO, a device,
// a socket, a folder, a link to nowhere) is never replaced: -1 (ERR_NOT_A_FILE for the
// first four, said on standard error). 0 or -1.
int DosReplaceFile(const char* DosTemp, const char* DosTarget, bool KeepMode = true);
// A second name (a hard link) for the file at DosSource, fresh and exclusive like
// DosCreateTemp's, in DosSource's folder; a symlink is followed to the file it names.
// DosTempPath gets its DOS path. -1 when it cannot be made, for example on a file system
// without links.
int DosLinkTemp(const char* DosSource, std::string& DosTempPath);
// 0 or -1; replaces an existing To, but never one that is not a regular file (a FIFO, a
// device, a socket, a folder, directly or at the end of a link: ERR_NOT_A_FILE).
int DosRename(const char* From, const char* To);
int DosRemove(const char* DosPath);  // 0 or -1
// Makes a finished rename durable by syncing the folder that holds DosPath.
void SyncFolderOf(const char* DosPath);

}  // namespace plat
