// Host files named as they stand (no drive letters, no case folding): the files of
// `tickwell export` and `tickwell import`, the user's own dotfiles that the login hook
// changes, where the running program and its distribution folder are; and, for the rest of
// the platform, the host-path pieces that DOS files are built on.
#pragma once
#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/OwnTemps.h"

namespace plat {

// The host folder that holds the running program's file, without a trailing "/"; ""
// when the host does not say.
std::string ProgramFolder();
bool HostIsFile(const std::string& HostPath);  // an existing file (a symlink to one counts)
// Makes HostPath the host's current folder, where programs started from here look for the
// files they name without a drive. The drives stay where they were: a drive mapped onto
// a relative folder is pinned to that folder first. 0 or -1.
int ChangeHostFolder(const std::string& HostPath);

// The whole file; false with Why set to the host's reason. NoFile, when given, tells a
// file that is not there at all (a link to nowhere counts) from one that cannot be read.
// A file longer than MaxBytes is refused by its size before a byte is read, or as soon as
// the reading passes it, with Why "larger than N MB" and errno ERR_PAST_BOUND.
bool ReadHostFile(const std::string& HostPath, std::string& Bytes, std::string& Why,
                  bool* NoFile = nullptr, size_t MaxBytes = SIZE_MAX);
// ReadHostFile for a file of a fixed name (a login script): only a regular file is read,
// and a FIFO or a device there is never waited on; Why then says what it is. A file past
// MaxFixedTextBytes (FixedText.h) is refused as above and said on standard error, once.
bool ReadHostOnlyFile(const std::string& HostPath, std::string& Bytes, std::string& Why,
                      bool* NoFile = nullptr);
// All of standard input, MaxBytes at most as above.
bool ReadStdIn(std::string& Bytes, std::string& Why, size_t MaxBytes = SIZE_MAX);
// Puts Bytes in the file in one step: a fresh owner-only temporary file beside it, made
// durable, then renamed over it. An existing file lends the new one its mode and owner
// (or, when this user cannot give that owner, is left as it is) and, for a symlink, keeps
// its link. The file is either as before or wholly new; false with Why set.
bool WriteHostFile(const std::string& HostPath, const std::string& Bytes, std::string& Why);

// WriteHostFile with its choices and its three ends told apart.
struct HostWriteOptions {
  unsigned ModeIfNew = 0600;  // for a file not there yet, less the umask
  // False replaces a symlink at HostPath itself (a backup must never be written through a
  // link planted at its name).
  bool FollowLink = true;
  // A file this process may not write is refused, as an open for writing would refuse it.
  bool OnlyWritable = false;
};
// Failed: the file is as it was, Why says why ("it is read-only (mode 444)", "it belongs
// to ..." or the host's reason). Unsynced: the new file is in place, but its folder could
// not be synced, which standard error has said.
enum class HostWrite { Done, Failed, Unsynced };
HostWrite PutHostFile(const std::string& HostPath, const std::string& Bytes,
                      const HostWriteOptions& Opt, std::string& Why);

// ===================================================================== within the platform ===

// PutHostFile for the platform and host/, true when Done.
bool ReplaceHostFile(const std::string& HostPath, const std::string& Bytes, unsigned ModeIfNew,
                     bool FollowLink, std::string& Why);
// The folder part of a host path: "." without a "/", "/" for a file in the root.
std::string FolderOf(const std::string& HostPath);
// mkdir -p; the folders it makes are owner-only (the reminders are nobody else's business).
bool MakeFolders(const std::string& HostPath);
// A new file can be made in Folder, or (it does not exist yet) in the nearest folder above.
bool CanMakeIn(const std::string& Folder);
// This user may write HostPath by the host's rules (access(2) with W_OK and Also: X_OK to
// make files in a folder), and no test has marked it read-only.
bool HostMayWrite(const std::string& HostPath, int Also = 0);
// Test seam: HostPath counts as read-only, as after chmod a-w for every user but root, who
// may write anything: HostMayWrite says no, and CreateFreshFile makes nothing in it. Known
// by its identity, whatever name reaches it; "" for none, the start state.
void SetHostPathReadOnly(const std::string& HostPath);
// What SetHostPathReadOnly marked reaches HostPath.
bool MarkedReadOnly(const std::string& HostPath);
// The file a write of HostPath lands in: a symlink's target, else HostPath itself. False
// for a link to nowhere.
bool RealTarget(const std::string& HostPath, std::string& Real);
// open(2) of HostPath that never waits on what it finds and keeps only a regular file: a
// FIFO, a device, a socket or a folder there (directly or at the end of a link) is not
// opened, or closed again at once, and -1 comes back with errno ERR_NOT_A_FILE (DosStreams.h).
// The descriptor it gives blocks as usual.
int OpenOnlyFile(const std::string& HostPath, int Flags, unsigned Mode);
// Holds the signals that end a program (hang-up, interrupt, termination, quit) back while
// it lives, so that a step that must be whole (a fresh name made and noted for clean-up)
// is not cut in two; one that came meanwhile lands when it ends.
class FatalSignalsHeld {
 public:
  FatalSignalsHeld();
  ~FatalSignalsHeld();
  FatalSignalsHeld(const FatalSignalsHeld&) = delete;
  FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

 private:
  sigset_t Saved;  // the mask as it was
};
// Renames the finished file HostTemp over HostTarget (no link is followed: the caller has
// chosen the file to replace). An existing target lends it its mode (LendMode) and its
// owner (LendOwner); when this user may not give that owner, nothing is renamed (EPERM).
// Without them HostTemp keeps its own. False with errno set.
bool RenameKeepingMode(const std::string& HostTemp, const std::string& HostTarget,
                       bool LendMode = true, bool LendOwner = true);
// All of Size bytes to a descriptor, across short writes; false with errno set (ENOSPC
// when the host took nothing).
bool WriteAll(int Fd, const char* Buf, size_t Size);
// One read, again after an interrupting signal: the count, 0 at the end, -1 on an error.
long ReadSome(int Fd, char* Buf, size_t Size);
// Makes a finished rename in Folder durable; false with errno set when the host could not.
bool SyncFolder(const std::string& Folder);

}  // namespace plat
