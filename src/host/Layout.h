// Where the parts of Tickwell are, found from the running program's own file, whichever of
// its programs that is (tickwell, tickwell-cmd, TAVSETUP.EXE). In the build tree the
// distribution folder is build/dist beside tickwell and holds tickwell-cmd too; installed,
// tickwell and tickwell-cmd are in <prefix>/bin and the distribution folder is
// <prefix>/lib/tickwell. So a staged installation (DESTDIR) finds its own files too.
#pragma once
#include <string>

namespace host {

// The host folder that holds TAVSETUP.EXE, TAVOK.EXE and the starting TAVOK.DAT, or "".
std::string DistFolder();
// The absolute path, links resolved, of the tickwell-cmd that belongs with the running
// program: beside it, else in the distribution folder, else in the package's bin folder;
// "" when there is none this user may run.
std::string CmdProgram();
// The calendar program, tickwell-calendar, of the distribution folder: the one program that
// links libical and ICU, which tickwell starts for the commands that read or write
// iCalendar. "" when there is none this user may run.
std::string CalendarProgram();
// A regular file (a symlink to one counts) that this user may run.
bool IsProgramFile(const std::string& Path);

}  // namespace host
