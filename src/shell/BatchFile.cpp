// Batch files: read line by line from their text, with their labels, arguments and echo,
// the way COMMAND.COM runs them. A batch file named in another one takes its place; CALL
// runs one and comes back.
#include <cstdio>

#include "platform/dos/DosFs.h"
#include "platform/dos/FixedText.h"
#include "platform/dos/FolderListings.h"
#include "platform/term/Teletype.h"
#include "shell/CmdState.h"

namespace shell {

namespace {

constexpr size_t MaxLineBytes = 8192;  // the rest of a longer line is skipped
constexpr size_t MaxCallDepth = 32;
// Without a terminal nobody can press Ctrl-C, so a batch run that loops is stopped here,
// within seconds: a line counts 1; starting a program or a batch file, or a copy (each
// one made durable on the disk), counts 100. Real boot files stay far below it. A boot
// file at login is stopped there too: a person may be at the terminal, but waits for a
// shell and has no reason to think of Ctrl-C.
constexpr long StepBound = 100000;
constexpr size_t LabelLen = 8;  // what DOS compares of a label

std::string LabelName(const std::string& Text) {
  std::string T = TrimLeft(Text);
  while (!T.empty() && (T[0] == ':' || IsDelim(T[0]))) T.erase(0, 1);
  size_t End = 0;
  while (End < T.size() && !IsDelim(T[End]) && T[End] != '\r' && T[End] != '\n' && End < LabelLen)
    ++End;
  return UpperText(T.substr(0, End));
}

BatchFile LoadBatch(const std::string& Text, const std::string& Name, const std::string& Args) {
  BatchFile B;
  size_t End = Text.find('\x1a');  // DOS text ends at Ctrl-Z
  B.Text = Text.substr(0, End);
  for (size_t Pos = 0; Pos < B.Text.size();) {
    size_t Nl = B.Text.find('\n', Pos);
    size_t Next = Nl == std::string::npos ? B.Text.size() : Nl + 1;
    size_t From = Pos;
    while (From < Next && IsBlank(B.Text[From])) ++From;
    if (From < Next && B.Text[From] == ':') {
      std::string Label = LabelName(B.Text.substr(From, std::min(Next - From, LabelLen + 16)));
      if (!Label.empty()) B.Labels.emplace_back(Label, Next);
    }
    Pos = Next;
  }
  B.Args.push_back(Name);
  std::string Rest = Args;
  for (;;) {
    std::string Word;
    TakeWord(Rest, Word, Rest);
    if (Word.empty()) break;
    B.Args.push_back(Word);
  }
  return B;
}

bool LineAt(const std::string& Text, size_t& Pos, std::string& Line) {
  if (Pos >= Text.size()) return false;
  size_t Nl = Text.find('\n', Pos);
  size_t End = Nl == std::string::npos ? Text.size() : Nl;
  Line = Text.substr(Pos, std::min(End - Pos, MaxLineBytes));
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  Pos = Nl == std::string::npos ? Text.size() : Nl + 1;
  return true;
}

bool NextLine(BatchFile& B, std::string& Line) { return LineAt(B.Text, B.Pos, Line); }

// A batch line that RunOneLine would run without a trace outside the interpreter. A %
// could stand for anything, and is taken to.
bool LineIsInert(const std::string& Raw, bool& EchoOn, size_t& EnvGrowth) {
  size_t From = 0;
  while (From < Raw.size() && IsBlank(Raw[From])) ++From;
  if (From == Raw.size() || Raw[From] == ':') return true;
  if (Raw.find('%') != std::string::npos) return false;
  std::string Line = Raw.substr(From);
  bool Shown = EchoOn && !St().BootMode;
  if (Line[0] == '@') {
    Shown = false;
    Line.erase(0, 1);
    DropLeadingBlanks(Line);
  }
  if (AllBlank(Line)) return true;
  if (Shown || Line.find_first_of("|<>") != std::string::npos) return false;
  return CommandIsInert(Line, EchoOn, EnvGrowth);
}

void RunOneLine(size_t Index, const std::string& Raw) {
  Interp& S = St();
  size_t From = 0;
  while (From < Raw.size() && IsBlank(Raw[From])) ++From;
  if (From == Raw.size() || Raw[From] == ':') return;  // labels, and "::" comments
  std::string Line = Raw.substr(From);
  if (Line.find('%') != std::string::npos) {
    Line = ExpandLine(Line, &S.Batches[Index]);
    DropLeadingBlanks(Line);
  }
  bool Shown = S.Batches[Index].EchoOn && !S.BootMode;
  if (!Line.empty() && Line[0] == '@') {
    Shown = false;
    Line.erase(0, 1);
    DropLeadingBlanks(Line);
  }
  if (AllBlank(Line)) return;
  if (Shown) ShowCommand(Line);
  RunPipeline(Line);
}

// Runs the batch file on top of the stack (and whatever takes its place) to its end.
void RunBatchLoop() {
  Interp& S = St();
  const size_t Index = S.Batches.size() - 1;
  std::string Line;
  while (!S.StopBatch && BatchMayGoOn(1)) {
    if (!NextLine(S.Batches[Index], Line)) break;
    RunOneLine(Index, Line);
  }
  bool Echo = S.Batches[Index].EchoOn;
  S.Batches.pop_back();
  if (!S.Batches.empty()) S.Batches.back().EchoOn = Echo;  // echo is one switch in DOS
}

}  // namespace

bool InBatch() { return !St().Batches.empty(); }

bool NothingFollows() {
  const Interp& S = St();
  bool Echo = EchoIsOn();
  size_t EnvGrowth = 0;
  long Steps = S.StepsLeft;  // each look for a next line counts one, as RunBatchLoop's do
  std::string Line;
  // A batch file that ends hands its echo to the one that CALLed it, which goes on.
  for (size_t I = S.Batches.size(); I-- > 0;) {
    size_t Pos = S.Batches[I].Pos;
    for (;;) {
      if (--Steps < 0) return false;
      if (!LineAt(S.Batches[I].Text, Pos, Line)) break;
      if (!LineIsInert(Line, Echo, EnvGrowth)) return false;
    }
  }
  return true;
}

void ShowCommand(const std::string& Line) {
  std::string Echoed = "\n";  // appended, not added up: g++ 12 at -O3 warns falsely on it
  Echoed += PromptText();
  Echoed += TrimBlanks(Line);
  Echoed += '\n';
  CmdTell(Echoed);
}

void SetEcho(bool On) {
  if (InBatch()) St().Batches.back().EchoOn = On;
}

bool EchoIsOn() { return InBatch() ? St().Batches.back().EchoOn : !St().BootMode; }

void AskTerminate() {
  plat::ForgetFolderListings();  // the person may change a folder while the batch waits
  Interp& S = St();
  CmdTell("\nTerminate batch job (Y/N)? ");
  for (;;) {
    int Key = CmdAskKey();
    if (Key < 0 || Key == 3 || Key == 'y' || Key == 'Y') {
      CmdTell(Key == 'y' || Key == 'Y' ? std::string(1, static_cast<char>(Key)) + "\n" : "\n");
      S.StopBatch = true;
      return;
    }
    if (Key == 'n' || Key == 'N') {
      CmdTell(std::string(1, static_cast<char>(Key)) + "\n");
      return;
    }
  }
}

bool BatchMayGoOn(long Cost) {
  Interp& S = St();
  if (S.StopBatch) return false;
  if (InBatch() && plat::TeleTakeBreak()) {
    AskTerminate();
    if (S.StopBatch) return false;
  }
  S.StepsLeft -= Cost;
  if (S.StepsLeft >= 0 || !InBatch()) return true;
  const bool AtTerminal = plat::TeleInIsTerm();
  if (AtTerminal && !S.BootMode) return true;  // Ctrl-C stops it
  static_assert(StepBound == 100000, "the messages name the bound");
  CmdTell(AtTerminal ? "\nBatch job stopped: at login, it ran past 100,000 lines (a program, a "
                       "batch file or a copy counting as 100)\n"
                     : "\nBatch job stopped: with no terminal to stop it, it ran past 100,000 "
                       "lines (a program, a batch file or a copy counting as 100)\n");
  S.StopBatch = true;
  return false;
}

int GotoLabel(const std::string& Label) {
  Interp& S = St();
  if (!InBatch()) return 0;  // GOTO means nothing outside a batch file
  BatchFile& B = S.Batches.back();
  std::string Want = LabelName(Label);
  for (const auto& [Name, Pos] : B.Labels) {
    if (Name == Want) {
      B.Pos = Pos;
      return 0;
    }
  }
  CmdMsg("Label not found\n");
  B.Pos = B.Text.size();  // ends the batch file
  return 1;
}

int ShiftArgs() {
  if (InBatch() && !St().Batches.back().Args.empty())
    St().Batches.back().Args.erase(St().Batches.back().Args.begin());
  return 0;
}

int StartBatchText(const std::string& Text, const std::string& Name, const std::string& Args,
                   bool Called) {
  Interp& S = St();
  BatchFile B = LoadBatch(Text, Name, Args);
  if (InBatch() && !Called) {
    // Named without CALL, a batch file takes the place of the one that named it.
    B.EchoOn = S.Batches.back().EchoOn;
    S.Batches.back() = std::move(B);
    return 0;
  }
  if (S.Batches.size() >= MaxCallDepth) {
    CmdMsg("Batch files nested too deep\n");
    return 1;
  }
  const bool Outermost = !InBatch();
  if (Outermost) {
    S.StepsLeft = StepBound;
    S.StopBatch = false;
    B.EchoOn = !S.BootMode;
  } else {
    B.EchoOn = S.Batches.back().EchoOn;
  }
  S.Batches.push_back(std::move(B));
  RunBatchLoop();
  if (Outermost) S.StopBatch = false;
  return 0;
}

int StartBatch(const std::string& DosPath, const std::string& Typed, const std::string& Args,
               bool Called) {
  if (!BatchMayGoOn(100)) return 1;
  FILE* Bat = nullptr;
  {
    plat::ListedLookups Listed;
    Bat = plat::DosOpen(DosPath.c_str(), "rt");
  }
  if (!Bat) {
    St().BatchUnread = true;
    CmdMsg("Batch file missing\n");
    return 1;
  }
  std::string Text;
  // A batch file past the bound is said on standard error, even at a quiet login; part of
  // a file is not the file: its lines would run without the rest.
  const plat::TextRead Got = plat::ReadFixedText(Bat, DosPath.c_str(), Text);
  fclose(Bat);
  if (Got == plat::TextRead::PastBound) {
    St().BatchUnread = true;
    return 1;
  }
  if (Got == plat::TextRead::Failed) {
    St().BatchUnread = true;
    CmdMsg("Batch file missing\n");
    return 1;
  }
  return StartBatchText(Text, Typed, Args, Called);
}

}  // namespace shell
