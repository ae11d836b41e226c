// upcoming and search: the notes on the real calendar, one line each, by the day they stand
// for and then in file order. Deleted records are no notes; a one-time note whose day has
// passed is not coming (the next check removes it), but search still finds it.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/NoteFile.h"
#include "cli/NoteLines.h"
#include "cli/NoteMemo.h"
#include "cli/NotePick.h"
#include "cli/Subcommands.h"
#include "dates/DateWords.h"
#include "dates/NoteWhen.h"

namespace cli {

namespace {

using Day = std::chrono::sys_days;

const OptionDef UpcomingOptions[] = {
    {"all", nullptr, Fill::None, "every note still to come, with no limit of days"},
    {"json", nullptr, Fill::None, "as one JSON array, an object a note"},
};

const OptionDef SearchOptions[] = {
    {"json", nullptr, Fill::None, "as one JSON array, an object a note"},
};

bool ReadDays(const std::string& Word, long& Days) {
  if (Word.empty() || Word.size() > 5 || Word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  Days = std::stol(Word);
  return true;
}

// The last day of the listing from its one word: DAYS from today, or a DATE (the next such
// day for a month and day without a year). False, said, for anything else.
bool LastDay(const std::string& Word, Day Today, Day& Last) {
  long Days = 0;
  if (ReadDays(Word, Days)) {
    Last = Today + std::chrono::days{Days};
    return true;
  }
  DateWord Date;
  std::string Why;
  if (!ReadDateWord(Word, Today, Date, Why)) {
    UsageError(UpcomingDef, Why + "; or DAYS, 0 to 99999");
    return false;
  }
  if (!Date.HasYear && RealDay(Date, Last) && Last < Today) ++Date.Year;
  if (!RealDay(Date, Last)) {
    if (Date.HasYear) {
      UsageError(UpcomingDef, Word + " is not a day of the calendar");
      return false;
    }
    Date.Day = 28;  // 02/29 in a common year: the year's last day of February
    RealDay(Date, Last);
  }
  if (Last < Today) {
    UsageError(UpcomingDef, Word + " has passed (" + DayAndDate(Last) + ")");
    return false;
  }
  return true;
}

std::string Nothing(bool All, Day Today, Day Last) {
  if (All) return "No note is coming.\n";
  const long Days = static_cast<long>((Last - Today).count());
  if (Days == 0) return "Nothing is coming today.\n";
  return "Nothing is coming today or in the next " +
         (Days == 1 ? std::string("day") : std::to_string(Days) + " days") + ".\n";
}

}  // namespace

const CommandDef UpcomingDef = {
    "upcoming",
    "[DAYS|DATE|--all] [--json]",
    "the notes coming today and in the next DAYS days (14),\nor up to DATE",
    "tickwell upcoming 30",
    UpcomingOptions,
    Fill::Date,
    nullptr,
    CmdUpcoming};

const CommandDef SearchDef = {"search",
                              "TEXT [--json]",
                              "the notes whose text holds TEXT, in any case",
                              "tickwell search dentist",
                              SearchOptions,
                              Fill::Text,
                              nullptr,
                              CmdSearch};

int CmdUpcoming(const Words& Args) {
  ParsedArgs A;
  if (int Rc = ParseArgs(UpcomingDef, Args, A); Rc >= 0) return Rc;
  const bool All = A.Has("all");
  if (A.Operands.size() > 1 || (All && !A.Operands.empty()))
    return UsageError(UpcomingDef, "upcoming takes DAYS, a DATE or --all, one of them");
  const Day Today = TodayOnCalendar();
  Day Last = Today + std::chrono::days{14};
  if (!A.Operands.empty() && !LastDay(A.Operands[0], Today, Last)) return ExitUsage;

  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  NoteMemo<std::optional<Day>> Days;
  auto WhenComing = [&](const RemRecordInfo& R) -> std::optional<Day> {
    if (RecIsDeleted(R)) return std::nullopt;
    const std::optional<Day> When = Days.Get(R, [&](const RemRecordInfo& Rec) {
      return NoteDay(Rec.Date, sizeof Rec.Date, IsYearly(Rec), Today);
    });
    if (When && *When >= Today && (All || *When <= Last)) return When;
    return std::nullopt;
  };
  std::vector<RemRecordInfo> Recs;
  if (!ReadInstalledNotes(
          Inst, [&](const RemRecordInfo& R) { return WhenComing(R).has_value(); }, Recs))
    return ExitFailed;
  std::vector<ListedNote> Coming;
  Coming.reserve(Recs.size());
  for (const RemRecordInfo& R : Recs) Coming.push_back({&R, WhenComing(R)});
  if (Coming.empty() && !A.Has("json")) {
    Say(Nothing(All, Today, Last));
    return ExitOk;
  }
  SortByDay(Coming);
  return SayNotes(Coming, Today, A.Has("json"));
}

int CmdSearch(const Words& Args) {
  ParsedArgs A;
  if (int Rc = ParseArgs(SearchDef, Args, A); Rc >= 0) return Rc;
  const std::string Text = A.OperandText();
  if (Text.empty()) return UsageError(SearchDef, "search needs the TEXT to look for");
  const Day Today = TodayOnCalendar();
  NotePick Pick;
  std::string Why;
  if (!MakePick(Text, nullptr, Today, Pick, Why)) {
    Complain(Why);
    return ExitFailed;
  }
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  std::vector<RemRecordInfo> Recs;
  std::vector<size_t> Picked;
  if (!ReadPickedNotes(Inst, Pick, Recs, Picked)) return ExitFailed;

  const std::vector<ListedNote> Found = ListedByDay(Picked, Recs, Today);
  // As grep: 1 when nothing matches, and nothing on standard output then (but the empty
  // array of --json).
  if (Found.empty()) {
    if (A.Has("json")) SayNotes(Found, Today, true);
    Complain("no note holds \"" + Text + "\"");
    return ExitFailed;
  }
  return SayNotes(Found, Today, A.Has("json"));
}

}  // namespace cli
