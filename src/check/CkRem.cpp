// The reminder check: every record of TAVOK.DAT in file order, a notice screen for each
// note due today, and one-time notes whose day has passed marked deleted.
#include "check/CkRem.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/Windows.h"
#include "datafile/RemRecord.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "dates/FullDate.h"
#include "dates/NoteWhen.h"
#include "editor/EdScreens.h"
#include "editor/FieldEd.h"
#include "platform/SeenDay.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/HostFile.h"
#include "platform/dos/HostMessage.h"
#include "platform/pc/SysDate.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Notice.h"
#include "platform/term/Screen.h"

namespace {

// A notice takes no key until it has been in sight this long: a key held down, or pressed
// just as the notice appears, would otherwise answer it unread. A key held down thus
// answers at most one notice in this time.
constexpr int NoticeHoldMs = 500;

// A record field as a terminated text of at most the field's width. Files written by other
// means may leave a field without its NUL; nothing here may read on into the next field.
template <size_t N>
void CopyField(char (&Dest)[N + 1], const char (&Field)[N]) {
  size_t Len = FieldLen(Field, N);
  std::memcpy(Dest, Field, Len);
  Dest[Len] = '\0';
}

// The body of a desktop notice: when the note next occurs, in the words of the daily
// commands. The screen's "That occurs on" line shows a yearly note's stored year; a date
// with no day on the calendar keeps that line.
std::string NoticeBody(const char* DateTxt, bool EveryYear, const char* OccursTxt) {
  const std::chrono::sys_days Today = TodayOnCalendar();
  const auto Day = NoteDay(DateTxt, std::strlen(DateTxt), EveryYear, Today);
  if (!Day || *Day < Today) return OccursTxt;
  return WhenLine(*Day, Today, EveryYear);
}

// The notice screen of one due note; returns after the user's key. A screen that no
// terminal shows goes out before the key is awaited, so the notice is never lost; one on
// a terminal too small for it is printed there as text, and awaits its key all the same.
void ShowNotice(int16_t& FirstPass, const char* EventTxt, const char* DateTxt, bool EveryYear) {
  char DayStr[40];
  char OccursTxt[60];

  if (FirstPass == 1) {
    InitWinDim();
    DrawBorder();
    DrawTitleWin();
    FirstPass = 0;
  }
  OpenWin(1);
  plat::ClrTextWin();

  plat::SetTextFg(Yellow);
  plat::MoveCursor(2, 2);
  plat::WriteText("Today is ");
  DayStr[0] = '\0';
  GetAlphaDayOfWeek(static_cast<int16_t>(TodayStruct.dayofweek), DayStr);
  plat::WriteText(DayStr);
  DayStr[0] = '\0';
  GetAlphaMonth(static_cast<int16_t>(TodayStruct.month), DayStr);
  plat::WriteText(DayStr);
  plat::PrintText("%i, %i", static_cast<int>(TodayStruct.day), static_cast<int>(TodayStruct.year));
  plat::MoveCursor(2, 3);
  plat::WriteText("  You wished to be reminded about - ");

  plat::SetTextFg(White);
  DispEvent(DispEventBuf, EventTxt, 2, 5);

  plat::MoveCursor(2, 8);
  plat::SetTextFg(Yellow);
  plat::WriteText("That occurs on ");
  plat::SetTextFg(White);
  DayStr[0] = '\0';
  MakeFullDate(DayStr, DateTxt);
  DayStr[sizeof DayStr - 1] = '\0';
  plat::WriteText(DayStr);
  snprintf(OccursTxt, sizeof OccursTxt, "That occurs on %s", DayStr);

  DrawAnykeyPrompt();
  const std::string Body = NoticeBody(DateTxt, EveryYear, OccursTxt);
  plat::DeliverNotice(EventTxt, Body.c_str());
  plat::KbdHoldOffNextKey(NoticeHoldMs);
  DrawAnykeyInMsgWin();
  plat::NoticeKeyTaken();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The window of one note. Both bounds are exclusive, the comparisons strict: a yearly note
// whose notice reaches back past New Year gets a second window at the end of the year.
// Inline in the check's pass over every record; JudgeNote and GetNoteDayNums below are the
// same for callers elsewhere.
// ---------------------------------------------------------------------------------------
namespace {

[[gnu::always_inline]] inline NoteVerdict Judge(int32_t CurDayMoVal, int32_t CurYrVal,
                                                int32_t AlertDayMoVal, int32_t AlertYrVal,
                                                int32_t AdvNotice, bool EveryYear) {
  NoteVerdict Verdict = {0, 0};
  int32_t CurTotalDays;
  int32_t AlertStart, AlertEnd;

  if (EveryYear) {
    CurTotalDays = CurDayMoVal;
    if (AlertDayMoVal - AdvNotice >= 1) {
      AlertStart = AlertDayMoVal - (AdvNotice + 1);
      AlertEnd = AlertDayMoVal + 1;
      if (AlertStart < CurTotalDays && CurTotalDays < AlertEnd) Verdict.InWindowFlag = 1;
    } else {
      AlertStart = 0;
      AlertEnd = AlertDayMoVal + 1;
      int32_t AlertStart2nd = 365 - ((AdvNotice + 1) - AlertDayMoVal);
      int32_t AlertEnd2nd = 367;
      // The window runs over the turn of the year: this year's part, or last year's.
      if ((AlertStart < CurTotalDays && CurTotalDays < AlertEnd) ||
          (AlertStart2nd < CurTotalDays && CurTotalDays < AlertEnd2nd))
        Verdict.InWindowFlag = 1;
    }
    return Verdict;  // yearly notes never expire
  }

  int32_t AlertTotDays = AlertDayMoVal + AlertYrVal;
  CurTotalDays = CurDayMoVal + CurYrVal;
  AlertStart = AlertTotDays - (AdvNotice + 1);
  AlertEnd = AlertTotDays + 1;
  if (AlertStart < CurTotalDays && CurTotalDays < AlertEnd) Verdict.InWindowFlag = 1;
  if (CurTotalDays >= AlertEnd) Verdict.ExpiredFlag = 1;
  return Verdict;
}

// Both readers stop at the field's width, so a field without its NUL never runs on.
[[gnu::always_inline]] inline void ReadNoteDayNums(const RemRecordInfo& Rec, int32_t& AlertDayMoVal,
                                                   int32_t& AlertYrVal, int32_t& AdvNotice) {
  ConvDateFieldToLongs(Rec.Date, AlertDayMoVal, AlertYrVal);
  AdvNotice = AdvNoticeFieldToLong(Rec.AdvanceNotice);
}

// The verdict on one record for today; deleted records are not judged.
[[gnu::always_inline]] inline NoteVerdict JudgeRec(const RemRecordInfo& Rec, int32_t CurDayMoVal,
                                                   int32_t CurYrVal) {
  int32_t AlertDayMoVal, AlertYrVal, AdvNotice;
  ReadNoteDayNums(Rec, AlertDayMoVal, AlertYrVal, AdvNotice);
  return Judge(CurDayMoVal, CurYrVal, AlertDayMoVal, AlertYrVal, AdvNotice,
               Rec.RemindEveryYear[0] == 'Y');
}

// The first of Count records that the check acts on (a note due today or a past one-time
// note), its verdict in Verdict; Count when there is none. The deleted records passed on
// the way are taken off the count of live ones.
int32_t FindNoteToActOn(const RemRecordInfo* Recs, int32_t Count, int32_t CurDayMoVal,
                        int32_t CurYrVal, NoteVerdict& Verdict) {
  int32_t Deleted = 0;
  int32_t At = 0;
  for (; At < Count; ++At) {
    if (RecIsDeleted(Recs[At])) {
      ++Deleted;
      continue;
    }
    Verdict = JudgeRec(Recs[At], CurDayMoVal, CurYrVal);
    if (Verdict.InWindowFlag == 1 || Verdict.ExpiredFlag == 1) break;
  }
  NoticeFile.NumActiveRecs -= Deleted;
  return At;
}

}  // namespace

NoteVerdict JudgeNote(int32_t CurDayMoVal, int32_t CurYrVal, int32_t AlertDayMoVal,
                      int32_t AlertYrVal, int32_t AdvNotice, bool EveryYear) {
  return Judge(CurDayMoVal, CurYrVal, AlertDayMoVal, AlertYrVal, AdvNotice, EveryYear);
}

// The numbers of one note, as the date code reads its Date and AdvanceNotice fields.
void GetNoteDayNums(const RemRecordInfo& Rec, int32_t& AlertDayMoVal, int32_t& AlertYrVal,
                    int32_t& AdvNotice) {
  ReadNoteDayNums(Rec, AlertDayMoVal, AlertYrVal, AdvNotice);
}

namespace {

bool Failed = false;  // see CkFailed

// One line for the whole check, however many of its goes of marks fail.
void SayMarksFailed(const std::string& Why) {
  if (!Failed)
    plat::HostMessage(std::string("the past notes in ") + DatPath + " (" +
                      plat::DosHostPath(DatPath) + ") could not be marked deleted (" + Why +
                      "); the next check tries again");
  Failed = true;
}

}  // namespace

// The past one-time notes judged since the last notice are marked deleted together, under
// one hold of the data file's lock, never while a notice waits for its key. An editor open
// in another terminal holds the lock for its whole session; the notes are then left for a
// later check. One that ran while a notice waited may have moved a note or renamed a new
// file into place, so under the lock a mark goes ahead only while the file at the path is
// still the one this check read and the record still holds the bytes it read.
int32_t MarkExpiredNotes(const std::vector<RemMark>& Notes) {
  if (Notes.empty()) return 0;
  int LockId = plat::TryLockData(DatPath);
  if (LockId == plat::LOCK_BUSY) return 0;
  if (LockId < 0) {
    SayMarksFailed("their folder cannot be locked");
    return 0;
  }
  int32_t Marked = 0;
  bool MarkFailed = false;
  if (RemFileIsAtPath())
    Marked = MarkRecsForDeleteIfSame(Notes.data(), static_cast<int32_t>(Notes.size()), &MarkFailed);
  const int Err = errno;
  plat::UnlockData(LockId);
  if (MarkFailed && Marked < 0) Failed = true;  // the file did not open, and that was said
  // A stream that could only be opened for reading fails its writes so.
  if (MarkFailed && Marked >= 0)
    SayMarksFailed(Err == EBADF ? "the file may not be written" : std::strerror(Err));
  return Marked < 0 ? 0 : Marked;
}

bool CkFailed() { return Failed; }

namespace {

// The end of a check, however it ends: whether its notices were seen goes to the program
// that started it, when it asked, and the day is noted here when the starter's process
// became this one. A check that could not read the notes has seen nothing.
void EndCheck(bool NotesRead) {
  plat::CheckTellsStarter(NotesRead && plat::NoticesAllSeen(), plat::NoticesOnlyPrinted() > 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The check itself: 1 when a one-time note was marked deleted, 0 when none was, -1 when
// today's date does not give a usable day number.
// ---------------------------------------------------------------------------------------
int16_t CkReminders() {
  int16_t DelFlag = 0;
  int16_t FirstPass = 1;

  // A check stopped at any point (a notice left unanswered when the terminal closes, a
  // shutdown) leaves every note it has judged so far marked: the signals that end it are
  // held while it reads and marks, and let through only once the marks judged so far are
  // in the file, before each notice and at the end.
  std::optional<plat::FatalSignalsHeld> Held;
  Held.emplace();
  std::vector<RemMark> Expired;
  auto WriteMarks = [&DelFlag, &Expired] {
    const int32_t Marked = MarkExpiredNotes(Expired);
    Expired.clear();
    if (Marked > 0) {
      DelFlag = 1;
      NoticeFile.NumActiveRecs -= Marked;
      FlushStr();  // the marks in the file now rather than at the program's end
    }
  };

  Failed = false;
  plat::NoticeCountFromHere();
  // One pass over the file: the live records are counted as the check reads them, not in
  // a pass of their own first.
  UpDateRemFileSize();
  if (NoticeFile.Status == 0) {  // the data file did not open (said): nothing can be read
    Failed = true;
    EndCheck(false);
    return 0;
  }
  plat::GetSysDate(TodayStruct);

  int32_t CurDayMoVal = ConvDayMoToLong(StrCur.CompDate);
  if (CurDayMoVal < 0) {
    UpDateNumRemRecs();  // no pass follows to count them
    EndCheck(false);
    return -1;
  }
  int32_t CurYrVal = ConvYrToLong(StrCur.CompDate);

  int32_t RecNum = 0;
  while (RecNum < NoticeFile.NumRecs) {
    // The notes are judged where the store holds them, a block at a time. A record that
    // cannot be read is passed over: the buffer would still hold another note's bytes, and
    // that note must not be shown or deleted in its name.
    int32_t Count;
    const RemRecordInfo* Run = PeekRemRecsSeq(RecNum, Count);
    if (Run == nullptr) {
      ++RecNum;
      continue;
    }
    Count = std::min(Count, NoticeFile.NumRecs - RecNum);  // never past the counted ones
    NoteVerdict Verdict = {0, 0};
    const int32_t At = FindNoteToActOn(Run, Count, CurDayMoVal, CurYrVal, Verdict);
    RecNum += At;
    if (At == Count) continue;

    // Only a note the check acts on is copied into RemReadBuf, the record that the notice
    // and the mark work from. The marks written before a notice, and the notice itself, may
    // end the store's hold on the block, so the record after it is asked of the store
    // afresh.
    if (&Run[At] != &RemReadBuf) RemReadBuf = Run[At];
    if (Verdict.InWindowFlag == 1) {
      char DateTxt[sizeof RemReadBuf.Date + 1];
      char EventTxt[sizeof RemReadBuf.Event + 1];
      CopyField(DateTxt, RemReadBuf.Date);
      CopyField(EventTxt, RemReadBuf.Event);
      if (!Expired.empty()) WriteMarks();
      Held.reset();  // a signal that came meanwhile takes effect here
      ShowNotice(FirstPass, EventTxt, DateTxt, RemReadBuf.RemindEveryYear[0] == 'Y');
      Held.emplace();
    }
    if (Verdict.ExpiredFlag == 1) Expired.push_back({RecNum, RemReadBuf});
    ++RecNum;
  }
  WriteMarks();
  EndCheck(true);
  return DelFlag;
}
