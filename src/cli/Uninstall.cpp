// uninstall: takes out what the installation added (the login hook, the command files,
// the program, and the check's lines in the boot file) and keeps the notes.
//
// A boot file that held nothing but the check goes too, when the installation made it:
// there is no C:\AUTOEXEC.REM (the installer keeps the former file there whenever there
// was one), or that copy itself holds only the check (a second installation copied the
// file the first had made). Such a copy goes as well. A file the user had, empty or not,
// stays.
//
// The steps that can fail come first and nothing is changed until they have worked: the
// new boot file is made whole beside the old one and the folders are shown writable before
// the login hook goes; a boot file that then cannot be replaced gets the hook back.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/BootBlock.h"
#include "cli/Cli.h"
#include "cli/Login.h"
#include "cli/Subcommands.h"
#include "cli/WholeFiles.h"
#include "host/CheckedDay.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/FixedText.h"

namespace cli {

namespace {

const char BootName[] = "C:\\AUTOEXEC.BAT";
const char BootBackName[] = "C:\\AUTOEXEC.REM";

// Files can be removed from the folder of DosPath: a file of our own is made and removed.
bool FolderWritable(const std::string& DosPath) {
  std::string Tmp;
  FILE* Probe = plat::DosCreateTemp(DosPath.c_str(), "wb", Tmp);
  if (Probe == nullptr) return false;
  std::fclose(Probe);
  return plat::DosRemove(Tmp.c_str()) == 0;
}

// The file holds nothing but check blocks for CheckLine (at least one).
bool OnlyTheCheck(const std::string& DosPath, const std::string& CheckLine) {
  std::string Bytes;
  if (!ReadDosFile(DosPath, Bytes)) return false;
  int Dropped = 0;
  return DropCheckBlock(Bytes, CheckLine, Dropped).empty() && Dropped > 0;
}

}  // namespace

const CommandDef UninstallDef = {"uninstall",
                                 "",
                                 "take the installation out again; the notes are kept",
                                 "tickwell uninstall",
                                 {},
                                 Fill::None,
                                 nullptr,
                                 CmdUninstall};

// NOLINTNEXTLINE(readability-function-cognitive-complexity): each step refuses before any change
int CmdUninstall(const Words& Args) {
  if (int Rc = NoOperands(UninstallDef, Args); Rc >= 0) return Rc;
  Installation Inst;
  const Found State = FindInstallation(Inst);
  if (State == Found::NotInstalled) {
    Say("Tickwell is not installed (there is no C:\\REMCK.BAT or C:\\REMADD.BAT): nothing "
        "to take out.\n");
    return ExitOk;
  }
  if (State == Found::Unreadable) {
    Complain("C:\\REMCK.BAT and C:\\REMADD.BAT name no program folder; nothing was changed");
    return ExitFailed;
  }
  // Without its drive the program and the notes are out of reach: taking out the rest
  // would leave them behind, told as gone.
  if (!DriveAnswers(Inst)) {
    Complain(DriveMissingText(Inst) + ". Nothing was changed");
    return ExitFailed;
  }
  // A command file past the bound is none the installation wrote: it stays, and so does
  // the rest.
  for (const char* Name : {"C:\\REMCK.BAT", "C:\\REMADD.BAT"}) {
    const int64_t Size = plat::DosSizePastBound(Name);
    if (Size < 0) continue;
    plat::DosSayPastBound(Name, Size);
    Complain(std::string(Name) + " is too large to be the installation's; nothing was changed");
    return ExitFailed;
  }
  const std::string Dir = Inst.ProgDir;
  const std::string Program = Dir + "TAVOK.EXE";

  // The boot file without the check, ready beside the old one (or beside the file it links
  // to).
  plat::FileReplacement Staged;
  bool HaveStaged = false;
  int Dropped = 0;
  const bool MadeCopy =
      DosFileExists(BootBackName) && OnlyTheCheck(BootBackName, CheckLineFor(Dir));
  const bool MadeBoot = !DosFileExists(BootBackName) || MadeCopy;
  bool BootGoes = false;
  if (DosFileExists(BootName)) {
    std::string Boot;
    if (!ReadDosFile(BootName, Boot)) {
      Complain("cannot read " + BothPaths(BootName) + "; nothing was changed");
      return ExitFailed;
    }
    const std::string NewBoot = DropCheckBlock(Boot, CheckLineFor(Dir), Dropped);
    BootGoes = Dropped > 0 && NewBoot.empty() && MadeBoot;
    if (Dropped > 0 && !BootGoes) {
      HaveStaged =
          Staged.Begin(BootName) &&
          std::fwrite(NewBoot.data(), 1, NewBoot.size(), Staged.Stream()) == NewBoot.size() &&
          Staged.Commit();
      if (!HaveStaged && !Staged.Refusal().empty()) {
        Complain(BothPaths(BootName) + " " + Staged.Refusal() + "; nothing was changed");
        return ExitFailed;
      }
      if (!HaveStaged) {
        Complain("cannot write beside " + BothPaths(BootName) + "; nothing was changed");
        return ExitFailed;
      }
    }
  }
  auto GiveUp = [&](const std::string& Why) {
    Staged.Abandon();
    Complain(Why);
    return ExitFailed;
  };
  if (!FolderWritable("C:\\REMCK.BAT") || (DosFileExists(Program) && !FolderWritable(Program)))
    return GiveUp("files cannot be removed from C:\\ or " + Dir + "; nothing was changed");

  std::fflush(nullptr);
  if (RunLogin("off") != ExitOk)
    return GiveUp(
        "the login check could not be taken out (tickwell login off); nothing "
        "else was changed");

  // The staged file's folder is synced by its rename; a removal's by the sync below. A
  // boot file in place whose folder could not be synced has been said, and the rest goes
  // on: the run still ends in failure.
  const bool Replaced = !HaveStaged || Staged.PutInPlace() || Staged.InPlace();
  const bool Unsynced = HaveStaged && Staged.InPlace();
  if (!Replaced || (BootGoes && plat::DosRemove(BootName) != 0)) {
    const bool Back = RunLogin("on") == ExitOk;
    return GiveUp("cannot replace " + BothPaths(BootName) + "; it is as it was" +
                  (Back ? ", and so is the login check" : ", but the login check is out"));
  }
  if (BootGoes) plat::SyncFolderOf(BootName);

  std::vector<std::string> Goes = {"C:\\REMCK.BAT", "C:\\REMADD.BAT", Program,
                                   host::CheckedDayFile};
  if (MadeCopy) Goes.push_back(BootBackName);
  std::string Left;
  for (const std::string& F : Goes)
    if (DosFileExists(F) && plat::DosRemove(F.c_str()) != 0) Left += " " + F;
  if (!Left.empty()) return GiveUp("could not remove" + Left);

  Say("Tickwell is uninstalled: the login check, C:\\REMCK.BAT, C:\\REMADD.BAT and " + Program +
      " are gone" +
      (BootGoes  ? ", and so is C:\\AUTOEXEC.BAT, which the installation had made"
       : Dropped ? ", and C:\\AUTOEXEC.BAT no longer checks reminders"
                 : std::string()) +
      ".\n");
  if (DosFileExists(Dir + "TAVOK.DAT"))
    Say("Your notes are kept in " + BothPaths(Dir + "TAVOK.DAT") + ".\n");
  if (DosFileExists(Dir + "TAVOK.BAK"))
    Say("Their backup is kept in " + BothPaths(Dir + "TAVOK.BAK") + ".\n");
  if (DosFileExists("C:\\AUTOEXEC.REM"))
    Say("C:\\AUTOEXEC.REM, the boot file as it was before the last installation, is kept.\n");
  return Unsynced ? ExitFailed : ExitOk;
}

}  // namespace cli
