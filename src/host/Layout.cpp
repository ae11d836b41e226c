// The build tree's and the package's layout, in one place for every program that looks.
#include "host/Layout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/dos/HostFile.h"

namespace host {

namespace {

const char BuildDist[] = "dist";            // build/dist, beside build/tickwell
const char PackageBin[] = "bin";            // <prefix>/bin
const char PackageDist[] = "lib/tickwell";  // <prefix>/lib/tickwell
const char CmdName[] = "tickwell-cmd";
const char CalendarName[] = "tickwell-calendar";

std::string Join(const std::string& Folder, const char* Name) {
  // Appended, not "/" + Name: g++ 12 at -O3 warns falsely (-Wrestrict) on the insert.
  std::string Path = Folder == "/" ? std::string() : Folder;
  Path += '/';
  Path += Name;
  return Path;
}

}  // namespace

bool IsProgramFile(const std::string& Path) {
  struct stat St {};
  return stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode) && access(Path.c_str(), X_OK) == 0;
}

std::string DistFolder() {
  const std::string Own = plat::ProgramFolder();
  if (Own.empty()) return "";
  // From build/tickwell, from <prefix>/bin/tickwell, or a program of the folder itself.
  const std::string Tries[] = {Join(Own, BuildDist), Join(plat::FolderOf(Own), PackageDist), Own};
  for (const std::string& T : Tries)
    if (plat::HostIsFile(Join(T, "TAVSETUP.EXE"))) return T;
  return "";
}

std::string CmdProgram() {
  const std::string Own = plat::ProgramFolder();
  if (Own.empty()) return "";
  const std::string Dist = DistFolder();
  // The last: the installer in <prefix>/lib/tickwell finds the command in <prefix>/bin.
  const std::string Tries[] = {
      Join(Own, CmdName), Dist.empty() ? "" : Join(Dist, CmdName),
      Join(Join(plat::FolderOf(plat::FolderOf(Own)), PackageBin), CmdName)};
  for (const std::string& T : Tries) {
    if (T.empty() || !IsProgramFile(T)) continue;
    char Real[PATH_MAX];
    if (realpath(T.c_str(), Real) != nullptr) return Real;
  }
  return "";
}

std::string CalendarProgram() {
  const std::string Dist = DistFolder();
  if (Dist.empty()) return "";
  const std::string Path = Join(Dist, CalendarName);
  return IsProgramFile(Path) ? Path : "";
}

}  // namespace host
