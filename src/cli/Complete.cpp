// The completion of the shells, worked out here so that bash, zsh and fish offer the same
// words and their scripts stay small: "tickwell __complete WORD..." is given the words after
// "tickwell" up to the one being typed (the last, perhaps empty) and prints what may stand
// there, one a line, those that start with what is typed. A file name is the shell's to
// complete: then the only line is "::files". The notes' texts are those of the notes as
// they stand, never waited for; nothing is said when there are none to read.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/NoteFile.h"
#include "cli/NoteLines.h"
#include "cli/Subcommands.h"
#include "platform/pc/Cp437.h"

namespace cli {

namespace {

const char FilesDirective[] = "::files";

std::string Lower(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  return S;
}

// The distinct texts of the live notes, in UTF-8, in file order.
Words NoteTexts() {
  Installation Inst;
  if (FindInstallation(Inst) != Found::Installed && !FindKeptNotes(Inst)) return {};
  std::vector<RemRecordInfo> Recs;
  std::string Fragment;
  if (!ReadNotesAsTheyStand(Inst, Recs, Fragment)) return {};
  Words Out;
  for (const RemRecordInfo& R : Recs) {
    if (RecIsDeleted(R)) continue;
    std::string Text;
    for (size_t I = 0; I < FieldLen(R.Event, sizeof R.Event); ++I)
      plat::AppendCp437Glyph(Text, static_cast<uint8_t>(R.Event[I]), true);
    if (!Text.empty() && std::find(Out.begin(), Out.end(), Text) == Out.end()) Out.push_back(Text);
  }
  return Out;
}

Words Offered(Fill Kind, const char* Choices) {
  switch (Kind) {
    case Fill::Text:
      return NoteTexts();
    case Fill::Date:
      return {"today", "tomorrow", "mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    case Fill::File:
      return {FilesDirective};
    case Fill::Choice: {
      Words Out;
      std::string Word;
      for (const char* P = Choices; *P; ++P) {
        if (*P == ' ') {
          Out.push_back(Word);
          Word.clear();
        } else {
          Word += *P;
        }
      }
      Out.push_back(Word);
      return Out;
    }
    case Fill::None:
      break;
  }
  return {};
}

// Those of Words that start with Typed, in any case; for texts, which are matched anywhere,
// those that hold it when none starts with it. Each with Prefix before it.
Words Starting(const Words& All, const std::string& Typed, bool Anywhere,
               const std::string& Prefix = "") {
  Words Out;
  if (All.size() == 1 && All[0] == FilesDirective) return All;
  const std::string Want = Lower(Typed);
  for (const std::string& W : All)
    if (Lower(W).rfind(Want, 0) == 0) Out.push_back(Prefix + W);
  if (Out.empty() && Anywhere)
    for (const std::string& W : All)
      if (Lower(W).find(Want) != std::string::npos) Out.push_back(Prefix + W);
  return Out;
}

// The option of Cmd that Word ("--name" or "--name=...") names, in full or by a start
// that fits it alone.
const OptionDef* OptionNamed(const std::vector<OptionDef>& Options, const std::string& Word) {
  const std::string Name = Word.substr(2, Word.find('=') - 2);
  const OptionDef* Found = nullptr;
  size_t Fits = 0;
  for (const OptionDef& O : Options) {
    if (Name == O.Name) return &O;
    if (std::string(O.Name).rfind(Name, 0) == 0) {
      Found = &O;
      ++Fits;
    }
  }
  return Fits == 1 ? Found : nullptr;
}

Words ForCommand(const CommandDef& Cmd, const Words& Before, const std::string& Typed) {
  const std::vector<OptionDef> Options = OptionsOf(Cmd);
  bool Ended = false;
  size_t Operands = 0;
  const OptionDef* Awaiting = nullptr;  // an option whose value is the next word
  for (const std::string& W : Before) {
    if (Awaiting) {
      Awaiting = nullptr;
    } else if (Ended || W == "-" || W.rfind('-', 0) != 0) {
      ++Operands;
    } else if (W == "--") {
      Ended = true;
    } else if (W.rfind("--", 0) == 0 && W.find('=') == std::string::npos) {
      const OptionDef* O = OptionNamed(Options, W);
      if (O && O->Value) Awaiting = O;
    }
  }
  if (Awaiting) return Starting(Offered(Awaiting->Fills, nullptr), Typed, false);
  if (!Ended && Typed.rfind("--", 0) == 0 && Typed.find('=') != std::string::npos) {
    const OptionDef* O = OptionNamed(Options, Typed);
    if (!O || !O->Value) return {};
    const size_t Eq = Typed.find('=');
    return Starting(Offered(O->Fills, nullptr), Typed.substr(Eq + 1), false,
                    Typed.substr(0, Eq + 1));
  }
  if (!Ended && Typed.rfind('-', 0) == 0) {
    Words Names;
    for (const OptionDef& O : Options) Names.push_back(std::string("--") + O.Name);
    return Starting(Names, Typed, false);
  }
  // What an operand is: the first one only, for every command that completes one.
  if (Operands > 0) return {};
  return Starting(Offered(Cmd.Operands, Cmd.Choices), Typed, Cmd.Operands == Fill::Text);
}

}  // namespace

int CmdComplete(const Words& Args) {
  const std::string Typed = Args.empty() ? "" : Args.back();
  const Words Before(Args.begin(), Args.end() - (Args.empty() ? 0 : 1));
  Words Out;
  if (Before.empty() || (Before.size() == 1 && Before[0] == "help")) {
    Words Names;
    for (const CommandDef* C : Commands()) Names.emplace_back(C->Name);
    if (Before.empty()) {
      Names.emplace_back("help");
      if (Typed.rfind('-', 0) == 0) Names = {"--help", "--version"};
    }
    Out = Starting(Names, Typed, false);
  } else if (const CommandDef* C = FindCommand(Before[0])) {
    Out = ForCommand(*C, Words(Before.begin() + 1, Before.end()), Typed);
  }
  std::string Text;
  for (const std::string& W : Out) Text += W + "\n";
  std::fputs(Text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? ExitOk : ExitFailed;
}

}  // namespace cli
