// The internal commands: one table of names, one small function each. Every function gets
// its command word as written and the text after it, starting with the character that
// ended the word.
#include <cstdio>
#include <cstring>

#include "platform/DosFiles.h"
#include "platform/DosFs.h"
#include "platform/Teletype.h"
#include "shell/CmdState.h"

namespace shell {

namespace {

constexpr size_t MaxEnvBytes = 32768;  // the largest environment DOS could be given

// The text after the command word with the delimiters DOS skips before an argument.
std::string ArgText(const std::string& Args) {
  size_t From = 0;
  while (From < Args.size() && IsDelim(Args[From])) ++From;
  return TrimBlanks(Args.substr(From));
}

// Path words of a command, its switches ("/P", "/Y") left out.
std::vector<std::string> PathWords(const std::string& Args) {
  std::vector<std::string> Out;
  for (const std::string& W : SplitWords(ArgText(Args)))
    if (!(W.size() == 2 && W[0] == '/')) Out.push_back(W);
  return Out;
}

// ---------------------------------------------------------------------- echo, rem, cls ---

int CmdRem(const std::string&, const std::string&) { return 0; }

int CmdEcho(const std::string&, const std::string& Args) {
  // "ECHO." and its kin print what follows the dot, a blank line when nothing does.
  if (!Args.empty() && !IsBlank(Args[0])) {
    CmdOut(Args.substr(1) + "\n");
    return 0;
  }
  std::string Text = TrimBlanks(Args);
  if (Text.empty())
    CmdOut(EchoIsOn() ? "ECHO is on\n" : "ECHO is off\n");
  else if (EqNoCase(Text, "off"))
    SetEcho(false);
  else if (EqNoCase(Text, "on"))
    SetEcho(true);
  else
    CmdOut(Text + "\n");
  return 0;
}

int CmdCls(const std::string&, const std::string&) {
  // At login the screen is the user's: the boot file's CLS does not wipe it.
  if (!St().BootMode && !St().Out && St().DirectOut) plat::TeleClearScreen();
  return 0;
}

int CmdPause(const std::string&, const std::string&) {
  bool AtTerminal = plat::TeleInIsTerm();
  if (St().BootMode && !AtTerminal) return 0;  // nobody there to press a key
  CmdOut("Press any key to continue . . .");
  int Key = CmdAskKey();
  CmdOut("\n");
  if (Key == 3) plat::TeleNoteBreak();
  return 0;
}

// ---------------------------------------------------------------- set, path, prompt ---

int CmdSet(const std::string&, const std::string& Args) {
  std::string Text = TrimLeft(Args);
  while (!Text.empty() && (Text.back() == '\r' || Text.back() == '\n')) Text.pop_back();
  if (TrimBlanks(Text).empty()) {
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
  size_t Used = 0;
  for (const auto& [N, V] : St().Env)
    if (N != Name) Used += N.size() + V.size() + 2;
  if (!Value.empty() && Used + Name.size() + Value.size() + 2 > MaxEnvBytes) {
    CmdMsg("Out of environment space\n");
    return 1;
  }
  SetVar(Name, Value);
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

bool BreakOn = false;
bool VerifyOn = false;
int CmdBreak(const std::string&, const std::string& Args) { return OnOffSwitch("BREAK", BreakOn, Args); }
int CmdVerify(const std::string&, const std::string& Args) {
  return OnOffSwitch("VERIFY", VerifyOn, Args);
}

// ------------------------------------------------------------------ flow of control ---

int CmdGoto(const std::string&, const std::string& Args) {
  std::string Label = ArgText(Args);
  return GotoLabel(Label);
}

int CmdShift(const std::string&, const std::string&) { return ShiftArgs(); }

int CmdCall(const std::string&, const std::string& Args) {
  std::string Word;
  std::string Rest;
  TakeWord(ArgText(Args), Word, Rest);
  if (Word.empty()) return 0;
  return RunProgramLine(Word, Rest, true);
}

// IF [NOT] ERRORLEVEL n | EXIST path | string1==string2, then a command.
int CmdIf(const std::string&, const std::string& Args) {
  std::string Rest = TrimLeft(Args);
  auto Next = [&Rest]() {
    Rest = TrimLeft(Rest);
    size_t End = 0;
    while (End < Rest.size() && !IsBlank(Rest[End])) ++End;
    std::string Word = Rest.substr(0, End);
    Rest = Rest.substr(End);
    return Word;
  };
  auto Peek = [&Rest]() {
    std::string T = TrimLeft(Rest);
    size_t End = 0;
    while (End < T.size() && !IsBlank(T[End])) ++End;
    return T.substr(0, End);
  };
  bool Not = false;
  if (EqNoCase(Peek(), "NOT")) {
    Not = true;
    Next();
  }
  bool Holds = false;
  std::string First = Peek();
  if (EqNoCase(First, "ERRORLEVEL")) {
    Next();
    std::string Num = Next();
    if (Num.empty() || Num.size() > 5 || Num.find_first_not_of("0123456789") != std::string::npos) {
      CmdMsg("Syntax error\n");
      return 1;
    }
    Holds = St().ErrorLevel >= std::stoi(Num);
  } else if (EqNoCase(First, "EXIST")) {
    Next();
    std::string Path = Next();
    if (Path.empty()) {
      CmdMsg("Syntax error\n");
      return 1;
    }
    std::string Abs = AbsPath(Path);
    std::string Name = Abs.substr(NameStart(Abs));
    plat::ffblk Found;
    if (EqNoCase(Name, "NUL"))  // DOS's way to ask for a folder
      Holds = plat::DosIsDir(Abs.substr(0, NameStart(Abs)).c_str());
    else
      Holds = plat::FindFirst(Abs.c_str(), Found, plat::FA_NORMAL) == 0;
  } else {
    size_t Eq = Rest.find("==");
    std::string Left = Eq == std::string::npos ? "" : TrimBlanks(Rest.substr(0, Eq));
    if (Left.empty() || Left.find_first_of(" \t") != std::string::npos) {
      CmdMsg("Syntax error\n");
      return 1;
    }
    Rest = Rest.substr(Eq + 2);
    std::string Right = Next();
    if (Right.empty()) {
      CmdMsg("Syntax error\n");
      return 1;
    }
    Holds = Left == Right;
  }
  std::string Command = TrimBlanks(Rest);
  if (Command.empty()) {
    CmdMsg("Syntax error\n");
    return 1;
  }
  if (Holds == Not) return 0;
  return RunSimple(Command);
}

// FOR %V IN (set) DO command. The set's words with "*" or "?" stand for the files they
// match, each with the path given before its name.
int CmdFor(const std::string&, const std::string& Args) {
  std::string Text = TrimLeft(Args);
  std::string Var = Text.substr(0, Text.find_first_of(" \t"));
  Text = TrimLeft(Text.substr(Var.size()));
  size_t Open = Text.find('(');
  size_t Close = Text.find(')', Open == std::string::npos ? 0 : Open);
  bool Ok = Var.size() == 2 && Var[0] == '%' && Var[1] != '%' && Open != std::string::npos &&
            Close != std::string::npos && EqNoCase(TrimBlanks(Text.substr(0, Open)), "IN");
  std::string Command;
  if (Ok) {
    std::string After = TrimLeft(Text.substr(Close + 1));
    Ok = After.size() > 2 && EqNoCase(After.substr(0, 2), "DO") && IsBlank(After[2]);
    if (Ok) Command = TrimBlanks(After.substr(2));
    Ok = Ok && !Command.empty();
  }
  if (!Ok) {
    CmdMsg("Syntax error\n");
    return 1;
  }
  if (St().ForDepth > 0) {
    CmdMsg("FOR cannot be nested\n");
    return 1;
  }
  std::string Set = Text.substr(Open + 1, Close - Open - 1);
  for (char& Ch : Set)
    if (IsDelim(Ch)) Ch = ' ';
  std::vector<std::string> Items;
  for (const std::string& W : SplitWords(Set)) {
    if (!HasWildcard(W)) {
      Items.push_back(W);
      continue;
    }
    std::string Prefix = W.substr(0, NameStart(W));
    for (const std::string& Name : plat::FindAll(AbsPath(W).c_str())) Items.push_back(Prefix + Name);
  }
  ++St().ForDepth;
  for (const std::string& Item : Items) {
    if (!BatchMayGoOn(1)) break;
    std::string Line;
    for (size_t i = 0; i < Command.size(); ++i) {
      if (Command.compare(i, 2, Var) == 0) {
        Line += Item;
        ++i;
      } else {
        Line += Command[i];
      }
    }
    RunSimple(Line);
  }
  --St().ForDepth;
  return 0;
}

// -------------------------------------------------------------------- folders, files ---

int CmdCd(const std::string&, const std::string& Args) { return ChangeDir(ArgText(Args)); }

int CmdMd(const std::string&, const std::string& Args) {
  std::vector<std::string> Paths = PathWords(Args);
  if (Paths.empty()) {
    CmdMsg("Required parameter missing\n");
    return 1;
  }
  if (plat::DosMkdir(AbsPath(Paths[0]).c_str()) != 0) {
    CmdMsg("Unable to create directory\n");
    return 1;
  }
  return 0;
}

int CmdRd(const std::string&, const std::string& Args) {
  std::vector<std::string> Paths = PathWords(Args);
  if (Paths.empty()) {
    CmdMsg("Required parameter missing\n");
    return 1;
  }
  std::string Abs = AbsPath(Paths[0]);
  if (St().DosCwd && EqNoCase(Abs, CurDirText(Abs[0]).c_str())) {
    CmdMsg("Attempt to remove current directory - " + Paths[0] + "\n");
    return 1;
  }
  if (plat::DosRmdir(Abs.c_str()) != 0) {
    CmdMsg("Invalid path, not directory,\nor directory not empty\n");
    return 1;
  }
  return 0;
}

int CmdType(const std::string&, const std::string& Args) {
  std::vector<std::string> Paths = PathWords(Args);
  if (Paths.empty()) {
    CmdMsg("Required parameter missing\n");
    return 1;
  }
  FILE* In = HasWildcard(Paths[0]) ? nullptr : plat::DosOpen(AbsPath(Paths[0]).c_str(), "rt");
  if (!In) {
    CmdMsg("File not found - " + Paths[0] + "\n");
    return 1;
  }
  char Buf[16384];
  size_t N;
  while ((N = fread(Buf, 1, sizeof Buf, In)) > 0) {
    const char* End = static_cast<const char*>(memchr(Buf, 0x1a, N));
    CmdOut(std::string(Buf, End ? static_cast<size_t>(End - Buf) : N));
    if (End) break;  // the text ends at Ctrl-Z
  }
  fclose(In);
  return 0;
}

int CmdDel(const std::string&, const std::string& Args) {
  std::vector<std::string> Paths = PathWords(Args);
  if (Paths.empty()) {
    CmdMsg("Required parameter missing\n");
    return 1;
  }
  std::string Abs = AbsPath(Paths[0]);
  if (plat::DosIsDir(Abs.c_str())) Abs += "\\*.*";
  std::string Folder = Abs.substr(0, NameStart(Abs));
  std::string Name = Abs.substr(NameStart(Abs));
  std::vector<std::string> Names;
  if (HasWildcard(Name))
    Names = plat::FindAll(Abs.c_str());
  else if (plat::DosIsFile(Abs.c_str()))
    Names.push_back(Name);
  if (Names.empty()) {
    CmdMsg("File not found\n");
    return 1;
  }
  if (Name == "*.*" || Name == "*") {
    // Every file of a folder: DOS asks first, and with nobody to answer nothing goes.
    CmdTell("All files in directory will be deleted!\nAre you sure (Y/N)?");
    int Key = CmdAskKey();
    CmdTell(Key > ' ' && Key < 127 ? std::string(1, static_cast<char>(Key)) + "\n" : "\n");
    if (Key != 'y' && Key != 'Y') return 1;
  }
  for (const std::string& N : Names) {
    if (plat::DosRemove((Folder + N).c_str()) != 0) {
      CmdMsg("Access denied\n");
      return 1;
    }
  }
  return 0;
}

int CmdRen(const std::string&, const std::string& Args) {
  std::vector<std::string> Paths = PathWords(Args);
  if (Paths.size() < 2) {
    CmdMsg("Required parameter missing\n");
    return 1;
  }
  std::string From = AbsPath(Paths[0]);
  const std::string& NewName = Paths[1];
  if (NameStart(NewName) != 0) {
    CmdMsg("Invalid parameter\n");
    return 1;
  }
  std::string To = From.substr(0, NameStart(From)) + NewName;
  plat::ffblk Found;
  if (HasWildcard(From) || HasWildcard(NewName) || !plat::DosIsFile(From.c_str()) ||
      plat::FindFirst(To.c_str(), Found, plat::FA_DIREC) == 0 ||
      plat::DosRename(From.c_str(), To.c_str()) != 0) {
    CmdMsg("Duplicate file name or file not found\n");
    return 1;
  }
  return 0;
}

int CmdCopy(const std::string&, const std::string& Args) { return DoCopy(ArgText(Args)); }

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
    {"REM", CmdRem},         {"ECHO", CmdEcho},         {"CLS", CmdCls},
    {"PAUSE", CmdPause},     {"SET", CmdSet},           {"PATH", CmdPath},
    {"PROMPT", CmdPrompt},   {"BREAK", CmdBreak},       {"VERIFY", CmdVerify},
    {"GOTO", CmdGoto},       {"SHIFT", CmdShift},       {"CALL", CmdCall},
    {"IF", CmdIf},           {"FOR", CmdFor},           {"CD", CmdCd},
    {"CHDIR", CmdCd},        {"MD", CmdMd},             {"MKDIR", CmdMd},
    {"RD", CmdRd},           {"RMDIR", CmdRd},          {"TYPE", CmdType},
    {"DEL", CmdDel},         {"ERASE", CmdDel},         {"REN", CmdRen},
    {"RENAME", CmdRen},      {"COPY", CmdCopy},         {"LH", CmdLoadHigh},
    {"LOADHIGH", CmdLoadHigh}, {"EXIT", CmdRem},  // the first interpreter never exits
};

}  // namespace

std::string GetVar(const std::string& Name) {
  for (const auto& [N, V] : St().Env)
    if (N == Name) return V;
  return std::string();
}

void SetVar(const std::string& Name, const std::string& Value) {
  auto& Env = St().Env;
  for (size_t i = 0; i < Env.size(); ++i) {
    if (Env[i].first != Name) continue;
    if (Value.empty())
      Env.erase(Env.begin() + static_cast<long>(i));
    else
      Env[i].second = Value;
    return;
  }
  if (!Value.empty()) Env.emplace_back(Name, Value);
}

BuiltinFn FindBuiltin(const std::string& Line, std::string& Word, std::string& Args) {
  std::string Rest;
  TakeWord(Line, Word, Rest);
  for (const Builtin& B : Builtins) {
    if (EqNoCase(Word, B.Name)) {
      Args = Rest;
      return B.Fn;
    }
  }
  // DOS also takes "CD\", "CD..", "ECHO." and the like: the name runs straight into its
  // argument at one of these characters.
  for (const Builtin& B : Builtins) {
    size_t Len = strlen(B.Name);
    if (Word.size() > Len && EqNoCase(Word.substr(0, Len), B.Name) &&
        strchr(".\\/:[]+\"", Word[Len]) != nullptr) {
      Args = Word.substr(Len) + Rest;
      Word = Word.substr(0, Len);
      return B.Fn;
    }
  }
  return nullptr;
}

}  // namespace shell
