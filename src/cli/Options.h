// The one option parser of tickwell's subcommands. Each subcommand describes itself in a
// CommandDef (its operands, its options, a line of what it does and an example) and parses
// the words after its name with ParseArgs, so that every subcommand takes options the same
// way: anywhere among the operands, "--name VALUE" or "--name=VALUE", an unambiguous start
// of a name for the name, "--" ending them, "-h" and "--help" for the subcommand's own help.
// The usage, the help of each subcommand and the shell completion are made from the definitions.
#pragma once
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace cli {

using Words = std::vector<std::string>;

// What an operand or an option's value is, for the completion.
enum class Fill {
  None,    // nothing to offer (a number, a new text)
  Text,    // the text of a note
  Date,    // a date word (dates/DateWords.h)
  File,    // a file name
  Choice,  // one of the definition's Choices
};

struct OptionDef {
  const char* Name;   // "date" for --date
  const char* Value;  // what it takes ("DATE"), or nullptr for a switch
  Fill Fills;         // what its value is
  const char* Help;   // one line for COMMAND --help
};

struct CommandDef {
  const char* Name;
  const char* Synopsis;  // what follows the name: "TEXT [--date DATE] [--yes]"
  const char* Summary;   // what it does, lines of at most 58 characters
  const char* Example;   // "tickwell remove dentist --date fri"
  std::span<const OptionDef> Options;
  Fill Operands;
  const char* Choices;  // for Fill::Choice: "on off status"
  int (*Run)(const Words& Args);
  const char* More = nullptr;  // a paragraph for COMMAND --help after the summary, or none
};

// The words of a command line once parsed: the operands in order, and each option given
// with its value ("" for a switch), in order.
struct ParsedArgs {
  Words Operands;
  std::vector<std::pair<std::string, std::string>> Given;

  bool Has(const std::string& Name) const;
  // The value given last, or Else when the option was not given.
  std::string Value(const std::string& Name, const std::string& Else = "") const;
  // The operands joined by single blanks (none before the first word that is not empty): a
  // TEXT given as many words.
  std::string OperandText() const;
};

// Parses In (the words after the subcommand's name) into Out: -1 then. Otherwise the exit
// code: ExitOk after the subcommand's help was printed (-h, --help), ExitUsage after one
// line on standard error that names the word at fault and the subcommand's help.
int ParseArgs(const CommandDef& Cmd, const Words& In, ParsedArgs& Out);

// ParseArgs for a subcommand that takes no operands: -1 when In holds none (nor an option
// it does not know), its options then in Out when given; else the exit code, said.
int NoOperands(const CommandDef& Cmd, const Words& In, ParsedArgs* Out = nullptr);

// "tickwell: WHY; see tickwell NAME --help" on standard error, and ExitUsage.
int UsageError(const CommandDef& Cmd, const std::string& Why);

// The help of one subcommand, as -h and --help print it.
std::string CommandHelp(const CommandDef& Cmd);

// The date words in a few lines, for the usage and the help of the subcommands that take
// a DATE.
extern const char DatesHelp[];

// The options of Cmd with the --help that each one has.
std::vector<OptionDef> OptionsOf(const CommandDef& Cmd);

}  // namespace cli
