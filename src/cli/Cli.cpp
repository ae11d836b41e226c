// The command line of tickwell: one table of subcommands, the usage, and the messages all
// of them share.
#include "cli/Cli.h"

#include <cstdio>
#include <cstring>

#include "cli/Subcommands.h"
#include "host/HelpVersion.h"
#include "platform/dos/DosFs.h"
#include "platform/pc/Cp437.h"

namespace cli {

namespace {

const char UsageText[] =
    "usage: tickwell COMMAND [ARGUMENT...]\n"
    "\n"
    "  upcoming [DAYS|--all]  the notes coming today and in the next DAYS days (14)\n"
    "                     tickwell upcoming 30\n"
    "  search TEXT        the notes whose text holds TEXT, in any case\n"
    "                     tickwell search dentist\n"
    "  add DATE TEXT... [--notice DAYS] [--yearly]\n"
    "                     add a note; DATE is MM/DD/YY, MM/DD/YYYY or YYYY-MM-DD\n"
    "                     tickwell add 12/29/26 \"Anna's birthday\" --yearly\n"
    "  check              check for due reminders now (C:\\REMCK.BAT)\n"
    "  edit               open the reminder editor (C:\\REMADD.BAT); Alt+1 to Alt+0\n"
    "                     stand for F1 to F10 (tickwell edit --help: its keys)\n"
    "  install            run the installer, TAVSETUP, from the distribution folder\n"
    "  export [--ics] [FILE]  the notes as readable text, on standard output or into\n"
    "                     FILE; --ics: as an iCalendar file for calendar programs\n"
    "                     tickwell export notes.txt\n"
    "  import [--replace] [--verbose] FILE  add the notes of such text (- reads\n"
    "                     standard input) or of an iCalendar file, skipping those already\n"
    "                     there; --replace puts them in place of all the notes. The\n"
    "                     former file is kept as TAVOK.BAK\n"
    "                     tickwell import birthdays.ics\n"
    "  login on [--at HH:MM]|off|status  the check at every login and every day (at\n"
    "                     09:00 unless --at): put it in, take it out, show it\n"
    "  uninstall          take the installation out again; the notes are kept\n"
    "  help, -h, --help   this text\n"
    "  --version          the version\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (nothing is half done; for search: no note\n"
    "found), 2 a command line tickwell does not know. check, edit and install end with the\n"
    "status of the program they run (99 when it refuses to start or the installation\n"
    "fails). See tickwell(1).\n";

struct SubCommand {
  const char* Name;
  int (*Run)(const Words& Args);
};

const SubCommand SubCommands[] = {
    {"upcoming", CmdUpcoming},   {"search", CmdSearch}, {"add", CmdAdd},
    {"check", CmdCheck},         {"edit", CmdEdit},     {"install", CmdInstall},
    {"export", CmdExport},       {"import", CmdImport}, {"login", CmdLogin},
    {"uninstall", CmdUninstall},
};

}  // namespace

// Names in these lines come from files and the environment (a program folder read from
// C:\REMCK.BAT, a path typed by hand): shown as the presenter shows text, no control byte
// of theirs reaches the terminal.
void Say(const std::string& Text) {
  std::fputs(plat::ShownText(Text, true).c_str(), stdout);
  std::fflush(stdout);
}

void SayOwnLines(const std::string& Text) {
  std::fputs(Text.c_str(), stdout);
  std::fflush(stdout);
}

void Complain(const std::string& Text) {
  std::fflush(stdout);
  std::fprintf(stderr, "tickwell: %s\n", plat::ShownText(Text).c_str());
}

std::string BothPaths(const std::string& DosPath) {
  const std::string Host = plat::DosHostPath(DosPath.c_str());
  return Host.empty() ? DosPath : DosPath + " (" + Host + ")";
}

bool NeedInstallation(Installation& Out, bool KeptNotesDo) {
  switch (FindInstallation(Out)) {
    case Found::Installed:
      if (DriveAnswers(Out)) return true;
      // Else the command files would run nothing, and say so only as "Bad command".
      Complain(DriveMissingText(Out));
      return false;
    case Found::NotInstalled:
      if (KeptNotesDo && FindKeptNotes(Out)) return true;
      Complain("Tickwell is not installed yet (there is no C:\\REMCK.BAT, C:\\ being " +
               plat::DosHostPath("C:\\") + "). Install it with: tickwell install");
      return false;
    case Found::Unreadable:
      break;
  }
  // Something that stands where a command file belongs is named, and what it is.
  for (const char* Name : {"C:\\REMCK.BAT", "C:\\REMADD.BAT"}) {
    bool Absent = false;
    const std::string Fault = CommandFileFault(Name, &Absent);
    if (Fault.empty() || Absent) continue;
    Complain(BothPaths(Name) + " " + Fault +
             ", so it names no program folder; remove it and install again with: "
             "tickwell install");
    return false;
  }
  Complain(
      "C:\\REMCK.BAT and C:\\REMADD.BAT name no program folder; install again with: "
      "tickwell install");
  return false;
}

int AnswerHelp(int Argc, char** Argv) {
  if (Argc == 2 && (std::strcmp(Argv[1], "help") == 0 || std::strcmp(Argv[1], "-h") == 0)) {
    std::fputs(UsageText, stdout);
    return std::fflush(stdout) == 0 ? ExitOk : ExitFailed;
  }
  return host::AnswerHelpVersion(Argc, Argv, "tickwell", UsageText);
}

int RunTickwell(int Argc, char** Argv) {
  if (int Rc = AnswerHelp(Argc, Argv); Rc >= 0) return Rc;
  if (Argc < 2) {
    std::fputs(UsageText, stderr);
    return ExitUsage;
  }
  for (const SubCommand& Sub : SubCommands) {
    if (std::strcmp(Argv[1], Sub.Name) != 0) continue;
    Words Args(Argv + 2, Argv + Argc);
    return Sub.Run(Args);
  }
  Complain(std::string("unknown command \"") + Argv[1] + "\"");
  std::fputs(UsageText, stderr);
  return ExitUsage;
}

}  // namespace cli
