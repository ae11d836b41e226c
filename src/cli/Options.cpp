// The option parser is the C library's getopt_long, asked in its "-" mode: every word that
// is no option comes back in its place among the options, so options stand anywhere
// without the library reordering the words (and so without regard to POSIXLY_CORRECT), and
// the words after "--" are left as operands. Its own messages are off: the messages are
// ours, one line each, naming the word and the subcommand's help.
#include "cli/Options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/Cli.h"
#include "cli/Subcommands.h"

namespace cli {

const char DatesHelp[] =
    "DATE: M/D/YY, MM/DD/YYYY or YYYY-M-D; M/D for a yearly note; today, tomorrow, a\n"
    "weekday (fri or friday: the next one, never today), +N or +Nd days from today, +Nw\n"
    "weeks. A word that reads two ways (t: today, tomorrow, tue or thu) is refused.\n";

namespace {

constexpr OptionDef HelpOption = {"help", nullptr, Fill::None, "this text"};
constexpr int FirstLongCode = 256;

std::string Dashed(const char* Name) { return std::string("--") + Name; }

// The options whose names start with Start (the word's name, without "--" and "=...").
std::vector<std::string> NamesStarting(const std::vector<OptionDef>& Options,
                                       const std::string& Start) {
  std::vector<std::string> Out;
  for (const OptionDef& O : Options)
    if (std::strncmp(O.Name, Start.c_str(), Start.size()) == 0) Out.push_back(Dashed(O.Name));
  return Out;
}

// The line for a word getopt_long did not take: it returned '?' or ':', with OptOpt the
// option's code when it knew the option, 0 for a long one it did not, or the letter.
std::string Refusal(const std::vector<OptionDef>& Options, const std::string& Word, int Code,
                    int OptOpt) {
  if (OptOpt >= FirstLongCode) {
    const OptionDef& O = Options[OptOpt - FirstLongCode];
    return Code == ':' ? Dashed(O.Name) + " needs its value: " + Dashed(O.Name) + " " + O.Value
                       : Dashed(O.Name) + " takes no value";
  }
  if (Word.rfind("--", 0) != 0)
    return "unknown option -" + std::string(1, static_cast<char>(OptOpt));
  const std::vector<std::string> Fits = NamesStarting(Options, Word.substr(2, Word.find('=') - 2));
  if (Fits.size() < 2) return "unknown option " + Word;
  std::string List;
  for (const std::string& F : Fits) List += (List.empty() ? "" : ", ") + F;
  return Word + " is short for more than one option (" + List + ")";
}

}  // namespace

bool ParsedArgs::Has(const std::string& Name) const {
  return std::any_of(Given.begin(), Given.end(), [&](const auto& G) { return G.first == Name; });
}

std::string ParsedArgs::Value(const std::string& Name, const std::string& Else) const {
  for (auto It = Given.rbegin(); It != Given.rend(); ++It)
    if (It->first == Name) return It->second;
  return Else;
}

std::string ParsedArgs::OperandText() const {
  std::string Text;
  for (const std::string& W : Operands) Text += (Text.empty() ? "" : " ") + W;
  return Text;
}

std::vector<OptionDef> OptionsOf(const CommandDef& Cmd) {
  std::vector<OptionDef> Out(Cmd.Options.begin(), Cmd.Options.end());
  Out.push_back(HelpOption);
  return Out;
}

int NoOperands(const CommandDef& Cmd, const Words& Given, ParsedArgs* Out) {
  ParsedArgs Own;
  ParsedArgs& A = Out ? *Out : Own;
  if (int Rc = ParseArgs(Cmd, Given, A); Rc >= 0) return Rc;
  if (!A.Operands.empty())
    return UsageError(Cmd,
                      std::string(Cmd.Name) + " takes no arguments, not \"" + A.Operands[0] + "\"");
  return -1;
}

int UsageError(const CommandDef& Cmd, const std::string& Why) {
  Complain(Why + "; see tickwell " + Cmd.Name + " --help");
  return ExitUsage;
}

std::string CommandHelp(const CommandDef& Cmd) {
  std::string Out = std::string("usage: tickwell ") + Cmd.Name + (*Cmd.Synopsis ? " " : "");
  const std::string Under(Out.size(), ' ');
  for (const char* P = Cmd.Synopsis; *P; ++P) Out += *P == '\n' ? "\n" + Under : std::string(1, *P);
  // The usage's line of what it does, as a sentence.
  std::string Summary = Cmd.Summary;
  if (!Summary.empty() && Summary[0] >= 'a' && Summary[0] <= 'z') Summary[0] -= 32;
  Out += "\n\n" + Summary + ".\n";
  if (Cmd.More != nullptr) Out += std::string("\n") + Cmd.More;
  const std::vector<OptionDef> Options = OptionsOf(Cmd);
  size_t Width = 0;
  for (const OptionDef& O : Options)
    Width = std::max(Width, std::strlen(O.Name) + (O.Value ? std::strlen(O.Value) + 1 : 0));
  Out += "\nOptions:\n";
  bool Dates = Cmd.Operands == Fill::Date;
  for (const OptionDef& O : Options) {
    std::string Left = Dashed(O.Name) + (O.Value ? std::string(" ") + O.Value : "");
    Left.resize(Width + 4, ' ');
    Out += "  " + Left + O.Help + "\n";
    Dates = Dates || O.Fills == Fill::Date;
  }
  if (Dates) Out += std::string("\n") + DatesHelp;
  return Out + "\nExample: " + Cmd.Example + "\n";
}

int ParseArgs(const CommandDef& Cmd, const Words& In, ParsedArgs& Out) {
  Out = ParsedArgs{};
  const std::vector<OptionDef> Options = OptionsOf(Cmd);
  std::vector<option> Long;
  for (size_t I = 0; I < Options.size(); ++I)
    Long.push_back({Options[I].Name, Options[I].Value ? required_argument : no_argument, nullptr,
                    FirstLongCode + static_cast<int>(I)});
  Long.push_back({nullptr, 0, nullptr, 0});

  Words Held = In;
  Held.insert(Held.begin(), std::string("tickwell ") + Cmd.Name);
  std::vector<char*> Argv;
  for (std::string& W : Held) Argv.push_back(W.data());
  Argv.push_back(nullptr);
  const int Argc = static_cast<int>(Held.size());

  optind = 0;  // a fresh scan, as each command line of a test is
  opterr = 0;
  for (;;) {
    const int Code = getopt_long(Argc, Argv.data(), "-:h", Long.data(), nullptr);
    if (Code == -1) break;
    if (Code == 1) {
      Out.Operands.emplace_back(optarg);
      continue;
    }
    if (Code == 'h' || Code == FirstLongCode + static_cast<int>(Options.size()) - 1) {
      const std::string Help = CommandHelp(Cmd);
      std::fputs(Help.c_str(), stdout);
      return std::fflush(stdout) == 0 ? ExitOk : ExitFailed;
    }
    if (Code >= FirstLongCode) {
      Out.Given.emplace_back(Options[Code - FirstLongCode].Name, optarg ? optarg : "");
      continue;
    }
    // '?' or ':': the word at fault is the last one looked at.
    const std::string Word = Argv[std::min(optind, Argc) - 1];
    return UsageError(Cmd, Refusal(Options, Word, Code, optopt));
  }
  for (int I = optind; I < Argc; ++I) Out.Operands.emplace_back(Argv[I]);
  return -1;
}

}  // namespace cli
