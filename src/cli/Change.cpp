// change: the one note that TEXT (and --date) picks gets a new date, text, days of notice or
// recurrence, as the editor's Modify gives them: it keeps its place in the file, the bytes
// of its other fields stay as they were, and a changed field gets its value and terminator
// with the bytes behind them kept, as a field editor leaves them. The file is written whole
// under the lock, the former one kept as TAVOK.BAK; every other record stays byte for byte.
// When several notes are picked, none is changed: they are listed, to be told apart with
// --date or more of the text. A note whose whole text is TEXT is the one picked among
// notes that only hold it, or it could never be picked at all.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/NoteFields.h"
#include "cli/NoteFile.h"
#include "cli/NoteLines.h"
#include "cli/NotePick.h"
#include "cli/Subcommands.h"
#include "datafile/NoteText.h"
#include "dates/NoteWhen.h"

namespace cli {

namespace {

namespace chr = std::chrono;

const OptionDef ChangeOptions[] = {
    {"date", "DATE", Fill::Date, "pick the note on DATE (M/D: on that day of any year)"},
    {"to", "DATE", Fill::Date, "its new date (M/D: every year)"},
    {"text", "NEW", Fill::None, "its new text"},
    {"notice", "DAYS", Fill::None, "its new days of notice, 0 to 999"},
    {"yearly", nullptr, Fill::None, "it comes every year"},
    {"once", nullptr, Fill::None, "it comes once: on the day it next comes, or on --to's"},
};

// The value of a field made whole by NoteFields, and its terminator, into the note's own.
template <size_t N>
void PutValue(char (&Field)[N], const char (&Whole)[N]) {
  const size_t Len = FieldLen(Whole, N);
  std::memcpy(Field, Whole, Len);
  if (Len < N) Field[Len] = '\0';
}

// Rec with the changes that A asks for; false with Why when one of them cannot be.
bool Changed(const ParsedArgs& A, RemRecordInfo& Rec, std::string& Why) {
  const bool WasYearly = IsYearly(Rec);
  bool Yearly = A.Has("yearly") || (WasYearly && !A.Has("once"));
  const chr::sys_days Today = TodayOnCalendar();
  if (A.Has("to")) {
    const std::string Word = A.Value("to");
    DateWord Date;
    if (!ReadDateWord(Word, Today, Date, Why)) return false;
    if (!Date.HasYear) {
      if (A.Has("once")) {
        Why = Word + " names no year, and a note that comes once needs one (such as " + Word + "/" +
              std::to_string(Date.Year) + ")";
        return false;
      }
      Yearly = true;
    }
    char Whole[9];
    if (!StoredDate(Date, Word, Yearly, Whole, Why)) return false;
    PutValue(Rec.Date, Whole);
  } else if (WasYearly && !Yearly) {
    // Once from now: on the day it stands for now, which the listings show.
    const auto Next = NoteDay(Rec.Date, sizeof Rec.Date, true, Today);
    if (!Next) {
      Why = "its date is not a day of the calendar; give it one with --to";
      return false;
    }
    const chr::year_month_day Ymd{*Next};
    DateWord Date{static_cast<int>(Ymd.year()), static_cast<unsigned>(Ymd.month()),
                  static_cast<unsigned>(Ymd.day()), true};
    char Whole[9];
    if (!StoredDate(Date, DayAndDate(*Next), false, Whole, Why)) return false;
    PutValue(Rec.Date, Whole);
  }
  if (A.Has("text")) {
    char Whole[80];
    std::string StoodIn;
    if (!StoredEvent(A.Value("text"), Whole, Why, StoodIn)) return false;
    if (!StoodIn.empty()) Complain("replaced what code page 437 lacks: " + StoodIn);
    PutValue(Rec.Event, Whole);
  }
  if (A.Has("notice")) {
    char Whole[4];
    if (!StoredNotice(A.Value("notice"), Whole, Why)) return false;
    PutValue(Rec.AdvanceNotice, Whole);
  }
  // The editor asks the question of every year again with each new date, so a new date
  // sets the flag too.
  if (Yearly != WasYearly || A.Has("yearly") || A.Has("once") || A.Has("to")) {
    Rec.RemindEveryYear[0] = Yearly ? 'Y' : 'N';
    Rec.RemindEveryYear[1] = '\0';
  }
  return true;
}

// The one note of Recs that Pick picks; nullopt after saying why there is none or more.
std::optional<size_t> OnePicked(const NotePick& Pick, const std::vector<RemRecordInfo>& Recs,
                                const std::string& What, chr::sys_days Today) {
  std::vector<size_t> Picked = PickedNotes(Pick, Recs);
  if (Picked.size() > 1) {
    std::vector<size_t> Whole;
    for (size_t I : Picked)
      if (PicksWhole(Pick, Recs[I])) Whole.push_back(I);
    if (Whole.size() == 1) Picked = Whole;
  }
  if (Picked.size() == 1) return Picked[0];
  if (Picked.empty()) {
    Complain("no note holds " + What + ". Nothing changed");
    return std::nullopt;
  }
  SayNotes(ListedByDay(Picked, Recs, Today), Today, false);
  Complain(std::to_string(Picked.size()) + " notes hold " + What +
           "; tell which with --date or more of its text. Nothing changed");
  return std::nullopt;
}

}  // namespace

const CommandDef ChangeDef = {
    "change",
    "TEXT [--date DATE] [--to DATE] [--text NEW] [--notice DAYS]\n[--yearly|--once]",
    "change the one note whose text holds TEXT (on DATE):\nits date, text, notice or "
    "recurrence. TAVOK.BAK is kept",
    "tickwell change dentist --to +1w",
    ChangeOptions,
    Fill::Text,
    nullptr,
    CmdChange};

int CmdChange(const Words& Args) {
  ParsedArgs A;
  if (int Rc = ParseArgs(ChangeDef, Args, A); Rc >= 0) return Rc;
  const std::string Text = A.OperandText();
  if (Text.empty()) return UsageError(ChangeDef, "change needs the TEXT of the note");
  if (!A.Has("to") && !A.Has("text") && !A.Has("notice") && !A.Has("yearly") && !A.Has("once"))
    return UsageError(ChangeDef,
                      "change needs what to change: --to, --text, --notice, --yearly "
                      "or --once");
  if (A.Has("yearly") && A.Has("once"))
    return UsageError(ChangeDef, "a note comes --yearly or --once, not both");
  const chr::sys_days Today = TodayOnCalendar();
  const std::string Date = A.Value("date");
  const std::string What = "\"" + Text + "\"" + (A.Has("date") ? " on " + Date : "");
  NotePick Pick;
  std::string Why;
  if (!MakePick(Text, A.Has("date") ? &Date : nullptr, Today, Pick, Why)) {
    Complain(Why + ". Nothing changed");
    return ExitFailed;
  }
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;

  // Picked and changed in one hold of the lock, so that nothing comes between.
  RemRecordInfo New;
  bool KeptBak = false;
  const int Rc = ChangePickedNotes(
      Inst, "change", [&](const RemRecordInfo& R) { return Picks(Pick, R); },
      [&](const FormerPicks& Former, NewNotes& Made) {
        const std::optional<size_t> At = OnePicked(Pick, Former.Kept, What, Today);
        if (!At) return NotesStep::Refuse;
        New = Former.Kept[*At];
        if (!Changed(A, New, Why)) {
          Complain(Why + ". Nothing changed");
          return NotesStep::Refuse;
        }
        if (std::memcmp(&New, &Former.Kept[*At], sizeof New) == 0) return NotesStep::Nothing;
        Made.Order.resize(static_cast<size_t>(Former.Recs));
        for (int32_t I = 0; I < Former.Recs; ++I) Made.Order[static_cast<size_t>(I)] = I;
        Made.Order[static_cast<size_t>(Former.At[*At])] = -1;  // the note as changed, in its place
        Made.Extra = {New};
        Made.Fragment = Former.Fragment;
        return NotesStep::Write;
      },
      KeptBak);
  if (Rc != ExitOk) return Rc;
  SayOwnLines(NoteLine(New, NoteDay(New.Date, sizeof New.Date, IsYearly(New), Today), Today));
  return ExitOk;
}

}  // namespace cli
