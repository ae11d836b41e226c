// TAVSETUP: finds the hard disks, lets the user choose one, tests its free space, and puts
// the reminder program, its data file and the boot and command files in place.
//
// Nothing is written before the drive is settled and everything the installation needs has
// been found in order: the distribution files in the current folder, C:\ and the boot file
// writable, the program folder possible, the login script writable, and room on the drives
// for every file the run will write. From then on every step is checked: a step that fails
// is named on the screen, what the steps before it wrote is taken back, and the run ends
// with 99, so a failed installation leaves the drives as it found them. The last step puts
// the check in the login script, which is this host's start-up.
#include "installer/Install.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/Keys.h"
#include "console/StrHelp.h"
#include "host/LoginHook.h"
#include "installer/BootFiles.h"
#include "installer/DriveRoom.h"
#include "installer/TakeBack.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/DosPreflight.h"
#include "platform/dos/FixedText.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"
#include "shell/CmdInterp.h"

plat::dfree FreeDskSpcStruct;

namespace {

plat::ffblk FileFndStruct;

constexpr int16_t MaxListDrvs = 7;  // C: to I: fit the letter list
constexpr int32_t MinFreeBytes = 110000;
constexpr int ExitFailed = 99;

int (*FaultHook)(InstallStep Step) = nullptr;

// A writing step begins: true when it is to fail (a test's fault), errno then set. Else
// errno is cleared, so that after the step it tells whether the drive ran out of room.
bool Failed(InstallStep Step) {
  const int Err = FaultHook != nullptr ? FaultHook(Step) : 0;
  errno = Err;
  return Err != 0;
}

// A failed query leaves FreeDskSpcStruct as it was.
uint16_t QueryFreeSpace(uint16_t DrvNum) {
  plat::dfree Answer;
  if (plat::GetDiskFree(DrvNum, Answer) != 0) return 1;
  FreeDskSpcStruct = Answer;
  return 0;
}

int StopNoKeys() {
  plat::StdPrintf("\nNo more keys to read: nothing was installed.\n");
  return ExitFailed;
}

int StopFailed(const char* What) {
  plat::StdPrintf("\nInstallation failed: %s.\n", What);
  return ExitFailed;
}

int StopShortOfRoom(char Drive, uint64_t Free) {
  plat::StdPrintf("\nDrive %c does not have enough free space. It only has %li.", Drive,
                  static_cast<long>(Free > INT32_MAX ? INT32_MAX : Free));
  plat::StdPrintf("\nYou need to free up some space on it then re-install.");
  return ExitFailed;
}

// Before the first write: every file the run may put another in place of is kept, so that
// a step that fails can put it back. nullptr, or the file that cannot be kept.
const char* KeepAll(TakeBack& Undo, const char* Path, char* Why, size_t Room) {
  std::vector<std::string> Names = {"C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.REM", "C:\\REMCK.BAT",
                                    "C:\\REMADD.BAT"};
  for (const std::string& Program : plat::FindAll("TAVO*.EXE"))
    Names.push_back(std::string(Path) + "\\" + Program);
  for (const std::string& Name : Names) {
    if (Undo.Keep(Name.c_str())) continue;
    snprintf(Why, Room, "%s cannot be read", Name.c_str());
    return Why;
  }
  return nullptr;
}

// A step failed once the disk was being written: what the run wrote is taken back, and the
// failure is told as one before any write; a drive that ran out of room as the free-space
// test tells it. Drive is the drive the step wrote on (0 for none). Only when the boot file
// could not be put back must the user know that it names the new folder.
int StopTakingBack(TakeBack& Undo, const char* What, const char* Path, char Drive,
                   InstallStep Step) {
  const bool NoRoom = Drive != 0 && (errno == ENOSPC || errno == EDQUOT);
  const std::vector<std::string> Left = Undo.Undo();
  DriveRoom Room;
  if (NoRoom && RoomOf(Drive, Room))
    StopShortOfRoom(Drive, Room.Free);
  else
    StopFailed(What);
  bool BootLeft = false;
  for (const std::string& Name : Left) BootLeft = BootLeft || Name == "C:\\AUTOEXEC.BAT";
  if (!BootLeft || Step == StepBootFile) return ExitFailed;
  if (NoRoom) plat::StdPrintf("\n");
  if (BootFileHadFormer())
    plat::StdPrintf(
        "C:\\AUTOEXEC.BAT already checks reminders in %s; the former one is "
        "C:\\AUTOEXEC.REM.\n",
        Path);
  else
    plat::StdPrintf(
        "C:\\AUTOEXEC.BAT, made by this installation, already checks reminders "
        "in %s.\n",
        Path);
  return ExitFailed;
}

// The starting notes go in only where there are none, and under the data file's lock: an
// editor open on the folder in another terminal may be about to make its own file there.
enum class NotesStep { Done, CopyFailed, Busy, NoLock };

NotesStep PutStartingNotes(const char* Folder, TakeBack& Undo) {
  char DatFile[25];
  snprintf(DatFile, sizeof DatFile, "%s\\TAVOK.DAT", Folder);
  plat::ffblk Found;
  if (plat::FindFirst(DatFile, Found, plat::FA_NORMAL) == 0) return NotesStep::Done;
  int LockId = plat::TryLockData(DatFile);
  if (LockId < 0) return LockId == plat::LOCK_BUSY ? NotesStep::Busy : NotesStep::NoLock;
  NotesStep Step = NotesStep::Done;
  if (plat::FindFirst(DatFile, Found, plat::FA_NORMAL) != 0) {
    char ComBuf[25];
    snprintf(ComBuf, sizeof ComBuf, "copy TAVOK.DAT %s", Folder);
    if (shell::RunCommand(ComBuf) != 0 || plat::FindFirst(DatFile, Found, plat::FA_NORMAL) != 0)
      Step = NotesStep::CopyFailed;
    else
      Undo.Added(DatFile, true);
  }
  plat::UnlockData(LockId);
  return Step;
}

// A file the installation reads or puts a file in place of, when it is something that is
// never read or replaced (a FIFO, a device, a folder, a link to nowhere): its line.
const char* UnfitFile(const char* DosPath, char* Why, size_t Room) {
  const char* Kind = plat::DosUnfitKind(DosPath);
  if (Kind == nullptr) return nullptr;
  snprintf(Why, Room, "%s is %s, not a regular file", DosPath, Kind);
  return Why;
}

// A boot or command file past the bound is left as it is: never copied to the backup, nor
// read and written again with the check in it. Its line, said on standard error too.
const char* PastBoundFile(char* Why, size_t Room) {
  static_assert(plat::MaxFixedTextBytes == 1 << 20, "the line names the bound");
  for (const char* Name :
       {"C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.REM", "C:\\REMCK.BAT", "C:\\REMADD.BAT"}) {
    const int64_t Size = plat::DosSizePastBound(Name);
    if (Size < 0) continue;
    plat::DosSayPastBound(Name, Size);
    snprintf(Why, Room, "%s is %lld bytes, more than the 1 MB a boot or command file may hold",
             Name, static_cast<long long>(Size));
    return Why;
  }
  return nullptr;
}

// Every distribution file the copies read can be read: a copy that fails comes after the
// boot file has been written.
const char* UnreadableSource(const char* Name, char* Why, size_t Room) {
  if (const char* What = UnfitFile(Name, Why, Room)) return What;
  if (plat::DosCanRead(Name)) return nullptr;
  snprintf(Why, Room, "%s in the current folder cannot be read", Name);
  return Why;
}

// Everything the writing steps need, asked before the first of them: nullptr when all is
// there, else what is missing, for the failure line.
const char* WhatStopsInstall(const char* Path, char* Why, size_t Room) {
  plat::ffblk Found;
  char DatPath[25];
  snprintf(DatPath, sizeof DatPath, "%s\\TAVOK.DAT", Path);
  bool NeedDat = plat::FindFirst(DatPath, Found, plat::FA_NORMAL) != 0;
  if (const char* What = UnfitFile("TAVOK.EXE", Why, Room)) return What;
  if (NeedDat)
    if (const char* What = UnfitFile("TAVOK.DAT", Why, Room)) return What;
  if (plat::FindFirst("TAVOK.EXE", Found, plat::FA_NORMAL) != 0 ||
      (NeedDat && plat::FindFirst("TAVOK.DAT", Found, plat::FA_NORMAL) != 0))
    return "TAVOK.EXE and TAVOK.DAT are not in the current folder; start TAVSETUP.EXE in "
           "the distribution folder";
  if (NeedDat)
    if (const char* What = UnreadableSource("TAVOK.DAT", Why, Room)) return What;
  // The programs are read, and put in place of the files of their names in the folder.
  for (const std::string& Program : plat::FindAll("TAVO*.EXE")) {
    if (const char* What = UnreadableSource(Program.c_str(), Why, Room)) return What;
    const std::string Target = std::string(Path) + "\\" + Program;
    if (const char* What = UnfitFile(Target.c_str(), Why, Room)) return What;
  }
  // The files of fixed names that the steps put new files in place of.
  for (const char* Target : {"C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.REM", "C:\\REMCK.BAT",
                             "C:\\REMADD.BAT", static_cast<const char*>(DatPath)})
    if (const char* What = UnfitFile(Target, Why, Room)) return What;
  if (const char* What = PastBoundFile(Why, Room)) return What;
  if (!plat::DosCanWrite("C:\\")) return "C:\\ cannot be written";
  if (plat::FindFirst("C:\\AUTOEXEC.BAT", Found, plat::FA_NORMAL) == 0 &&
      !plat::DosCanWrite("C:\\AUTOEXEC.BAT"))
    return "the boot file C:\\AUTOEXEC.BAT cannot be written";
  if (plat::FindFirst(Path, Found, plat::FA_DIREC) == 0) {
    if ((Found.ff_attrib & plat::FA_DIREC) == 0) {
      snprintf(Why, Room, "%s is not a directory", Path);
      return Why;
    }
    if (!plat::DosCanWrite(Path)) {
      snprintf(Why, Room, "%s cannot be written", Path);
      return Why;
    }
  } else if (!plat::DosCanWrite(Path)) {
    snprintf(Why, Room, "the directory %s could not be made", Path);
    return Why;
  }
  host::LoginHookInfo Hook;
  if (host::LoginHookCanDo(Hook) != 0) {
    snprintf(Why, Room, "the login check cannot be added: %s", Hook.Why);
    return Why;
  }
  return nullptr;
}

}  // namespace

