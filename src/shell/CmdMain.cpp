// tickwell-cmd: runs one DOS command line on this host, so that the boot file and the
// command files the installer writes can be run from a login script or by hand:
//     tickwell-cmd 'C:\REMCK.BAT'
//     tickwell-cmd --boot 'C:\AUTOEXEC.BAT'     (the login: quiet)
//     tickwell-cmd --daily 'C:\AUTOEXEC.BAT'    (the daily timer: the same, once a day)
//     tickwell-cmd --login on|off|status        (the check at every login)
//     tickwell-cmd copy 'C:\TAVO\*.DAT' 'D:\'
// The words given are joined by single blanks into the command line, which runs in the
// DOS folder C:\. The exit code is that of the last program the line ran, or 1 when the
// command itself failed.
#include <cstring>
#include <string>
#include <vector>

#include "host/CheckedDay.h"
#include "host/HelpVersion.h"
#include "host/LoginCommand.h"
#include "host/LoginDamage.h"
#include "platform/Platform.h"
#include "platform/term/StdOut.h"
#include "platform/term/Teletype.h"
#include "shell/CmdInterp.h"

namespace {

// A lone --help or --version is answered here; any other command line is run.
const char CmdUsage[] =
    "usage: tickwell-cmd COMMAND-LINE        run one DOS command line, for example\n"
    "                                        tickwell-cmd 'C:\\REMCK.BAT'\n"
    "       tickwell-cmd --boot 'C:\\AUTOEXEC.BAT'   run the boot file quietly, as at login\n"
    "       tickwell-cmd --daily 'C:\\AUTOEXEC.BAT'  the same, unless a start checked today\n"
    "       tickwell-cmd --login on|off|status     the check at every login\n"
    "\n"
    "The words given are joined by blanks into the command line. Exit status: that of\n"
    "the last program the line ran, or 1 when the command failed. See tickwell-cmd(1).\n";

// "C:\AUTOEXEC.BAT": a batch file named by its drive, as the login line and the desktop's
// runs name the boot file. Another command line given to --boot is run as it stands.
bool NamesBootFile(int argc, char** argv, int First) {
  if (argc != First + 1) return false;
  const std::string Word = argv[First];
  if (Word.size() < 7 || Word[1] != ':') return false;
  std::string Ext = Word.substr(Word.size() - 4);
  for (char& C : Ext) C = static_cast<char>(C >= 'a' && C <= 'z' ? C - 32 : C);
  return Ext == ".BAT";
}

// The check, TAVOK.EXE CK, as the program reads its mode word.
bool IsTheCheck(const std::string& HostPath, const std::vector<std::string>& Args) {
  const size_t Slash = HostPath.rfind('/');
  std::string Name = HostPath.substr(Slash == std::string::npos ? 0 : Slash + 1);
  for (char& C : Name) C = static_cast<char>(C >= 'a' && C <= 'z' ? C - 32 : C);
  return Name == "TAVOK.EXE" && !Args.empty() && Args[0].compare(0, 2, "CK") == 0;
}

host::DayCheck* TheDay = nullptr;  // a login's, while its boot file runs

bool TakeTheDay(const std::string& HostPath, const std::vector<std::string>& Args) {
  return TheDay != nullptr && IsTheCheck(HostPath, Args) && TheDay->HandOver();
}

void GiveTheDayBack() {
  if (TheDay != nullptr) TheDay->HandBack();
}

int LoginCommand(const char* Verb) {
  const int Rc = host::RunLoginCommand(Verb);
  if (Rc >= 0) return Rc;
  const char Usage[] = "usage: tickwell-cmd --login on|off|status\n";
  plat::StdWrite(Usage, sizeof Usage - 1);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (int Rc = host::AnswerHelpVersion(argc, argv, "tickwell-cmd", CmdUsage); Rc >= 0) return Rc;
  plat::PlatInit();
  shell::SetCmdDirectOut(true);
  if (argc >= 2 && std::strcmp(argv[1], "--login") == 0)
    return LoginCommand(argc == 3 ? argv[2] : "");
  shell::StartInDosDir();
  int First = 1;
  const bool Daily = argc > 1 && std::strcmp(argv[1], "--daily") == 0;
  const bool Boot = Daily || (argc > 1 && std::strcmp(argv[1], "--boot") == 0);
  // Nothing here follows a plain run: its last program may take this process's place. A
  // boot run notes the day after it, from what the checks said they showed: a login's
  // gives its process only to a check, which notes the day itself (TakeTheDay). The
  // desktop's runs say more after their checks, and wait for them.
  shell::AllowHandOver(!Daily);
  shell::SetRunEndsProcess(true);
  plat::TeleCatchBreak();  // Ctrl-C asks "Terminate batch job (Y/N)?"
  if (Boot) {
    shell::SetBootMode(true);
    First = 2;
    // A boot run by cron or by a script: its notices wait for keys where the user is.
    plat::TeleKeysFromTerminal();
  }
  if (argc <= First) {
    const char Usage[] =
        "usage: tickwell-cmd [--boot|--daily] COMMAND-LINE   (for example 'C:\\REMCK.BAT')\n"
        "       tickwell-cmd --login on|off|status\n";
    plat::StdWrite(Usage, sizeof Usage - 1);
    return 2;
  }
  // An installation that cannot check says so in one line, and the shell starts at once;
  // the day stays unchecked for the run after it is mended.
  if (Boot && NamesBootFile(argc, argv, First) && host::SayLoginDamage(argv[First])) return 1;
  // A login on a terminal checks at every start. The desktop's runs (the autostart entry
  // and the daily timer, --daily) leave a day that has been checked to it: its notices
  // were seen, and sending them again at the next login or timer run would be twice. A
  // day counts as checked only once its notices were seen.
  host::DayCheck Day;
  if (Boot && !Day.Start(Daily)) return 0;
  if (Boot && !Daily) {
    TheDay = &Day;
    shell::SetHandOverTerms({TakeTheDay, GiveTheDayBack});
  }
  std::string Line = argv[First];
  for (int i = First + 1; i < argc; ++i) {
    Line += ' ';
    Line += argv[i];
  }
  const int Rc = shell::RunCommand(Line.c_str()) != 0 ? 1 : shell::CmdErrorLevel();
  if (Boot) Day.End();
  return Rc;
}
