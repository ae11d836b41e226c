// The one option parser of every subcommand, the usage and help made from the definitions, the
// word for a mistyped command, and what the shells' completion is offered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/Subcommands.h"
#include "platform/pc/SysDate.h"
#include "support/RunTickwell.h"

namespace fs = std::filesystem;

namespace {

// Runs whole command lines against an installed drive and compares exit code, output and error
// text, so option parsing, help, usage and completion are tested through the same entry a user
// reaches. The fixture fixes the day and puts three notes in the data file before each test;
// dates, days left and completed note texts in the expectations all follow from these. Each run
// replaces Out and Err, so a text needed after the next run is copied first.
class Options : public twtest::InstalledDrive {
 protected:
  void SetUp() override {
    InstalledDrive::SetUp();
    // The day is a Friday, so "fri" in the tests below gives 2027-01-01, seven days on, and not
    // the day itself.
    plat::ResetSysDate(2026, 12, 25);
    // "Dentist" is also the start of "Dentist at nine", which lets one typed prefix match two
    // notes.
    PutNotes("Y 12/29/80 7 Anna's birthday\nN 01/04/27 3 Dentist at nine\nN 01/05/27 3 Dentist\n");
  }
  void TearDown() override {
    plat::ResetSysDate();
    InstalledDrive::TearDown();
  }
};

TEST_F(Options, WhatTheParserRefusesIsOneLineWithTheCommandsHelp) {
  // Says is looked for inside the error line, so a case may give only the part that matters. An
  // abbreviation must be unique: --t fits both --to and --text and is refused.
  const std::pair<std::vector<std::string>, const char*> Cases[] = {
      {{"export", "--isc"}, "unknown option --isc; see tickwell export --help"},
      {{"upcoming", "-3"}, "unknown option -3; see tickwell upcoming --help"},
      {{"remove", "x", "--date"},
       "--date needs its value: --date DATE; see tickwell remove --help"},
      {{"remove", "x", "--yes=1"}, "--yes takes no value; see tickwell remove --help"},
      {{"change", "x", "--t", "y"},
       "--t is short for more than one option (--to, --text); see tickwell change --help"},
      {{"check", "now"}, "check takes no arguments, not \"now\"; see tickwell check --help"},
      {{"upcoming", "7", "--all"},
       "upcoming takes DAYS, a DATE or --all, one of them; see tickwell upcoming --help"},
      {{"change", "x", "--once", "--yearly"}, "a note comes --yearly or --once, not both"},
      {{"change", "x"}, "change needs what to change"},
      {{"login", "maybe"}, "login takes one of on, off and status"},
      {{"upcomming"}, "unknown command \"upcomming\"; did you mean upcoming?"},
      {{"chnage", "x"}, "unknown command \"chnage\"; did you mean change?"},
      {{"rem"}, "unknown command \"rem\"; did you mean remove?"},
      {{"frobnicate"}, "unknown command \"frobnicate\"; see tickwell --help"},
      {{"--bogus"}, "unknown option --bogus; see tickwell --help"},
  };
  const std::string Before = twtest::Slurp(Dat);
  for (const auto& [Words, Says] : Cases) {
    EXPECT_EQ(Tickwell(Words), 2) << Words[0];
    // The first line break must be the last byte. An empty Err would pass this too, as npos equals
    // 0 - 1 in size_t; the search for Says rules that out.
    EXPECT_EQ(Err.find('\n'), Err.size() - 1) << "one line: " << Err;
    EXPECT_NE(Err.find(Says), std::string::npos) << Err;
    EXPECT_EQ(Out, "");
  }
  // A mistyped option must not be taken for the name of the file to export to.
  EXPECT_FALSE(fs::exists("--isc"));
  EXPECT_EQ(twtest::Slurp(Dat), Before);
}

TEST_F(Options, OptionsStandAnywhereAndDashDashEndsThem) {
  EXPECT_EQ(Tickwell({"add", "--notice", "3", "fri", "--yearly", "Party", "time"}), 0) << Err;
  EXPECT_EQ(Out, "Fri 2027-01-01  in 7 days  Party time (yearly)\n");
  // --not is enough for --notice, and its value follows the equals sign. After the bare -- the
  // word --yearly is note text, so the note is stored with N, as the export below shows.
  EXPECT_EQ(Tickwell({"add", "fri", "--not=14", "--", "--yearly", "-x"}), 0) << Err;
  EXPECT_EQ(Out, "Fri 2027-01-01  in 7 days  --yearly -x\n");
  EXPECT_EQ(Tickwell({"search", "--", "--yearly"}), 0) << Err;
  EXPECT_EQ(Tickwell({"export", "--", "-"}), 0) << Err;
  EXPECT_NE(Out.find("N 01/01/27 14 --yearly -x"), std::string::npos) << Out;
}

TEST_F(Options, EveryCommandHasItsHelpAndTheUsageListsThemAll) {
  EXPECT_EQ(Tickwell({"--help"}), 0);
  const std::string Usage = Out;
  for (const cli::CommandDef* C : cli::Commands()) {
    const std::string Head = std::string("usage: tickwell ") + C->Name;
    EXPECT_EQ(Tickwell({C->Name, "--help"}), 0) << C->Name;
    EXPECT_EQ(Out.rfind(Head, 0), 0u) << Out;
    EXPECT_NE(Out.find("Example: " + std::string(C->Example)), std::string::npos) << Out;
    for (const cli::OptionDef& O : cli::OptionsOf(*C))
      EXPECT_NE(Out.find(std::string("--") + O.Name), std::string::npos) << C->Name << O.Name;
    const std::string Help = Out;
    EXPECT_EQ(Tickwell({"help", C->Name}), 0);
    EXPECT_EQ(Out, Help);
    // The unknown --whatever alone would end with 2.
    EXPECT_EQ(Tickwell({C->Name, "-h", "--whatever"}), 0) << "help comes before a refusal";
    // The line break and two blanks tie the name to the start of a usage entry, so a mention
    // elsewhere in the text does not count.
    EXPECT_NE(Usage.find(std::string("\n  ") + C->Name), std::string::npos) << C->Name;
    EXPECT_NE(Usage.find(C->Example), std::string::npos) << C->Name;
  }
}

TEST_F(Options, TheCompletionOffersCommandsOptionsValuesAndTexts) {
  // The last word of each case is the one being completed, and may be empty. Want is compared
  // whole, so order counts as well; for --date=f the offer repeats the option, since it replaces
  // the whole word.
  const std::pair<std::vector<std::string>, const char*> Cases[] = {
      {{""},
       "upcoming\nsearch\ndue\nadd\nremove\nchange\nmonth\ncheck\nedit\ninstall\nexport\n"
       "import\nsync\nlogin\nuninstall\nhelp\n"},
      {{"u"}, "upcoming\nuninstall\n"},
      {{"-"}, "--help\n--version\n"},
      {{"help", "mo"}, "month\n"},
      {{"remove", "--"}, "--date\n--yes\n--help\n"},
      {{"change", "--t"}, "--to\n--text\n"},
      {{"change", "--date", "t"}, "today\ntomorrow\ntue\nthu\n"},
      {{"change", "--date=f"}, "--date=fri\n"},
      {{"change", "--notice", ""}, ""},
      {{"remove", ""}, "Anna's birthday\nDentist at nine\nDentist\n"},
      {{"change", "den"}, "Dentist at nine\nDentist\n"},
      {{"change", "NINE"}, "Dentist at nine\n"},  // a word inside, when no text starts with it
      {{"change", "Dentist", ""}, ""},
      {{"change", "--", "-"}, ""},
      {{"login", ""}, "on\noff\nstatus\n"},
      {{"sync", ""}, "setup\nstatus\noff\n"},
      {{"export", "n"}, "::files\n"},
      {{"add", "to"}, "today\ntomorrow\n"},
      {{"nosuch", ""}, ""},
  };
  for (const auto& [Words, Want] : Cases) {
    std::vector<std::string> Line = {"__complete"};
    Line.insert(Line.end(), Words.begin(), Words.end());
    // Completion ends with 0 even when it has nothing to offer, as for an unknown command.
    EXPECT_EQ(Tickwell(Line), 0);
    EXPECT_EQ(Out, Want) << Words[0] << " " << Words.back();
  }
}

}  // namespace
