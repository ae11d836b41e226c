// tickwell-cmd: runs one DOS command line on this host, so that the boot file and the
// command files the installer writes can be run from a login script or by hand:
//     tickwell-cmd 'C:\REMCK.BAT'
//     tickwell-cmd --boot 'C:\AUTOEXEC.BAT'     (the login: quiet)
//     tickwell-cmd --login on|off|status        (the check at every login)
//     tickwell-cmd copy 'C:\TAVO\*.DAT' 'D:\'
// The words given are joined by single blanks into the command line, which runs in the
// DOS folder C:\. The exit code is that of the last program the line ran, or 1 when the
// command itself failed.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/HelpVersion.h"
#include "host/LoginHook.h"
#include "platform/Platform.h"
#include "platform/pc/Cp437.h"
#include "platform/term/StdOut.h"
#include "platform/term/Teletype.h"
#include "shell/CmdInterp.h"

namespace {

// A lone --help or --version is answered here; any other command line is run.
const char CmdUsage[] =
    "usage: tickwell-cmd COMMAND-LINE        run one DOS command line, for example\n"
    "                                        tickwell-cmd 'C:\\REMCK.BAT'\n"
    "       tickwell-cmd --boot 'C:\\AUTOEXEC.BAT'   run the boot file quietly, as at login\n"
    "       tickwell-cmd --login on|off|status     the check at every login\n"
    "\n"
    "The words given are joined by blanks into the command line. Exit status: that of\n"
    "the last program the line ran, or 1 when the command failed. See tickwell-cmd(1).\n";

// The names in these lines (the login script, the autostart entry) are shown as the
// presenter shows text, wherever the lines go.
void Say(const std::string& Text) {
  const std::string Shown = plat::ShownText(Text, true);
  plat::StdWrite(Shown.data(), Shown.size());
}

int LoginCommand(const char* What) {
  plat::LoginHookInfo Info;
  if (std::strcmp(What, "on") == 0) {
    if (plat::LoginHookOn(Info) != 0) {
      Say(std::string("The login check could not be put in: ") + Info.Why + ".\n");
      return 1;
    }
    Say(std::string("The login check is on: ") + Info.Script + " runs C:\\AUTOEXEC.BAT at " +
        "every login, and " + Info.Autostart + " at every graphical login.\n");
    if (Info.Backup[0] != '\0')
      Say(std::string("The former script is kept as ") + Info.Backup + ".\n");
    return 0;
  }
  if (std::strcmp(What, "off") == 0) {
    plat::LoginHookStatus(Info);
    const std::string Entry = Info.HasAutostart ? Info.Autostart : "";
    if (plat::LoginHookOff(Info) != 0) {
      Say(std::string("The login check could not be taken out: ") + Info.Why + ".\n");
      return 1;
    }
    if (!Info.Changed) {
      Say("The login check was not on; nothing was changed.\n");
      return 0;
    }
    Say("The login check is off.\n");
    if (Info.Backup[0] != '\0')
      Say(std::string("Its line was taken out of ") + Info.Script +
          "; the former script is kept as " + Info.Backup + ".\n");
    if (!Entry.empty()) Say("Removed " + Entry + ".\n");
    return 0;
  }
  if (std::strcmp(What, "status") == 0) {
    plat::LoginHookStatus(Info);
    if (Info.InScript)
      Say(std::string("The login check is on: ") + Info.Script +
          " runs C:\\AUTOEXEC.BAT at every login.\n");
    else
      Say(std::string("The login check is off: no line in ") + Info.Script + ".\n");
    Say(std::string(Info.HasAutostart ? "Graphical logins are checked through "
                                      : "Graphical logins are not checked: no ") +
        Info.Autostart + ".\n");
    return 0;
  }
  Say("usage: tickwell-cmd --login on|off|status\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (int Rc = plat::AnswerHelpVersion(argc, argv, "tickwell-cmd", CmdUsage); Rc >= 0) return Rc;
  plat::PlatInit();
  shell::SetCmdDirectOut(true);
  if (argc >= 2 && std::strcmp(argv[1], "--login") == 0)
    return LoginCommand(argc == 3 ? argv[2] : "");
  shell::StartInDosDir();
  plat::TeleCatchBreak();  // Ctrl-C asks "Terminate batch job (Y/N)?"
  int First = 1;
  if (argc > 1 && std::strcmp(argv[1], "--boot") == 0) {
    shell::SetBootMode(true);
    First = 2;
    // A login shell fed through a pipe (ssh host < script, echo cmd | bash -l) runs this
    // before it reads its own input: that input is the shell's, not keys for the notices.
    // Shown on a terminal, the notices wait for keys from that terminal, where the user
    // is; else the boot file's programs find no keys, as under cron, and print them.
    if (isatty(0) != 1) {
      int Keys = isatty(1) == 1 ? open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
      if (Keys < 0) Keys = open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (Keys > 0) {
        dup2(Keys, 0);  // the copy at 0 is inherited by the programs
        close(Keys);
      } else if (Keys == 0) {
        fcntl(0, F_SETFD, 0);  // standard input was closed: the new one is inherited too
      }
    }
  }
  if (argc <= First) {
    const char Usage[] =
        "usage: tickwell-cmd [--boot] COMMAND-LINE   (for example 'C:\\REMCK.BAT')\n"
        "       tickwell-cmd --login on|off|status\n";
    plat::StdWrite(Usage, sizeof Usage - 1);
    return 2;
  }
  std::string Line = argv[First];
  for (int i = First + 1; i < argc; ++i) {
    Line += ' ';
    Line += argv[i];
  }
  if (shell::RunCommand(Line.c_str()) != 0) return 1;
  return shell::CmdErrorLevel();
}
