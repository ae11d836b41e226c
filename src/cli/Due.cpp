// due: the notes that the check would show today, judged by the check's own window (its
// 365-day arithmetic, a yearly note's window over New Year included), printed and done:
// no screen, no key, no mark, no day noted. For status bars and scripts: exit 0 with a
// note due, 1 with none, so that `tickwell due && ...` reads as it says.
#include <chrono>
#include <cstdio>
#include <vector>

#include "check/CkRem.h"
#include "cli/Cli.h"
#include "cli/NoteFile.h"
#include "cli/NoteLines.h"
#include "cli/NoteMemo.h"
#include "cli/Subcommands.h"
#include "dates/DateStr.h"
#include "dates/NoteWhen.h"
#include "platform/term/StdOut.h"

namespace cli {

namespace {

const OptionDef DueOptions[] = {
    {"json", nullptr, Fill::None, "as one JSON array, an object a note ([] when none is due)"},
};

}  // namespace

const CommandDef DueDef = {"due",
                           "[--json]",
                           "the notes the check would show today, and done; exit 1\nwhen "
                           "none is due",
                           "tickwell due && tickwell check",
                           DueOptions,
                           Fill::None,
                           nullptr,
                           CmdDue};

int CmdDue(const Words& Args) {
  ParsedArgs A;
  if (int Rc = NoOperands(DueDef, Args, &A); Rc >= 0) return Rc;
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  // Today as the check reads the system date: its MM/DD/YY and their day numbers.
  const std::chrono::sys_days Today = TodayOnCalendar();
  const std::chrono::year_month_day Ymd{Today};
  char Now[16];
  std::snprintf(Now, sizeof Now, "%02u/%02u/%02d", static_cast<unsigned>(Ymd.month()),
                static_cast<unsigned>(Ymd.day()), static_cast<int>(Ymd.year()) % 100);
  int32_t CurDayMoVal = 0, CurYrVal = 0;
  ConvDateToLongs(Now, CurDayMoVal, CurYrVal);

  std::vector<RemRecordInfo> Recs;
  NoteMemo<bool> InWindow;
  auto IsDue = [&](const RemRecordInfo& R) {
    return !RecIsDeleted(R) && InWindow.Get(R, [&](const RemRecordInfo& Rec) {
      int32_t AlertDayMoVal = 0, AlertYrVal = 0, AdvNotice = 0;
      GetNoteDayNums(Rec, AlertDayMoVal, AlertYrVal, AdvNotice);
      return JudgeNote(CurDayMoVal, CurYrVal, AlertDayMoVal, AlertYrVal, AdvNotice, IsYearly(Rec))
                 .InWindowFlag == 1;
    });
  };
  if (!ReadInstalledNotes(Inst, IsDue, Recs)) return ExitFailed;
  std::vector<ListedNote> Due;
  Due.reserve(Recs.size());
  for (const RemRecordInfo& R : Recs)
    Due.push_back({&R, NoteDay(R.Date, sizeof R.Date, IsYearly(R), Today)});
  if (Due.empty() && !A.Has("json")) {
    // Said to a person at a terminal; a script has the exit status and an empty output.
    if (plat::StdIsTerminal()) Say("Nothing is due today.\n");
    return ExitFailed;
  }
  SortByDay(Due);
  const int Rc = SayNotes(Due, Today, A.Has("json"));
  return Rc == ExitOk && Due.empty() ? ExitFailed : Rc;
}

}  // namespace cli
