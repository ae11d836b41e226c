// The internal commands: the one table of names and functions, and the commands of the
// screen and the environment (ECHO, CLS, PAUSE, SET, PATH, PROMPT, BREAK, VERIFY, LH).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/FolderListings.h"
#include "platform/term/Teletype.h"
#include "shell/CmdState.h"
#include "shell/Commands.h"

namespace shell {

namespace {

constexpr size_t MaxEnvBytes = 32768;  // the largest environment DOS could be given

// ---------------------------------------------------------------------- echo, rem, cls ---

int CmdRem(const std::string&, const std::string&) { return 0; }

int CmdEcho(const std::string&, const std::string& Args) {
  // The blanks that end a line are dropped; those before a redirection are text, and a
  // batch file that writes a value for a later SET or IF gets them in the file.
  const std::string Said = St().EndBlanksKept ? Args : TrimRight(Args);
  // "ECHO." and its kin print what follows the dot, a blank line when nothing does.
  if (!Said.empty() && !IsBlank(Said[0])) {
    CmdOut(Said.substr(1) + "\n");
    return 0;
  }
  std::string Word = TrimBlanks(Said);
  if (Word.empty())
    CmdOut(EchoIsOn() ? "ECHO is on\n" : "ECHO is off\n");
  else if (EqNoCase(Word, "off"))
    SetEcho(false);
  else if (EqNoCase(Word, "on"))
    SetEcho(true);
  else
    CmdOut(TrimLeft(Said) + "\n");
  return 0;
}

int CmdCls(const std::string&, const std::string&) {
  // At login the screen is the user's: the boot file's CLS does not wipe it.
  if (!St().BootMode && !St().Out && St().DirectOut) plat::TeleClearScreen();
  return 0;
}

int CmdPause(const std::string&, const std::string&) {
  plat::ForgetFolderListings();  // the person may change a folder while the batch waits
  bool AtTerminal = plat::TeleInIsTerm();
  if (St().BootMode && !AtTerminal) return 0;  // nobody there to press a key
  // At login a key typed ahead was meant for the shell: it answers no prompt not yet shown.
  if (St().BootMode) plat::TeleDropTypedAhead();
  CmdOut("Press any key to continue . . .");
  int Key = CmdAskKey();
  CmdOut("\n");
  if (Key == 3) plat::TeleMarkBreak();
  return 0;
}

// ---------------------------------------------------------------- set, path, prompt ---

int CmdSet(const std::string&, const std::string& Args) {
  // The value runs to the end of the line, blanks and "=" included: "SET X=a=b  " gives
  // X the value "a=b  ".
  std::string Text = TrimLeft(Args);
  while (!Text.empty() && (Text.back() == '\r' || Text.back() == '\n')) Text.pop_back();
  if (AllBlank(Text)) {
    for (const auto& [Name, Value] : St().Env) CmdOut(Name + "=" + Value + "\n");
    return 0;
  }
  size_t Eq = Text.find('=');
  if (Eq == std::string::npos || Eq == 0) {
    CmdMsg("Syntax error\n");
    return 1;
  }
  std::string Name = UpperText(Text.substr(0, Eq));
  std::string Value = Text.substr(Eq + 1);
  auto& Env = St().Env;
  const auto Old =
      std::find_if(Env.begin(), Env.end(), [&](const auto& E) { return E.first == Name; });
  size_t Used = 0;
  for (const auto& [N, V] : Env) Used += N.size() + V.size() + 2;
  if (Old != Env.end()) Used -= Old->first.size() + Old->second.size() + 2;
  if (!Value.empty() && Used + Name.size() + Value.size() + 2 > MaxEnvBytes) {
    CmdMsg("Out of environment space\n");
    return 1;
  }
  // As DOS does it: the old entry goes, and the new one is added at the end.
  if (Old != Env.end()) Env.erase(Old);
  if (!Value.empty()) Env.emplace_back(std::move(Name), std::move(Value));
  return 0;
}

int CmdPath(const std::string&, const std::string& Args) {
  std::string Text = TrimBlanks(Args);  // "PATH ;" clears it: the ";" is no delimiter here
  while (!Text.empty() && (Text[0] == '=' || IsBlank(Text[0]))) Text.erase(0, 1);
  if (Text.empty()) {
    std::string Path = GetVar("PATH");
    CmdOut(Path.empty() ? "No Path\n" : "PATH=" + Path + "\n");
  } else {
    SetVar("PATH", Text == ";" ? "" : UpperText(Text));
  }
  return 0;
}

int CmdPrompt(const std::string&, const std::string& Args) {
  SetVar("PROMPT", ArgText(Args));
  return 0;
}

// A switch of old that DOS keeps and reports: BREAK and VERIFY change nothing here.
int OnOffSwitch(const char* Name, bool& State, const std::string& Args) {
  std::string Text = ArgText(Args);
  if (Text.empty())
    CmdOut(std::string(Name) + (State ? " is on\n" : " is off\n"));
  else if (EqNoCase(Text, "on"))
    State = true;
  else if (EqNoCase(Text, "off"))
    State = false;
  else {
    CmdMsg("Must specify ON or OFF\n");
    return 1;
  }
  return 0;
}

int CmdBreak(const std::string&, const std::string& Args) {
  return OnOffSwitch("BREAK", St().BreakOn, Args);
}

int CmdVerify(const std::string&, const std::string& Args) {
  return OnOffSwitch("VERIFY", St().VerifyOn, Args);
}

// LOADHIGH runs the rest of the line; its memory switches mean nothing here.
int CmdLoadHigh(const std::string&, const std::string& Args) {
  std::string Rest = ArgText(Args);
  for (;;) {
    std::string W = Rest.substr(0, Rest.find_first_of(" \t"));
    std::string U = UpperText(W);
    if (U != "/S" && U.rfind("/L:", 0) != 0) break;
    Rest = TrimLeft(Rest.substr(W.size()));
  }
  if (Rest.empty()) return 0;
  return RunSimple(Rest);
}

struct Builtin {
  const char* Name;
  BuiltinFn Fn;
};

constexpr Builtin Builtins[] = {
    {"REM", CmdRem},       {"ECHO", CmdEcho}, {"CLS", CmdCls},       {"PAUSE", CmdPause},
    {"SET", CmdSet},       {"PATH", CmdPath}, {"PROMPT", CmdPrompt}, {"BREAK", CmdBreak},
    {"VERIFY", CmdVerify}, {"GOTO", CmdGoto}, {"SHIFT", CmdShift},   {"CALL", CmdCall},
    {"IF", CmdIf},         {"FOR", CmdFor},   {"CD", CmdCd},         {"CHDIR", CmdCd},
    {"MD", CmdMd},         {"MKDIR", CmdMd},  {"RD", CmdRd},         {"RMDIR", CmdRd},
    {"TYPE", CmdType},     {"DEL", CmdDel},   {"ERASE", CmdDel},     {"REN", CmdRen},
    {"RENAME", CmdRen},    {"COPY", CmdCopy}, {"LH", CmdLoadHigh},   {"LOADHIGH", CmdLoadHigh},
    {"EXIT", CmdRem},  // the first interpreter never exits
};

}  // namespace

bool CommandIsInert(const std::string& Line, bool& EchoOn, size_t& EnvGrowth) {
  std::string Text = TrimLeft(Line);
  while (!Text.empty() && (Text.back() == '\r' || Text.back() == '\n')) Text.pop_back();
  while (!Text.empty() && Text[0] == '@') Text = TrimLeft(Text.substr(1));
  if (Text.empty() || Text[0] == ':') return true;
  std::string Word;
  std::string Args;
  const BuiltinFn Fn = FindBuiltin(Text, Word, Args);
  if (Fn == CmdRem) return true;
  if (Fn == CmdEcho) {
    // Only ECHO ON and ECHO OFF print nothing.
    const std::string Said = TrimRight(Args);
    if (Said.empty() || !IsBlank(Said[0])) return false;
    const std::string Switch = TrimBlanks(Said);
    if (!EqNoCase(Switch, "on") && !EqNoCase(Switch, "off")) return false;
    EchoOn = EqNoCase(Switch, "on");
    return true;
  }
  if (Fn == CmdSet) {
    std::string Set = TrimLeft(Args);
    while (!Set.empty() && (Set.back() == '\r' || Set.back() == '\n')) Set.pop_back();
    const size_t Eq = Set.find('=');
    if (AllBlank(Set) || Eq == std::string::npos || Eq == 0) return false;  // a list, a message
    // Every variable set from here on added to all there are now: within the bound, no SET
    // can say it is out of space.
    EnvGrowth += Set.size() + 1;
    size_t Used = EnvGrowth;
    for (const auto& [N, V] : St().Env) Used += N.size() + V.size() + 2;
    return Used <= MaxEnvBytes;
  }
  if (Fn == CmdPath) {
    std::string Path = TrimBlanks(Args);
    while (!Path.empty() && (Path[0] == '=' || IsBlank(Path[0]))) Path.erase(0, 1);
    return !Path.empty();  // a bare PATH prints the path
  }
  if (Fn == CmdPrompt) return true;
  if (Fn == CmdBreak || Fn == CmdVerify) {
    const std::string Switch = ArgText(Args);
    return EqNoCase(Switch, "on") || EqNoCase(Switch, "off");
  }
  return false;
}

std::string GetVar(const std::string& Name) {
  for (const auto& [N, V] : St().Env)
    if (N == Name) return V;
  return std::string();
}

void SetVar(const std::string& Name, const std::string& Value) {
  // As DOS does it: the old entry goes, and the new one is added at the end, so that a bare
  // SET lists the variables in the order they were last set.
  auto& Env = St().Env;
  auto Old = std::find_if(Env.begin(), Env.end(), [&](const auto& E) { return E.first == Name; });
  if (Old != Env.end()) Env.erase(Old);
  if (!Value.empty()) Env.emplace_back(Name, Value);
}

BuiltinFn FindBuiltin(const std::string& Line, std::string& Word, std::string& Args) {
  std::string Rest;
  TakeWord(Line, Word, Rest);
  for (const Builtin& B : Builtins) {
    if (Word.size() == std::char_traits<char>::length(B.Name) && EqNoCase(Word, B.Name)) {
      Args = std::move(Rest);
      return B.Fn;
    }
  }
  // DOS also takes "CD\", "CD..", "ECHO." and the like: the name runs straight into its
  // argument at one of these characters.
  for (const Builtin& B : Builtins) {
    size_t Len = strlen(B.Name);
    if (Word.size() > Len && strchr(".\\/:[]+\"", Word[Len]) != nullptr &&
        EqNoCase(Word.substr(0, Len), B.Name)) {
      Args = Word.substr(Len) + Rest;
      Word = Word.substr(0, Len);
      return B.Fn;
    }
  }
  return nullptr;
}

}  // namespace shell
