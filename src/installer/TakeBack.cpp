// Every writer of the installation puts a whole new file in place of the old one, never
// writing into it, so a second name made for a file before the step keeps that file as it
// was, at no cost in space, with its mode, owner and times. Putting it back is one rename.
// Only where the drive cannot give a file a second name (a FAT drive, or a file behind a
// link to another disk) are its bytes kept instead.
#include "installer/TakeBack.h"

#include <cstdio>

#include "platform/dos/DataLock.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/DosReplace.h"

namespace {

bool ReadBytes(const char* DosPath, std::string& Bytes) {
  Bytes.clear();
  FILE* In = plat::DosOpen(DosPath, "rb");
  if (!In) return false;
  char Buf[16384];
  size_t N;
  while ((N = fread(Buf, 1, sizeof Buf, In)) > 0) Bytes.append(Buf, N);
  bool Ok = !ferror(In);
  fclose(In);
  return Ok;
}

// The bytes are back even when the folder could not be synced after: that is said on
// standard error, and taking back goes on.
bool WriteBytes(const char* DosPath, const std::string& Bytes) {
  return plat::DosWriteWhole(DosPath, Bytes.data(), Bytes.size()) != -1;
}

}  // namespace

bool TakeBack::Keep(const char* DosPath) {
  Entry E;
  E.Path = DosPath;
  E.Was = plat::DosIsFile(DosPath);
  if (E.Was && plat::DosLinkTemp(DosPath, E.Second) != 0) {
    E.Second.clear();
    if (!ReadBytes(DosPath, E.Bytes)) return false;
  }
  Entries.push_back(std::move(E));
  return true;
}

void TakeBack::Added(const char* DosPath, bool DataFile) {
  Entry E;
  E.Path = DosPath;
  E.DataFile = DataFile;
  Entries.push_back(std::move(E));
}

void TakeBack::MadeFolder(const char* DosPath) {
  Entry E;
  E.Path = DosPath;
  E.Folder = true;
  Entries.push_back(std::move(E));
}

void TakeBack::Forget() {
  for (const Entry& E : Entries)
    if (!E.Second.empty()) plat::DosRemove(E.Second.c_str());
  Entries.clear();
}

bool TakeBack::PutBack(const Entry& E) {
  const char* Path = E.Path.c_str();
  if (E.Folder) return plat::DosRmdir(Path) == 0 || !plat::DosIsDir(Path);
  if (!E.Was) {
    if (!plat::DosIsFile(Path)) return true;
    const int Lock = E.DataFile ? plat::TryLockData(Path) : -1;
    if (E.DataFile && Lock < 0) return false;
    const bool Gone = plat::DosRemove(Path) == 0;
    if (E.DataFile) plat::UnlockData(Lock);
    return Gone;
  }
  if (E.Second.empty()) {
    std::string Now;
    return (ReadBytes(Path, Now) && Now == E.Bytes) || WriteBytes(Path, E.Bytes);
  }
  const char* Second = E.Second.c_str();
  // Still the same file: a rename onto itself would do nothing and leave the second name.
  if (plat::DosSameFile(Second, Path)) return plat::DosRemove(Second) == 0;
  if (plat::DosReplaceFile(Second, Path, false) != 0) return false;
  plat::SyncFolderOf(Path);
  return true;
}

std::vector<std::string> TakeBack::Undo() {
  std::vector<std::string> Left;
  // The files first: a folder made by this run goes only once it is empty again.
  for (bool Folders : {false, true})
    for (auto It = Entries.rbegin(); It != Entries.rend(); ++It)
      if (It->Folder == Folders && !PutBack(*It)) Left.push_back(It->Path);
  // A second name that could not be put back is the only one left of the user's file: it
  // stays where it is.
  Entries.clear();
  return Left;
}
