// Files of the program's own under temporary names, and their names changed in one step:
// a new file is written whole beside the one it replaces and renamed over it, so that the
// file at the name is always either the former one or wholly the new one.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace plat {

// A new file of the program's own beside DosTarget: created exclusively (O_EXCL, never
// through a symlink or hard link planted at the name) under a fresh name in the target's
// folder, readable and writable by the owner only, opened with Mode ("wb", "wt", "w+b").
// DosTempPath gets the temporary file's DOS path. nullptr when it cannot be made.
FILE* DosCreateTemp(const char* DosTarget, const char* Mode, std::string& DosTempPath);
// Puts a finished temporary file in the place of DosTarget in one step. An existing target
// lends the new file its mode and owner (unless KeepMode is false: the new file keeps its
// own), and is left as it is (-1, EPERM) when this user may not give the new file that
// owner; a target that is a symlink keeps its link and the file it points to is the one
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
// Makes a finished rename durable by syncing the folder that holds DosPath, and for a
// symlink the folder of the file it leads to. False when a folder could not be synced:
// the file at DosPath is new, and said on standard error to be in place but not safe
// from a power cut.
bool SyncFolderOf(const char* DosPath);

// ===================================================================== one file written whole ===

struct WholeFileOptions {
  bool Text = false;  // a DOS text stream: every line break written as CR LF
  // An existing target lends the new file its mode; false: the new file keeps its own
  // (owner-only, as made, or what the caller gave it meanwhile).
  bool KeepMode = true;
  // An existing target lends the new file its owner and group, or is refused; false: the
  // new file keeps this process's (a second name of a file that keeps its own).
  bool KeepOwner = true;
  // False: the caller syncs the folder itself (SyncFolderOf), once, after renames of its
  // own that follow.
  bool SyncFolder = true;
  // An existing target that this process may not write (its mode, an immutable flag, a
  // disk mounted read-only) is refused, as an open of it for writing would be: the rename
  // alone needs only the folder.
  bool OnlyWritable = false;
};

// A file's new content in the making, put in the file's place whole or not at all:
//  - Begin makes a temporary file of the program's own: created exclusively (never through
//    a link planted at its name) under a fresh name "TW" + six letters or digits + ".$$$"
//    that tells its maker (OwnTemps.h), owner-only, in the target's folder; for a target
//    that is a symlink, in the folder of the file it leads to, so that the link stays a
//    link and the rename stays on one disk. An existing target's owner is given to the new
//    file at once, before anything is written: when this process may not give it, Begin
//    refuses (EPERM, Refusal says why), as it refuses a target it may not write when
//    OnlyWritable asks (EACCES, EPERM or EROFS). No owner is ever changed;
//  - the caller writes the content into Stream();
//  - Commit flushes it, makes it durable and closes it;
//  - PutInPlace renames it over the target as DosReplaceFile does (the mode and owner lent,
//    a link kept, what is not a regular file never replaced) and syncs the folder. A folder
//    that cannot be synced fails it too, with the new file in place (InPlace): a power cut
//    could still take the rename back, and standard error says so, naming the file.
// A step that fails, Abandon, and the end of the object before PutInPlace take the
// temporary file away; a fatal signal meanwhile does too (RememberOwnTemp). So the target
// is either as it was or, once PutInPlace has renamed, wholly new. False from a step: errno
// says why.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool Begin(const char* DosTarget, const WholeFileOptions& Opt = {});
  FILE* Stream() const { return File; }  // nullptr before Begin and after Commit
  bool Commit();
  bool PutInPlace();
  // The last PutInPlace renamed the new file into place, and failed only at the folder's
  // sync.
  bool InPlace() const { return Placed; }
  // The temporary file's path for the DOS layer (its host path when it is beside a link's
  // target); "" before Begin.
  const std::string& TempPath() const { return DosTemp; }
  // A committed temporary file given up to the caller, who renames (DosReplaceFile) or
  // removes (DosRemove) it: its TempPath.
  std::string Release();
  // The temporary file taken away; true when it is gone (or there was none). errno is kept.
  bool Abandon();
  // Why the last Begin refused its target, to follow the target's name ("is read-only
  // (mode 444)", "belongs to root (group root), and ..."); "" when it did not.
  const std::string& Refusal() const { return Refused; }

  // Within the platform: Begin for a host file as it stands (no drive, no case, no link
  // followed: the caller has chosen the file), its temporary file named Prefix + six
  // letters or digits. A file that does not exist yet gets ModeIfNew less the umask; the
  // rename lends an existing one's mode and owner, refused as Begin refuses.
  bool BeginHost(const std::string& HostFile, const char* Prefix, unsigned ModeIfNew,
                 bool OnlyWritable = false);

 private:
  void Clear();
  // Refuses HostFile, the file the temporary file is to replace, before anything is
  // written: a file this process may not write (OnlyWritable), or whose owner it cannot
  // give the temporary file (Fd >= 0). False with errno and Refused set.
  bool RefusedTarget(const std::string& HostFile, int Fd, bool OnlyWritable);
  FILE* File = nullptr;
  bool Committed = false;
  bool Placed = false;
  int NewMode = -1;        // BeginHost's mode for a new file, -1 for none
  std::string Target;      // the DOS target; "" for a host one
  std::string HostTarget;  // the host target of BeginHost
  std::string HostTemp, DosTemp;
  WholeFileOptions Options;
  std::string Refused;
};

// Writes DosTarget whole through a FileReplacement: Len bytes of Bytes, or what Write puts
// into the temporary file's stream (false from Write: the replacement is given up). 0;
// -1 with the target as it was and no temporary file left; or WRITTEN_UNSYNCED when the
// new file is in place but its folder could not be synced (said on standard error).
constexpr int WRITTEN_UNSYNCED = 1;
int DosWriteWhole(const char* DosTarget, const void* Bytes, size_t Len,
                  const WholeFileOptions& Opt = {});
int DosWriteWhole(const char* DosTarget, const std::function<bool(FILE* Out)>& Write,
                  const WholeFileOptions& Opt = {});

// Test seam: called before each step of every replacement; true makes that step fail as
// the host would fail it (Write: as a full disk, for what was written into the stream).
// A failed SyncFolder (also SyncFolderOf's) leaves the new file in place. nullptr: no hook.
// Gives back the hook it replaces.
enum class ReplaceStep { Create, Write, Commit, Rename, SyncFolder };
using ReplaceFaultHook = bool (*)(ReplaceStep Step);
ReplaceFaultHook SetReplaceFaultHook(ReplaceFaultHook Hook);

}  // namespace plat
