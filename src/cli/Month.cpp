// month: one month as a calendar grid laid out as cal lays it out (weeks from Sunday), the
// days with notes marked and today marked, and under it the month's notes in the line form.
// On a terminal the marks are colours (a day with notes bold cyan, today reversed); without
// colour (NO_COLOR, a pipe, a file) a day with notes is [dd] and today dd*, in wider cells.
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/NoteFile.h"
#include "cli/NoteLines.h"
#include "cli/Subcommands.h"
#include "dates/NoteWhen.h"
#include "platform/term/Presenter.h"
#include "platform/term/StdOut.h"

namespace cli {

namespace {

namespace chr = std::chrono;

const char* const MonthNames[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};

bool AllDigits(const std::string& S) {
  return !S.empty() && S.find_first_not_of("0123456789") == std::string::npos;
}

// MM/YYYY or M/YYYY (or YYYY-MM) as a month; false when Word is none.
bool ReadMonth(const std::string& Word, chr::year_month& Out) {
  std::string Mo, Yr;
  if (const size_t Slash = Word.find('/'); Slash != std::string::npos) {
    Mo = Word.substr(0, Slash);
    Yr = Word.substr(Slash + 1);
  } else if (const size_t Dash = Word.find('-'); Dash != std::string::npos) {
    Yr = Word.substr(0, Dash);
    Mo = Word.substr(Dash + 1);
  }
  if (!AllDigits(Mo) || !AllDigits(Yr) || Mo.size() > 2 || Yr.size() != 4) return false;
  Out = chr::year{std::stoi(Yr)} / chr::month{static_cast<unsigned>(std::stoi(Mo))};
  return Out.ok();
}

std::string Title(chr::year_month Month) {
  return std::string(MonthNames[static_cast<unsigned>(Month.month()) - 1]) + " " +
         std::to_string(static_cast<int>(Month.year()));
}

// A day's cell: its number, and its marks as colours or as [dd] and dd*.
std::string DayCell(unsigned Day, bool Notes, bool IsToday, bool Colour) {
  char Num[4];
  std::snprintf(Num, sizeof Num, "%2u", Day);
  if (!Colour)
    return std::string(Notes ? "[" : " ") + Num +
           (Notes     ? "]"
            : IsToday ? "*"
                      : " ") +
           (Notes && IsToday ? "*" : " ");
  if (!Notes && !IsToday) return std::string(Num) + " ";
  const char* Mark = Notes && IsToday ? "\033[1;7;36m" : Notes ? "\033[1;36m" : "\033[7m";
  return std::string(Mark) + Num + "\033[m ";
}

// The grid: the title over the weekdays, then a row a week, no blanks at the ends of lines.
std::string Grid(chr::year_month Month, const std::set<unsigned>& Noted, chr::sys_days Today,
                 bool Colour) {
  const size_t Cell = Colour ? 3 : 5;
  const std::string Head = Title(Month);
  std::vector<std::string> Lines = {std::string((7 * Cell - 1 - Head.size()) / 2, ' ') + Head, ""};
  for (const char* Day : {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"})
    Lines.back() += Colour ? std::string(Day) + " " : std::string(" ") + Day + "  ";
  const chr::sys_days First{Month / 1};
  const unsigned Last = static_cast<unsigned>((Month / chr::last).day());
  std::string Row(chr::weekday{First}.c_encoding() * Cell, ' ');
  for (unsigned D = 1; D <= Last; ++D) {
    const chr::sys_days Day = First + chr::days{D - 1};
    Row += DayCell(D, Noted.count(D) > 0, Day == Today, Colour);
    if (chr::weekday{Day}.c_encoding() == 6 || D == Last) {
      Lines.push_back(Row);
      Row.clear();
    }
  }
  std::string Out;
  for (std::string& L : Lines) Out += L.erase(L.find_last_not_of(' ') + 1) + "\n";
  return Out;
}

}  // namespace

const CommandDef MonthDef = {
    "month",
    "[MM/YYYY]",
    "this month (or MM/YYYY) as a calendar, the days with\nnotes marked, and its notes",
    "tickwell month 12/2026",
    {},
    Fill::None,
    nullptr,
    CmdMonth};

int CmdMonth(const Words& Args) {
  ParsedArgs A;
  if (int Rc = ParseArgs(MonthDef, Args, A); Rc >= 0) return Rc;
  const chr::sys_days Today = TodayOnCalendar();
  const chr::year_month_day Now{Today};
  chr::year_month Month = Now.year() / Now.month();
  if (A.Operands.size() > 1 || (!A.Operands.empty() && !ReadMonth(A.Operands[0], Month)))
    return UsageError(MonthDef, "month takes one month, such as 12/2026");
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  std::vector<RemRecordInfo> Recs;
  if (!ReadInstalledNotes(Inst, Recs)) return ExitFailed;

  // Each note on the day it stands for in the month's year.
  const chr::sys_days NewYear{Month.year() / 1 / 1};
  std::vector<ListedNote> InMonth;
  std::set<unsigned> Noted;
  for (const RemRecordInfo& R : Recs) {
    if (RecIsDeleted(R)) continue;
    const auto When = NoteDay(R.Date, sizeof R.Date, IsYearly(R), NewYear);
    if (!When) continue;
    const chr::year_month_day Ymd{*When};
    if (Ymd.year() != Month.year() || Ymd.month() != Month.month()) continue;
    InMonth.push_back({&R, When});
    Noted.insert(static_cast<unsigned>(Ymd.day()));
  }
  SortByDay(InMonth);
  const bool Colour = plat::StdIsTerminal() && !plat::EnvNoColour();
  std::string Text = Grid(Month, Noted, Today, Colour);
  if (!Colour) Text += "[  ] a day with notes, * today\n";
  SayOwnLines(Text + "\n" + (InMonth.empty() ? "No note in " + Title(Month) + ".\n" : ""));
  return SayNotes(InMonth, Today, false);
}

}  // namespace cli
