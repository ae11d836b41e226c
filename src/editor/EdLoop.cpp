// The reminder editor: the main menu (F1 Add, F2 Modify, F3 Delete, F4 Search, F5 Quit),
// the entry menu (F1 Date, F2 Event, F3 # Days Prior Warning, F4 Done, ESC), browsing
// through the active notes, and the quit sequence that compacts and sorts the file.
//
// The loop is a small state machine; each state draws what it needs and names the next.
// Changes reach the file at three points only: F4 Done, F3 Delete and the quit.
#include "editor/EdLoop.h"

#include <cstring>

#include "console/Keys.h"
#include "console/Windows.h"
#include "datafile/RemRecord.h"
#include "datafile/RemSort.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "editor/EdScreens.h"
#include "editor/FieldEd.h"
#include "platform/Platform.h"
#include "platform/dos/DosFs.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"

// ---------------------------------------------------------------------------------------
// Flags, search position and texts
// ---------------------------------------------------------------------------------------

uint8_t SrchFlag = 0, ModifyFlag = 0, DelFlag = 0, SortFlag = 0, EvDateEntryFlag = 0,
        EventEntryFlag = 0;

int32_t SrchRec = 0;
int FirstSrchFlag = 1;
int FuncCom = 0;
int AddFunc = 0;
EdWaitHookFn EdWaitHook = nullptr;

const char BadDateMsg1[] = " Look over your date. It does not look correct.";
const char BadDateMsg2[] = " Press any key and then you can correct it.";
const char NoDateMsg1[] = " You need to enter the date of the event to be reminded about.";
const char NoDateMsg2[] = " Press any key and then you can enter it.";
const char NoEventMsg1[] = " You need to input the event you want to be reminded about.";
const char NoEventMsg2[] = " Press any key and then you can enter it.";
const char SaveFailMsg1[] = " Your note was not saved. The disk may be full or write-protected.";
const char DelFailMsg1[] = " Your note was not deleted. The disk may be full or write-protected.";
const char TryAgainMsg2[] = " Press any key and then you can try again.";
const char FileFullMsg1[] = " Your note was not saved: the data file holds all the 32767 it can.";
const char FileFullMsg2[] = " Delete some notes, quit, and start the editor again to add it.";

const char SortingMsg[] = "Please wait while I put your reminder notes in order ...\n";
const char ElimMsg[] = "Please wait while I eliminate the reminder notes you have deleted ...\n";
const char FinishedMsg[] = "Finished ...\n";
// A failed quit leaves TAVOK.DAT as the session left it: every note saved is in it, and a
// deleted one stays there marked, shown nowhere.
const char CleanFailMsg[] =
    "Your reminder notes could not be put in order; every note you saved is kept.\n";
const char ElimFailMsg[] =
    "The notes you deleted could not be cleared out; they stay hidden in TAVOK.DAT.\n";
const char TooLargeMsg[] =
    "TAVOK.DAT holds over 32767 records: left as it is, with every change you saved.\n";

// A message line shows whole in the 70 columns of the message window. A quit line, its line
// break not counted, must not fill a row of the 80-column screen: its last character would
// wrap onto the next row.
namespace {
template <size_t N>
constexpr bool FitsMsgLine(const char (&)[N]) {
  return N - 1 <= 70;
}
template <size_t N>
constexpr bool FitsQuitRow(const char (&)[N]) {
  return N - 2 < 80;
}
}  // namespace
static_assert(FitsMsgLine(BadDateMsg1) && FitsMsgLine(BadDateMsg2) && FitsMsgLine(NoDateMsg1) &&
              FitsMsgLine(NoDateMsg2) && FitsMsgLine(NoEventMsg1) && FitsMsgLine(NoEventMsg2) &&
              FitsMsgLine(SaveFailMsg1) && FitsMsgLine(DelFailMsg1) && FitsMsgLine(TryAgainMsg2) &&
              FitsMsgLine(FileFullMsg1) && FitsMsgLine(FileFullMsg2));
static_assert(FitsQuitRow(SortingMsg) && FitsQuitRow(ElimMsg) && FitsQuitRow(FinishedMsg) &&
              FitsQuitRow(CleanFailMsg) && FitsQuitRow(ElimFailMsg) && FitsQuitRow(TooLargeMsg));

