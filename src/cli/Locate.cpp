#include "cli/Locate.h"

#include "platform/HostFile.h"

namespace cli {

namespace {

std::string ParentOf(const std::string& Folder) {
  size_t Cut = Folder.find_last_of('/');
  if (Cut == std::string::npos) return "";
  return Cut == 0 ? "/" : Folder.substr(0, Cut);
}

std::string Join(const std::string& Folder, const char* Name) {
  // Appended, not "/" + Name: g++ 12 at -O3 warns falsely (-Wrestrict) on the insert.
  std::string Path = Folder == "/" ? std::string() : Folder;
  Path += '/';
  Path += Name;
  return Path;
}

}  // namespace

std::string DistFolder() {
  const std::string Own = plat::ProgramFolder();
  if (Own.empty()) return "";
  const std::string Tries[] = {Join(Own, "dist"), Join(ParentOf(Own), "lib/tickwell"), Own};
  for (const std::string& T : Tries)
    if (plat::HostIsFile(Join(T, "TAVSETUP.EXE"))) return T;
  return "";
}

std::string CmdProgram() {
  const std::string Own = plat::ProgramFolder();
  if (Own.empty()) return "";
  if (plat::HostIsFile(Join(Own, "tickwell-cmd"))) return Join(Own, "tickwell-cmd");
  const std::string Dist = DistFolder();
  if (!Dist.empty() && plat::HostIsFile(Join(Dist, "tickwell-cmd")))
    return Join(Dist, "tickwell-cmd");
  return "";
}

}  // namespace cli
