// add: one note from the command line, with the editor's own checks of its date and text
// and the editor's defaults (7 days of notice, once), added as an import adds. The checks
// of the fields serve change too (NoteFields.h).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Cli.h"
#include "cli/NoteFields.h"
#include "cli/NoteFile.h"
#include "cli/NoteLines.h"
#include "cli/Subcommands.h"
#include "datafile/NoteText.h"
#include "dates/DateStr.h"
#include "dates/DateWords.h"
#include "dates/NoteWhen.h"

namespace cli {

namespace {

namespace chr = std::chrono;

constexpr size_t EventChars = sizeof RemRecordInfo::Event - 1;  // the editor's limit

const OptionDef AddOptions[] = {
    {"notice", "DAYS", Fill::None, "the days of notice, 0 to 999 (7)"},
    {"yearly", nullptr, Fill::None, "the note comes every year (so does one dated M/D)"},
};

}  // namespace

const CommandDef AddDef = {"add",
                           "DATE TEXT... [--notice DAYS] [--yearly]",
                           "add a note; DATE as below",
                           "tickwell add 12/29 \"Anna's birthday\"",
                           AddOptions,
                           Fill::Date,
                           nullptr,
                           CmdAdd};

// The editor's check (month 1 to 12, day 1 to 31) comes first; then the day must be one of
// the calendar (for a yearly note, of some year), and a one-time note's day still to come:
// the next check would remove one that has passed without ever showing it.
bool StoredDate(const DateWord& Date, const std::string& Word, bool Yearly, char (&Out)[9],
                std::string& Why) {
  char Short[16];
  std::snprintf(Short, sizeof Short, "%02u/%02u/%02d", Date.Mo, Date.Day, Date.Year % 100);
  if (ValidDateCk(Short) < 0) {
    Why = "\"" + Word + "\" is not a date; " + DateWordForms;
    return false;
  }
  if (!Yearly && Date.HasYear && (Date.Year < 1990 || Date.Year > 2089)) {
    Why = "the year of " + Word +
          " cannot be kept: a note keeps two digits of it, read as "
          "1990 to 2089 (a yearly note takes any year: --yearly)";
    return false;
  }
  // A yearly note's day is one of a leap year: 02/29 comes every year, on 02/28 when it must.
  const chr::year InYear{Yearly ? 2000 : Date.Year};
  if (!chr::year_month_day{InYear, chr::month{Date.Mo}, chr::day{Date.Day}}.ok()) {
    Why = Word + " is not a day of the calendar";
    return false;
  }
  std::memset(Out, 0, sizeof Out);
  std::memcpy(Out, Short, 8);
  if (!Yearly) {
    const chr::sys_days Today = TodayOnCalendar();
    const auto When = NoteDay(Out, sizeof Out, false, Today);
    if (When && *When < Today) {
      Why = Word + " has passed (" + DayAndDate(*When) +
            "); the next check would remove a "
            "one-time note of that day unseen";
      return false;
    }
  }
  return true;
}

// The event as the editor takes it: blanks at both ends dropped, then at most 79
// characters, none of them a control, a tab or ~. StoodIn says which letters the code page
// lacks were stored as plain ones.
bool StoredEvent(const std::string& Text, char (&Out)[80], std::string& Why, std::string& StoodIn) {
  std::string Bytes;
  if (!TextToCp437(Text, Bytes, Why, &StoodIn)) return false;
  const size_t First = Bytes.find_first_not_of(' ');
  Bytes = First == std::string::npos ? ""
                                     : Bytes.substr(First, Bytes.find_last_not_of(' ') + 1 - First);
  if (Bytes.empty()) {
    Why = "the note has no text";
    return false;
  }
  for (char C : Bytes) {
    if (!NoteEventByte(static_cast<unsigned char>(C))) {
      Why =
          "the text may hold the characters from the blank to } and the letters and signs of "
          "code page 437 (José, Müller, Åsa), not ~, a tab or a control character";
      return false;
    }
  }
  if (Bytes.size() > EventChars) {
    Why = "the text is " + std::to_string(Bytes.size()) +
          " characters long; a note holds at "
          "most 79";
    return false;
  }
  std::memset(Out, 0, sizeof Out);
  std::memcpy(Out, Bytes.data(), Bytes.size());
  return true;
}

bool StoredNotice(const std::string& Word, char (&Out)[4], std::string& Why) {
  if (Word.empty() || Word.size() > 3 ||
      Word.find_first_not_of("0123456789") != std::string::npos) {
    Why = "the days of notice are 0 to 999, for example --notice 7; not \"" + Word + "\"";
    return false;
  }
  std::memset(Out, 0, sizeof Out);
  std::memcpy(Out, Word.data(), Word.size());
  return true;
}

int CmdAdd(const Words& Args) {
  ParsedArgs A;
  if (int Rc = ParseArgs(AddDef, Args, A); Rc >= 0) return Rc;
  const Words& Plain = A.Operands;
  if (Plain.size() < 2) return UsageError(AddDef, "add needs a DATE and the TEXT of the note");
  std::string Text;
  for (size_t I = 1; I < Plain.size(); ++I) Text += (I > 1 ? " " : "") + Plain[I];

  RemRecordInfo Rec;
  std::memset(&Rec, 0, sizeof Rec);
  std::string Why, StoodIn;
  DateWord Date;
  const bool Read = ReadDateWord(Plain[0], TodayOnCalendar(), Date, Why);
  // A month and day without a year is a yearly note's date, stored with this year.
  const bool Yearly = A.Has("yearly") || (Read && !Date.HasYear);
  // As the editor's Add starts: 7 days of notice.
  if (!Read || !StoredDate(Date, Plain[0], Yearly, Rec.Date, Why) ||
      !StoredEvent(Text, Rec.Event, Why, StoodIn) ||
      !StoredNotice(A.Value("notice", "7"), Rec.AdvanceNotice, Why)) {
    Complain(Why + ". Nothing written");
    return ExitFailed;
  }
  Rec.RemindEveryYear[0] = Yearly ? 'Y' : 'N';

  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  MergeCounts Counts;
  bool KeptBak = false;
  const int Rc = AddToInstalledNotes(Inst, "add", "the command line", {Rec}, Counts, KeptBak);
  if (Rc != ExitOk) return Rc;
  // The note holds other letters than were typed: said where a script's output stays clean.
  if (!StoodIn.empty()) Complain("replaced what code page 437 lacks: " + StoodIn);
  const chr::sys_days Today = TodayOnCalendar();
  const std::string Line = NoteLine(Rec, NoteDay(Rec.Date, sizeof Rec.Date, Yearly, Today), Today);
  SayOwnLines(Counts.Added == 0 ? "Already there, not added again: " + Line : Line);
  return ExitOk;
}

}  // namespace cli