void ResetInstall() {
  FreeDskSpcStruct = plat::dfree{};
  FileFndStruct = plat::ffblk{};
  FaultHook = nullptr;
}

void SetInstallFaultHook(int (*Hook)(InstallStep Step)) { FaultHook = Hook; }

// =======================================================================================
// GetDrvLtr: wait for a letter of the list
// =======================================================================================

void GetDrvLtr(const char* DrvLtrStrPtr, char* DrvLtr) {
  int16_t Len = static_cast<int16_t>(strlen(DrvLtrStrPtr));
  DrvLtr[0] = '\0';
  while (DrvLtr[0] == '\0') {
    unsigned char Cmd = plat::ReadKeyByte();
    if (plat::KbdAtEnd()) return;  // no letter can come any more: DrvLtr stays empty
    if (Cmd > 96) Cmd = static_cast<unsigned char>(Cmd - 32);
    for (int16_t Cnt = 0; Cnt < Len; ++Cnt) {
      if (static_cast<unsigned char>(DrvLtrStrPtr[Cnt]) == Cmd) {
        if (Cmd != ' ') StrCatChar(DrvLtr, Cmd);
        break;
      }
    }
  }
}

// =======================================================================================
// The installation, top to bottom
// =======================================================================================

// NOLINTNEXTLINE(readability-function-cognitive-complexity): the installation top to bottom
int InstallMain() {
  uint16_t DrvNum;
  uint16_t IFlag;
  int32_t DrvFSpc;
  int Ans;
  int16_t Cnt;
  char DrvLtr;
  const char Spc = ' ';
  char DrvLtrStr[15];
  char DrvLtr2[10];
  unsigned char CFlag = 0;
  char ComBuf[25];
  char ComBuf2[25];
  int16_t NumDrvs = 0;

  plat::SetTextWin(1, 1, plat::ScrCols, plat::ScrRows);
  plat::ClrTextWin();
  plat::StdPrintf("     Tickwell  Installation\n\n");
  plat::StdPrintf("Please wait a moment while we check out your PC ...\n\n");

  // Hard disks are C: upwards, up to the first drive that does not answer.
  for (DrvNum = 3; DrvNum <= 26; ++DrvNum) {
    IFlag = QueryFreeSpace(DrvNum);
    if (IFlag != 0) break;
    ++NumDrvs;
  }
  if (NumDrvs == 0) {
    plat::StdPrintf("No hard disk was found to install on.\n");
    return ExitFailed;
  }
  if (NumDrvs > MaxListDrvs) NumDrvs = MaxListDrvs;

  DrvLtr2[0] = '\0';
  if (NumDrvs == 1) {
    CFlag = 1;
    StrCatChar(DrvLtr2, 'C');
  }

  for (;;) {
    if (CFlag == 0) {
      do {
        plat::StdPrintf("\nWhich drive do you wish to install on?");
        DrvLtrStr[0] = '\0';
        DrvLtr = 'C';
        for (Cnt = 0; Cnt < NumDrvs; ++Cnt) {
          StrCatChar(DrvLtrStr, static_cast<unsigned char>(DrvLtr));
          StrCatChar(DrvLtrStr, static_cast<unsigned char>(Spc));
          ++DrvLtr;
        }
        plat::StdPrintf(" %s \n", DrvLtrStr);
        GetDrvLtr(DrvLtrStr, DrvLtr2);
        if (plat::KbdAtEnd()) return StopNoKeys();
        plat::StdPrintf("You have selected to install on Drive %s. Is this selection\n", DrvLtr2);
        plat::StdPrintf("correct (Y or N) ?");
        Ans = YesNo();
        if (plat::KbdAtEnd()) return StopNoKeys();
        plat::StdPrintf(" %c\n", Ans);
      } while (Ans != 'Y');
    }

    DrvNum = static_cast<uint16_t>(DrvLtr2[0] - 64);
    QueryFreeSpace(DrvNum);
    DrvFSpc = static_cast<int32_t>(
        static_cast<uint32_t>(FreeDskSpcStruct.df_avail) *
        (static_cast<uint32_t>(FreeDskSpcStruct.df_sclus) * FreeDskSpcStruct.df_bsec));
    if (DrvFSpc >= MinFreeBytes) break;

    plat::StdPrintf("\nDrive %s does not have enough free space. It only has %li.", DrvLtr2,
                    static_cast<long>(DrvFSpc));
    if (CFlag == 1) {
      plat::StdPrintf("\nYou need to free up some space on it then re-install.");
      return ExitFailed;
    }
    plat::StdPrintf("\nDo you wish to select another (Y or N)?");
    Ans = YesNo();
    if (plat::KbdAtEnd()) return StopNoKeys();
    plat::StdPrintf(" %c\n", Ans);
    if (Ans != 'Y') break;  // the user installs on this drive all the same
  }

  snprintf(DrvLtr2 + 1, sizeof DrvLtr2 - 1, "%s", ":\\TAVO");
  char Why[400];
  if (const char* What = WhatStopsInstall(DrvLtr2, Why, sizeof Why)) return StopFailed(What);

  uint64_t Free = 0;
  if (char Short = DriveShortOfRoom(DrvLtr2, FreeDskSpcStruct, Free))
    return StopShortOfRoom(Short, Free);
  TakeBack Undo;
  if (const char* What = KeepAll(Undo, DrvLtr2, Why, sizeof Why)) return StopFailed(What);

  // From here on the disk is written.

  if (Failed(StepBootFile) || BootFileStep(DrvLtr2) != 0)
    return StopTakingBack(Undo, "the boot file C:\\AUTOEXEC.BAT could not be updated", DrvLtr2, 'C',
                          StepBootFile);

  char What[400];
  bool Ok = !Failed(StepFolder);
  if (Ok && plat::FindFirst(DrvLtr2, FileFndStruct, plat::FA_DIREC) != 0) {
    if (plat::DosMkdir(DrvLtr2) == 0) Undo.MadeFolder(DrvLtr2);
    Ok = plat::FindFirst(DrvLtr2, FileFndStruct, plat::FA_DIREC) == 0;
  }
  if (!Ok) {
    snprintf(What, sizeof What, "the directory %s could not be made", DrvLtr2);
    return StopTakingBack(Undo, What, DrvLtr2, DrvLtr2[0], StepFolder);
  }
  // A file of that name counts as existing, but the copies below would land on it.
  if ((FileFndStruct.ff_attrib & plat::FA_DIREC) == 0) {
    snprintf(What, sizeof What, "%s is not a directory", DrvLtr2);
    return StopTakingBack(Undo, What, DrvLtr2, 0, StepFolder);
  }

  if (Failed(StepComFiles) || MkRemBat(DrvLtr2) != 1)
    return StopTakingBack(Undo,
                          "the command files C:\\REMCK.BAT and C:\\REMADD.BAT could not be written",
                          DrvLtr2, 'C', StepComFiles);

  snprintf(ComBuf, sizeof ComBuf, "copy TAVO*.EXE %s", DrvLtr2);
  int CopyRes = Failed(StepPrograms) ? -1 : shell::RunCommand(ComBuf);
  snprintf(ComBuf2, sizeof ComBuf2, "%s\\TAVOK.EXE", DrvLtr2);
  if (CopyRes != 0 || plat::FindFirst(ComBuf2, FileFndStruct, plat::FA_NORMAL) != 0) {
    snprintf(What, sizeof What, "the program files could not be copied to %s", DrvLtr2);
    return StopTakingBack(Undo, What, DrvLtr2, DrvLtr2[0], StepPrograms);
  }

  NotesStep Notes = Failed(StepNotes) ? NotesStep::CopyFailed : PutStartingNotes(DrvLtr2, Undo);
  if (Notes != NotesStep::Done) {
    if (Notes == NotesStep::Busy)
      snprintf(What, sizeof What,
               "the reminder notes in %s are open in the editor; close it and install again",
               DrvLtr2);
    else if (Notes == NotesStep::NoLock)
      snprintf(What, sizeof What,
               "the reminder notes in %s could not be locked for writing; install again", DrvLtr2);
    else
      snprintf(What, sizeof What, "the reminder file could not be copied to %s", DrvLtr2);
    return StopTakingBack(Undo, What, DrvLtr2, DrvLtr2[0], StepNotes);
  }

  // The boot file runs at this host's start-up only through the login script.
  host::LoginHookInfo Hook;
  if (Failed(StepLogin)) snprintf(Hook.Why, sizeof Hook.Why, "%s", strerror(errno));
  if (Hook.Why[0] != '\0' || host::LoginHookOn(Hook) != 0) {
    snprintf(What, sizeof What, "the login check could not be added: %s", Hook.Why);
    return StopTakingBack(Undo, What, DrvLtr2, 0, StepLogin);
  }
  Undo.Forget();

  plat::StdPrintf("Success. The installation is complete....\n");
  plat::StdPrintf("You can type C:\\REMADD to look over the reminder file or.\n");
  plat::StdPrintf("you can type C:\\REMCK to manually check for a reminder.\n");
  plat::StdPrintf("Each time you start up your PC, the reminders will be checked\n");
  plat::StdPrintf("automatically.\n\n");
  plat::StdPrintf(
      "The check runs from %s at every login; to take it out: tickwell login off "
      "(or tickwell-cmd --login off).\n",
      Hook.Script);
  return 0;
}
