// GOTO, SHIFT, CALL, IF and FOR: the commands that steer a batch file.
#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/FolderListings.h"
#include "shell/CmdState.h"
#include "shell/Commands.h"

namespace shell {

int CmdGoto(const std::string&, const std::string& Args) {
  std::string Label = ArgText(Args);
  return GotoLabel(Label);
}

int CmdShift(const std::string&, const std::string&) { return ShiftArgs(); }

// CALL runs an internal command as it stands ("CALL ECHO x"), a program, or a batch file
// that comes back when it is done.
int CmdCall(const std::string&, const std::string& Args) {
  std::string Word;
  std::string Rest;
  // Both take the word after the delimiters before it.
  if (BuiltinFn Fn = FindBuiltin(Args, Word, Rest)) return Fn(Word, Rest);
  TakeWord(Args, Word, Rest);
  if (Word.empty()) return 0;
  return RunProgramLine(Word, Rest, true);
}

// IF [NOT] ERRORLEVEL n | EXIST path | string1==string2, then a command.
int CmdIf(const std::string&, const std::string& Args) {
  // The words are taken from Args as they come; At is where the rest of it starts.
  size_t At = 0;
  auto WordAt = [&Args](size_t& From) {
    while (From < Args.size() && IsBlank(Args[From])) ++From;
    size_t End = From;
    while (End < Args.size() && !IsBlank(Args[End])) ++End;
    return End;
  };
  auto Next = [&]() {
    const size_t End = WordAt(At);
    std::string Word = Args.substr(At, End - At);
    At = End;
    return Word;
  };
  auto Peek = [&]() {
    size_t From = At;
    const size_t End = WordAt(From);
    return Args.substr(From, End - From);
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
    plat::ListedLookups Listed;  // a boot file asks about the same few folders again and again
    if (EqNoCase(Name, "NUL"))   // DOS's way to ask for a folder
      Holds = plat::DosIsDir(Abs.substr(0, NameStart(Abs)).c_str());
    else
      Holds = plat::FindFirst(Abs.c_str(), Found, plat::FA_NORMAL) == 0;
  } else {
    size_t Eq = Args.find("==", At);
    std::string Left = Eq == std::string::npos ? "" : TrimBlanks(Args.substr(At, Eq - At));
    if (Left.empty() || Left.find_first_of(" \t") != std::string::npos) {
      CmdMsg("Syntax error\n");
      return 1;
    }
    At = Eq + 2;
    std::string Right = Next();
    if (Right.empty()) {
      CmdMsg("Syntax error\n");
      return 1;
    }
    Holds = Left == Right;
  }
  std::string Command = Args.substr(At);  // its blanks at the end are the command's own
  DropLeadingBlanks(Command);
  if (AllBlank(Command)) {
    CmdMsg("Syntax error\n");
    return 1;
  }
  if (Holds == Not) return 0;
  return RunSimple(Command);
}

// FOR %V IN (set) DO command. The set's words with "*" or "?" stand for the files they
// match, each with the path given before its name. While echo is on, each command is
// shown as a batch line is before it runs; "DO @command" hides it.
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
    if (Ok) Command = TrimLeft(After.substr(2));
    Ok = Ok && !AllBlank(Command);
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
    for (const std::string& Name : plat::FindAll(AbsPath(W).c_str()))
      Items.push_back(Prefix + Name);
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
    const std::string Shown = TrimLeft(Line);
    if (EchoIsOn() && !St().BootMode && !Shown.empty() && Shown[0] != '@') ShowCommand(Line);
    RunSimple(Line);
  }
  --St().ForDepth;
  return 0;
}

}  // namespace shell
