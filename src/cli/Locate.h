// Where the programs that tickwell starts are, found from tickwell's own file: in the build
// tree the distribution folder is build/dist beside it; installed, tickwell is in
// <prefix>/bin and the distribution folder is <prefix>/lib/tickwell. So a staged
// installation (DESTDIR) finds its own files too.
#pragma once
#include <string>

namespace cli {

// The host folder that holds TAVSETUP.EXE, TAVOK.EXE and the starting TAVOK.DAT, or "".
std::string DistFolder();
// The host path of tickwell-cmd: beside tickwell, else in the distribution folder; or "".
std::string CmdProgram();

}  // namespace cli
