// The entry of TAVOK: keeps the command line, refuses an implausible system date, checks
// the command line, builds the data-file path and runs one mode.
#include "startup/StartUp.h"

#include <cstring>
#include <string>

#include "check/CkRem.h"
#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "editor/EdLoop.h"
#include "platform/Platform.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/DosPreflight.h"
#include "platform/dos/HostMessage.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"

char Testargv[3][15];

namespace {

constexpr size_t ArgSlotLen = sizeof Testargv[0] - 1;  // 14 characters

const char StartUpProblemMsg[] =
    "\n\n      There Appears to be a Tickwell Start Up Problem\n"
    " Installation should be performed with distribution disk in either\n"
    " drive A (or drive B).\n"
    " Type A:TAVSETUP (or B:TAVSETUP) to install.\n";

const char NoDatabaseMsg[] =
    "\n\n        Tickwell Warning\n"
    " You must first create a database of events that you wish to be\n"
    " reminded about before you attempt to check on a possible\n"
    " upcoming event.\n";

void StdText(const char* Text) { plat::StdWrite(Text, std::strlen(Text)); }

// Refusals of a second writer, worded for a user with several terminals open.
const char NotesBusyMsg[] =
    "\n\n        Tickwell Warning\n"
    " Your reminder notes in %s are open in another editor.\n"
    " Close the other editor and then try again.\n";
const char NoLockMsg[] =
    "\n\n        Tickwell Warning\n"
    " Your reminder notes in %s cannot be locked for editing.\n"
    " Make sure that the folder exists and that you may read it, then try again.\n";

// Appends at most MaxAdd characters of Src to the text in Dest (of DestSize bytes).
void AppendBounded(char* Dest, size_t DestSize, const char* Src, size_t MaxAdd) {
  size_t Have = strnlen(Dest, DestSize - 1);
  size_t Room = DestSize - 1 - Have;
  size_t Add = strnlen(Src, MaxAdd < Room ? MaxAdd : Room);
  std::memcpy(Dest + Have, Src, Add);
  Dest[Have + Add] = '\0';
}

// Every refusal after the screen was taken in hand: the message stays where it is, only
// the cursor comes back.
[[noreturn]] void EndRefused() {
  plat::SetCursorShape(plat::CurNormal);
  plat::DosExit(99);
}

// The editor changes the notes for its whole session, so it holds the data file's lock from
// before anything is written until the program ends. When the lock is taken elsewhere (an
// editor in another terminal) or cannot be taken at all, nothing is written and the
// refusal stays on the screen as start-up refusals do.
int LockNotesForEditor() {
  int LockId = plat::LockDataWithin(DatPath, 500);
  if (LockId >= 0) return LockId;
  const char* Folder = ProgPath[0] != '\0' ? ProgPath : "this folder";
  plat::StdPrintf(LockId == plat::LOCK_BUSY ? NotesBusyMsg : NoLockMsg, Folder);
  plat::StdFlush();
  EndRefused();
}

}  // namespace

void ResetStartUpGlobals() { std::memset(Testargv, 0, sizeof Testargv); }

// ---------------------------------------------------------------------------------------
// StartUp: 1 for the check (keyword CK, a data file of at least 20 bytes), 2 for the
// editor (keyword ADDDEL), -1 for anything else.
// ---------------------------------------------------------------------------------------
int16_t StartUp(int ArgCnt, const char* Agv1Ptr, const char* Agv2Ptr) {
  int16_t IProgFunc = -1;

  EquipCk();
  plat::SetCursorShape(plat::CurHidden);

  if (ArgCnt != 3) {
    StdText(StartUpProblemMsg);
    return -1;
  }
  // An argument that does not fit its slot is refused rather than cut: a cut directory
  // would quietly name another folder.
  if (strnlen(Agv1Ptr, ArgSlotLen + 1) > ArgSlotLen ||
      strnlen(Agv2Ptr, ArgSlotLen + 1) > ArgSlotLen) {
    StdText(StartUpProblemMsg);
    return -1;
  }

  ProgPath[0] = '\0';
  AppendBounded(ProgPath, sizeof ProgPath, Agv2Ptr, 29);
  DatPath[0] = '\0';
  AppendBounded(DatPath, sizeof DatPath, ProgPath, 29);
  AppendBounded(DatPath, sizeof DatPath, DatabaseName, 29);

  if (std::strncmp(Agv1Ptr, "CK", 2) == 0) {
    IProgFunc = 1;
    if (plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL) != 0 ||
        FileFndStruct.ff_fsize < 20) {
      // A FIFO or a device at the name is no database either; the host says what it is.
      plat::DosSayNotAFile(DatPath);
      StdText(NoDatabaseMsg);
      return -1;
    }
  }
  if (std::strncmp(Agv1Ptr, "ADDDEL", 6) == 0) IProgFunc = 2;
  return IProgFunc;
}

// ---------------------------------------------------------------------------------------
// The program: the date first (even before the command line is looked at), then start-up,
// then one mode.
// ---------------------------------------------------------------------------------------
int TavokMain(int argc, char** argv) {
  // Slots keep at most 14 characters; an argument longer than that goes to StartUp as it
  // stands so that StartUp refuses it.
  const char* Agv[3] = {"", Testargv[1], Testargv[2]};
  for (int Slot = 1; Slot <= 2; ++Slot) {
    Testargv[Slot][0] = '\0';
    if (Slot >= argc || argv[Slot] == nullptr) continue;
    size_t Len = strnlen(argv[Slot], ArgSlotLen + 1);
    if (Len > ArgSlotLen) {
      Agv[Slot] = argv[Slot];
      Len = ArgSlotLen;
    }
    std::memcpy(Testargv[Slot], argv[Slot], Len);
    Testargv[Slot][Len] = '\0';
  }

  if (GetASCDate() < 0) EndRefused();

  int16_t IProgFunc = StartUp(argc, Agv[1], Agv[2]);
  if (IProgFunc < 1) EndRefused();

  if (IProgFunc == 1) {
    StdText("Checking for reminder notices ...\n");
    CkReminders();
    OpenWin(3);
    plat::SetTextBg(Black);
    plat::ClrTextWin();
    plat::SetCursorShape(plat::CurNormal);
    RestoreNormVideo();
    // Notes not read or not marked must not end as a check that did its work.
    return CkFailed() ? 99 : 0;
  }

  int LockId = LockNotesForEditor();
  CkRemFileBound();  // said before the screen takes the terminal
  RunEditor();
  plat::UnlockData(LockId);
  if (!EdChangeLost()) return EdQuitFailed() ? 99 : 0;  // a failed quit has said so
  // The screen said so at the time; a script that fed the keys learns it here.
  plat::HostMessage(std::string("a change to the notes in ") + DatPath + " (" +
                    plat::DosHostPath(DatPath) + ") could not be saved");
  return 99;
}