namespace {

int16_t IErr = 0;  // results of the record store that the loop does not act upon
// A save or a delete that failed and has not been tried again with success yet: the main
// menu key that tries it again (F2 for a changed note, F3 for a delete), -1 for an added
// note (tried again only from its own entry menu), 0 for none. Lost once the user goes on
// to something else.
int PendingRetryKey = 0;
bool ChangeLost = false;
bool QuitFailed = false;  // the quit could not compact or sort the file
// The note that the search showed, as the file held it then: Modify and Delete go ahead
// only while the record still holds these bytes, so that they never land on a note that
// another run has put at that number since.
RemRecordInfo SrchRecAsRead;

enum EdState { StFreshData, StMainMenu, StEntryMenu, StEntryAction, StSrchStep, StQuit, StDone };

// ---------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------

// Bell, two lines in the message window, one key. The second byte of an extended key is
// eaten here so that it cannot reach the field editor that follows.
void ShowEdMsg(const char* Line1, const char* Line2) {
  OpenWin(2);
  plat::ClrTextWin();
  Beep();
  plat::MoveCursor(1, 1);
  plat::WriteText(Line1);
  plat::MoveCursor(1, 2);
  plat::WriteText(Line2);
  if (EdWaitHook != nullptr) EdWaitHook(EdWaitMsg);
  if (AnyKey() == 0) PlainKey();
}

// A write or a mark counts as done only once it is on the disk, under the data file's
// name (CommitRemWrite). A stream that failed is closed so that its error state and any
// unwritten bytes do not spoil the next try; the next operation opens the file afresh, and
// a try after a failed commit writes the record the first one went to.
// RetryKey: the main menu key that tries this change again should it fail (see
// PendingRetryKey).
bool CommitRemChange(int16_t Res, int RetryKey) {
  plat::KbdMarkBusy();  // keys pressed while a note is saved are type-ahead
  bool Safe = Res >= 1 && CommitRemWrite();
  if (!Safe) CloseRemFile();
  PendingRetryKey = Safe ? 0 : (RetryKey > 0 ? RetryKey : -1);
  return Safe;
}

// The user leaves a change that failed without trying it again: it is lost, and what the
// failed commit may have left in the file is put back, as the message said.
void SettleFailedChange() {
  if (PendingRetryKey != 0) TakeBackRemWrite();
  ChangeLost = ChangeLost || PendingRetryKey != 0;
  PendingRetryKey = 0;
}

// Only the values and their terminators are set: the bytes behind each terminator keep
// what the buffer held (the note last shown or saved, or zero bytes), as every writer of
// the data file leaves them.
void SetNewNoteDefaults() {
  const size_t DateLen = FieldLen(StrCur.CompDate, sizeof RemBuf.Date - 1);
  std::memcpy(RemBuf.Date, StrCur.CompDate, DateLen);
  RemBuf.Date[DateLen] = '\0';
  RemBuf.Event[0] = '\0';
  RemBuf.AdvanceNotice[0] = '7';
  RemBuf.AdvanceNotice[1] = '\0';
}

void DrawRemBufFields() {
  OpenWin(1);
  BlkLtGrey();
  DispEvent(DispEventBuf, RemBuf.Event, 2, 5);
  DispDate(DispDateBuf, RemBuf.Date, 2, 2);
  DispPrior(DispPriorBuf, RemBuf.AdvanceNotice, 2, 8);
  DispEveryYr(15, 2);
}

// ---------------------------------------------------------------------------------------
// States
// ---------------------------------------------------------------------------------------

EdState DoMainMenu() {
  DrawAddNotMsgWin(0, 1);
  DrawRetBkSpcEscMsg(0, 0);
  ModifyFlag = 0;
  if (EdWaitHook != nullptr) EdWaitHook(EdWaitMainMenu);
  // The menu pauses before it reads its key; the screen is shown at once, as the PC's
  // was, not only once that pause is over.
  plat::PresentNow();
  FuncCom = FuncKeyRdr(5);
  if (PendingRetryKey != 0 && FuncCom != PendingRetryKey) SettleFailedChange();
  switch (FuncCom) {
    case 5:
      return StQuit;
    case 1:
      EvDateEntryFlag = 0;
      EventEntryFlag = 0;
      // The searched note leaves the screen, so the search ends: Modify and Delete must
      // never act on a record the user cannot see.
      SrchFlag = 0;
      FirstSrchFlag = 1;
      DrawAddBasicWin();
      SetNewNoteDefaults();
      return StEntryMenu;
    case 2:
      if (SrchFlag == 0) return StMainMenu;
      ModifyFlag = 1;
      return StEntryMenu;
    case 3:
      if (SrchFlag == 0) return StMainMenu;
      if (!CommitRemChange(MarkRecForDeleteIfSame(SrchRec, SrchRecAsRead), 3)) {
        ShowEdMsg(DelFailMsg1, TryAgainMsg2);
        return StMainMenu;  // the note stays on the screen and in the search
      }
      DelFlag = 1;
      return StSrchStep;
    case 4:
      SrchFlag = 1;
      return StSrchStep;
    default:
      // ESC; once the keys have run out it is the way to the quit.
      return plat::KbdAtEnd() ? StQuit : StMainMenu;
  }
}

EdState DoEntryMenu() {
  DrawAddNotMsgWin(1, 1);
  DrawRetBkSpcEscMsg(0, 1);
  if (EdWaitHook != nullptr) EdWaitHook(EdWaitEntryMenu);
  plat::PresentNow();
  AddFunc = FuncKeyRdr(4);
  return StEntryAction;
}

EdState DoEntryAction() {
  DrawAddNotMsgWin(1, 0);
  DrawRetBkSpcEscMsg(1, 1);
  OpenWin(1);
  switch (AddFunc) {
    case 1:
      if (DateAddModify() == -1) return StMainMenu;
      if (ValidDateCk(RemBuf.Date) < 0) {
        ShowEdMsg(BadDateMsg1, BadDateMsg2);
        AddFunc = 1;
        return StEntryAction;
      }
      EvDateEntryFlag = 1;
      return StEntryMenu;
    case 2:
      if (EventAddModify() == -1) return StMainMenu;
      EventEntryFlag = 1;
      return StEntryMenu;
    case 3:
      if (PriorWarnAddModify() == -1) return StMainMenu;
      return StEntryMenu;
    case 4:
      std::memcpy(&RemWriteBuf, &RemBuf, sizeof RemWriteBuf);
      if (ModifyFlag == 1) {
        if (!CommitRemChange(WriteRemRecIfSame(SrchRec, SrchRecAsRead), 2)) {
          ShowEdMsg(SaveFailMsg1, TryAgainMsg2);
          return StEntryMenu;
        }
        std::memcpy(&SrchRecAsRead, &RemWriteBuf, sizeof SrchRecAsRead);
        // The data window is cleared next, so the changed note leaves the screen: Modify
        // and Delete wait for the next search step to show one, as after an Add. The next
        // step goes on from the changed note.
        SrchFlag = 0;
        return StFreshData;
      }
      if (EvDateEntryFlag == 0) {
        ShowEdMsg(NoDateMsg1, NoDateMsg2);
        AddFunc = 1;
        return StEntryAction;
      }
      if (EventEntryFlag == 0) {
        ShowEdMsg(NoEventMsg1, NoEventMsg2);
        AddFunc = 2;
        return StEntryAction;
      }
      if (int16_t Res = WriteRemRec(1, 1); !CommitRemChange(Res, 0)) {
        if (Res == RemFileFull)
          ShowEdMsg(FileFullMsg1, FileFullMsg2);
        else
          ShowEdMsg(SaveFailMsg1, TryAgainMsg2);
        return StEntryMenu;
      }
      SortFlag = 1;
      return StFreshData;
    default:
      // ESC: the note being added or changed is abandoned; nothing is written.
      return StMainMenu;
  }
}

EdState DoSrchStep() {
  // The count is taken once a step: nothing else changes the file while the step walks
  // past deleted records, and a recount for each of them would make a step over a long run
  // of deleted notes read the whole file again and again. A record that cannot be read is
  // passed over like a deleted one, and a step that finds nothing readable in a whole
  // round ends the search rather than going round for ever.
  IErr = UpDateNumRemRecs();
  bool Found = false;
  if (NoticeFile.NumActiveRecs > 0) {
    for (int32_t Tries = 0; Tries <= NoticeFile.NumRecs && !Found; ++Tries) {
      if (FirstSrchFlag == 1) {
        FirstSrchFlag = 0;
        SrchRec = FindSrchStart();
      } else {
        SrchRec = SrchRec + 1;
      }
      if (SrchRec >= NoticeFile.NumRecs) SrchRec = 0;
      Found = ReadRemRec(SrchRec) >= 1 && !RecIsDeleted(RemReadBuf);
    }
  }
  if (!Found) {
    // No active note: the search ends silently, and the fields last shown stay.
    FirstSrchFlag = 1;
    ModifyFlag = 0;
    SrchFlag = 0;
    return StMainMenu;
  }
  std::memcpy(&RemBuf, &RemReadBuf, sizeof RemBuf);
  std::memcpy(&SrchRecAsRead, &RemReadBuf, sizeof SrchRecAsRead);
  DrawRemBufFields();
  return StMainMenu;
}

void DoQuit() {
  SettleFailedChange();
  OpenWin(3);
  plat::SetTextBg(Black);
  plat::ClrTextWin();
  CloseRemFile();

  const char* FailMsg = nullptr;
  if (SortFlag == 1) plat::StdPrintf("%s", SortingMsg);
  if (DelFlag == 1 || SortFlag == 1) {
    if (DelFlag == 1 && SortFlag != 1) plat::StdPrintf("%s", ElimMsg);
    plat::StdFlush();
    plat::PresentNow();
    // After an addition the compaction and the sort are one pass over the file.
    int16_t Res = SortFlag == 1 ? CleanUpSortRemFile() : CleanUpRemFile();
    if (Res == RemTooLarge)
      FailMsg = TooLargeMsg;
    else if (Res < 0)
      FailMsg = SortFlag == 1 ? CleanFailMsg : ElimFailMsg;
  }
  if (SortFlag == 1 && FailMsg == nullptr) plat::StdPrintf("%s", FinishedMsg);
  QuitFailed = FailMsg != nullptr;
  CloseRemFile();

  plat::SetCursorShape(plat::CurNormal);
  RestoreNormVideo();
  // Written after the screen is cleared so that it is still there when the program ends.
  if (FailMsg != nullptr) plat::StdPrintf("%s", FailMsg);
  plat::StdFlush();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------

// Browsing starts at the first active note, in file order, whose month and day come after
// today's; the year plays no part. NumRecs when there is none: the step then wraps to 0.
int32_t FindSrchStart() {
  int32_t CurDayMoVal = ConvDayMoToLong(StrCur.CompDate);
  for (int32_t RecNum = 0; RecNum < NoticeFile.NumRecs; ++RecNum) {
    if (ReadRemRecSeq(RecNum) < 1) continue;
    if (!RecIsDeleted(RemReadBuf) && ConvDayMoToLong(RemReadBuf.Date) > CurDayMoVal) return RecNum;
  }
  return NoticeFile.NumRecs;
}

void RunEditor() {
  InitWinDim();
  DrawBorder();
  DrawTitleWin();
  EdState State = StFreshData;
  while (State != StDone) {
    switch (State) {
      case StFreshData:
        DrawAddBasicWin();
        State = StMainMenu;
        break;
      case StMainMenu:
        State = DoMainMenu();
        break;
      case StEntryMenu:
        State = DoEntryMenu();
        break;
      case StEntryAction:
        State = DoEntryAction();
        break;
      case StSrchStep:
        State = DoSrchStep();
        break;
      case StQuit:
        DoQuit();
        State = StDone;
        break;
      case StDone:
        break;
    }
  }
}

bool EdChangeLost() { return ChangeLost; }

bool EdQuitFailed() { return QuitFailed; }

void ResetEditorGlobals() {
  SrchFlag = ModifyFlag = DelFlag = SortFlag = EvDateEntryFlag = EventEntryFlag = 0;
  SrchRec = 0;
  FirstSrchFlag = 1;
  FuncCom = 0;
  AddFunc = 0;
  IErr = 0;
  PendingRetryKey = 0;
  ChangeLost = false;
  QuitFailed = false;
  std::memset(&SrchRecAsRead, 0, sizeof SrchRecAsRead);
  EdWaitHook = nullptr;
}
