#include "host/HookFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos/HostFile.h"

namespace host::hook {

int ReadIfThere(const std::string& Path, std::string& Text, std::string* Why) {
  std::string Reason;
  bool NoFile = false;
  if (plat::ReadHostOnlyFile(Path, Text, Reason, &NoFile)) return 1;
  if (Why != nullptr) *Why = Reason;
  return NoFile ? 0 : -1;
}

bool PutWhole(const std::string& Path, const std::string& Text, unsigned ModeIfNew,
              bool FollowLink) {
  std::string Why;  // the caller names the file that could not be written
  return plat::ReplaceHostFile(Path, Text, ModeIfNew, FollowLink, Why);
}

bool Exists(const std::string& Path) {
  struct stat St {};
  return lstat(Path.c_str(), &St) == 0;
}

bool MakeFoldersNoting(const std::string& Folder, std::vector<std::string>& Made) {
  std::vector<std::string> Missing;
  for (std::string F = Folder; !F.empty() && F != "/" && F != "." && !Exists(F);
       F = plat::FolderOf(F))
    Missing.insert(Missing.begin(), F);
  if (!plat::MakeFolders(Folder)) return false;
  Made.insert(Made.end(), Missing.begin(), Missing.end());
  return true;
}

std::vector<std::string> Joined(std::vector<std::string> A, const std::vector<std::string>& B) {
  for (const std::string& F : B)
    if (std::find(A.begin(), A.end(), F) == A.end()) A.push_back(F);
  return A;
}

void RemoveEmptyFolders(std::vector<std::string> Folders) {
  std::sort(Folders.begin(), Folders.end(),
            [](const std::string& X, const std::string& Y) { return X.size() > Y.size(); });
  for (const std::string& F : Folders) rmdir(F.c_str());  // refused for one that holds anything
}

}  // namespace host::hook
