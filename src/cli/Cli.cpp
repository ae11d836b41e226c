// The command line of tickwell: one table of subcommands, the usage, and the messages all
// of them share.
#include "cli/Cli.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Subcommands.h"
#include "host/HelpVersion.h"
#include "platform/dos/DosFs.h"
#include "platform/pc/Cp437.h"

namespace cli {

namespace {

const CommandDef* const CommandList[] = {
    &UpcomingDef, &SearchDef, &DueDef,   &AddDef,   &RemoveDef,
    &ChangeDef,   &MonthDef,  &CheckDef, &EditDef,  &InstallDef,
    &ExportDef,   &ImportDef, &SyncDef,  &LoginDef, &UninstallDef,
};

const char UsageEnd[] =
    "  help [COMMAND], -h, --help\n"
    "                     this text, or one command's (also tickwell COMMAND --help)\n"
    "  --version          the version\n"
    "\n";

const char ExitText[] =
    "\n"
    "Exit status: 0 done, 1 refused or failed (nothing is half done; for search, due and\n"
    "remove: no note found), 2 a command line tickwell does not know. check, edit and install\n"
    "end with the status of the program they run (99 when it refuses to start or the\n"
    "installation fails). See tickwell(1).\n";

constexpr size_t TextColumn = 21;  // where the words of each command start

// One command's lines of the usage: its synopsis, then what it does and its example in
// the column of their own.
std::string UsageOf(const CommandDef& C) {
  std::string Out = std::string("  ") + C.Name + (*C.Synopsis ? " " : "");
  const std::string Under(Out.size(), ' ');  // a synopsis of two lines goes on under its start
  for (const char* P = C.Synopsis; *P; ++P) Out += *P == '\n' ? "\n" + Under : std::string(1, *P);
  const std::string Indent(TextColumn, ' ');
  if (Out.size() + 2 <= TextColumn)
    Out.resize(TextColumn, ' ');
  else
    Out += "\n" + Indent;
  for (const char* P = C.Summary; *P; ++P) Out += *P == '\n' ? "\n" + Indent : std::string(1, *P);
  return Out + "\n" + Indent + C.Example + "\n";
}

const std::string& UsageText() {
  static const std::string Text = [] {
    std::string T = "usage: tickwell COMMAND [ARGUMENT...]\n\n";
    for (const CommandDef* C : CommandList) T += UsageOf(*C);
    return T + UsageEnd + DatesHelp + ExitText;
  }();
  return Text;
}

// The edits (a letter put in, left out, changed, or two swapped) that make A into B.
size_t Edits(const std::string& A, const std::string& B) {
  std::vector<std::vector<size_t>> D(A.size() + 1, std::vector<size_t>(B.size() + 1));
  for (size_t I = 0; I <= A.size(); ++I) D[I][0] = I;
  for (size_t J = 0; J <= B.size(); ++J) D[0][J] = J;
  for (size_t I = 1; I <= A.size(); ++I) {
    for (size_t J = 1; J <= B.size(); ++J) {
      const size_t Change = (A[I - 1] | 0x20) == (B[J - 1] | 0x20) ? 0 : 1;
      D[I][J] = std::min({D[I - 1][J] + 1, D[I][J - 1] + 1, D[I - 1][J - 1] + Change});
      if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
        D[I][J] = std::min(D[I][J], D[I - 2][J - 2] + 1);
    }
  }
  return D[A.size()][B.size()];
}

// The command a mistyped word was meant to be: the only one it starts, or the nearest
// within one edit for a short word and two for a longer one; "" when none is near.
std::string NearestCommand(const std::string& Word) {
  std::vector<std::string> Names;
  for (const CommandDef* C : CommandList) Names.emplace_back(C->Name);
  Names.emplace_back("help");
  std::string Starts;
  size_t StartCount = 0;
  for (const std::string& N : Names)
    if (Word.size() >= 2 && N.rfind(Word, 0) == 0) Starts = N, ++StartCount;
  if (StartCount == 1) return Starts;
  const size_t Most = Word.size() >= 6 ? 2 : 1;
  std::string Best;
  size_t BestEdits = Most + 1;
  for (const std::string& N : Names) {
    const size_t E = Edits(Word, N);
    if (E < BestEdits) Best = N, BestEdits = E;
  }
  return Best;
}

int Help(const Words& Args) {
  if (Args.size() > 1) {
    Complain("help takes at most one command; see tickwell --help");
    return ExitUsage;
  }
  const CommandDef* C = Args.empty() ? nullptr : FindCommand(Args[0]);
  if (!Args.empty() && C == nullptr) {
    Complain("no command is called \"" + Args[0] + "\"; see tickwell --help");
    return ExitUsage;
  }
  std::fputs(C ? CommandHelp(*C).c_str() : UsageText().c_str(), stdout);
  return std::fflush(stdout) == 0 ? ExitOk : ExitFailed;
}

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

std::span<const CommandDef* const> Commands() { return CommandList; }

const CommandDef* FindCommand(const std::string& Name) {
  for (const CommandDef* C : CommandList)
    if (Name == C->Name) return C;
  return nullptr;
}

int AnswerHelp(int Argc, char** Argv) {
  if (Argc == 2 && (std::strcmp(Argv[1], "help") == 0 || std::strcmp(Argv[1], "-h") == 0)) {
    std::fputs(UsageText().c_str(), stdout);
    return std::fflush(stdout) == 0 ? ExitOk : ExitFailed;
  }
  // The usage is made only for the one word that asks for it: every command passes here.
  if (Argc != 2 || std::strcmp(Argv[1], "--help") != 0)
    return host::AnswerHelpVersion(Argc, Argv, "tickwell", "");
  return host::AnswerHelpVersion(Argc, Argv, "tickwell", UsageText().c_str());
}

int RunTickwell(int Argc, char** Argv) {
  if (int Rc = AnswerHelp(Argc, Argv); Rc >= 0) return Rc;
  if (Argc < 2) {
    std::fputs(UsageText().c_str(), stderr);
    return ExitUsage;
  }
  const std::string Name = Argv[1];
  const Words Args(Argv + 2, Argv + Argc);
  if (const CommandDef* C = FindCommand(Name)) return C->Run(Args);
  if (Name == "help") return Help(Args);
  if (Name == "__complete") return CmdComplete(Args);
  if (Name.rfind('-', 0) == 0) {
    Complain("unknown option " + Name + "; see tickwell --help");
    return ExitUsage;
  }
  // One line, not the whole usage: the command it was nearly, or where the list is.
  const std::string Near = NearestCommand(Name);
  Complain("unknown command \"" + Name + "\"" +
           (Near.empty() ? "; see tickwell --help" : "; did you mean " + Near + "?"));
  return ExitUsage;
}

}  // namespace cli
