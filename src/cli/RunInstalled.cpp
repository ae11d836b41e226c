// check, edit and install: each is a command line for the interpreter, as the user of the
// DOS system would have typed it, so what runs is exactly the installed system.
#include <cstdio>

#include "cli/Cli.h"
#include "cli/NoteFile.h"
#include "cli/Subcommands.h"
#include "host/Layout.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"
#include "shell/CmdInterp.h"

namespace cli {

namespace {

// The exit status of a command line: that of the program it ran, or 1 when it could not
// run at all (the interpreter has said why).
int Run(const std::string& Line) {
  std::fflush(nullptr);
  if (shell::RunCommand(Line.c_str()) != 0) return ExitFailed;
  return shell::CmdErrorLevel();
}

// A command line splits at blanks, as DOS's does: a host path that holds one cannot be
// named in it.
bool Nameable(const std::string& HostPath) {
  if (HostPath.find_first_of(" \t") == std::string::npos) return true;
  Complain("the path " + HostPath +
           " holds a blank, which a DOS command line cannot name;"
           " install Tickwell under a folder without blanks");
  return false;
}

// A command file run as from the DOS prompt, but with echo off from its first line: the
// user sees what its programs print, not "C:\>echo off" before them. The interpreter's
// own messages (a program that is gone, say) still show.
int RunCommandFile(const CommandDef& Cmd, const Words& Args, const char* CmdFile,
                   bool (*NothingAfter)(const Installation&)) {
  if (int Rc = NoOperands(Cmd, Args); Rc >= 0) return Rc;
  Installation Inst;
  if (!NeedInstallation(Inst, false)) return ExitFailed;
  // Else the interpreter would say only "Bad command or file name", and the run end as one
  // that did its work.
  bool Absent = false;
  const std::string Fault = CommandFileFault(CmdFile, &Absent);
  if (!Fault.empty()) {
    Complain(BothPaths(CmdFile) + " " + Fault + ", so nothing was run; " +
             (Absent ? "" : "remove it and ") + "install again to write it: tickwell install");
    return ExitFailed;
  }
  // Where tickwell has nothing to add after the run, the command file's last program may
  // take this process's place.
  shell::SetRunEndsProcess(NothingAfter(Inst));
  std::fflush(nullptr);
  if (shell::RunBatchText(std::string("@ECHO OFF\r\n") + CmdFile + "\r\n") != 0) {
    Complain(BothPaths(CmdFile) + ", or a batch file it names, could not be read to its end");
    return ExitFailed;
  }
  return shell::CmdErrorLevel();
}

// The notes of the installation are there, or the check can only ask for a database, which
// it names no way to make.
bool HasNotes(const Installation& Inst) {
  plat::ffblk Dat;
  return plat::FindFirst(DatPathOf(Inst).c_str(), Dat, plat::FA_NORMAL) == 0 && Dat.ff_fsize >= 20;
}

bool Always(const Installation&) { return true; }

}  // namespace

const CommandDef CheckDef = {
    "check",          "",      "check for due reminders now (C:\\REMCK.BAT)",
    "tickwell check", {},      Fill::None,
    nullptr,          CmdCheck};
// The editor's keys, for a user whose terminal takes some of the function keys itself.
const char EditKeys[] =
    "Its keys:\n"
    "  F1 to F5         the choices of the menu line at the foot of the screen\n"
    "  Alt+1 to Alt+0   F1 to F10, where the terminal keeps function keys for itself\n"
    "                   (F1 for its help, F10 for its menu): Alt+1 Add, Alt+5 Quit\n"
    "  ENTER            accepts a field\n"
    "  BACKSPACE        takes back the last character of a field\n"
    "  ESC              on its own: cancels a field and the note being entered\n"
    "The event takes the blank to } and the letters of code page 437 (\u00c7 to \u00d1,\n"
    "\u00df) as typed at a UTF-8 terminal; other characters are ignored. See tickwell(1).\n";

const CommandDef EditDef = {"edit",
                            "",
                            "open the reminder editor (C:\\REMADD.BAT); Alt+1 to\n"
                            "Alt+0 stand for F1 to F10 (tickwell edit --help: its keys)",
                            "tickwell edit",
                            {},
                            Fill::None,
                            nullptr,
                            CmdEdit,
                            EditKeys};
const CommandDef InstallDef = {"install",
                               "",
                               "run the installer, TAVSETUP, from the distribution folder",
                               "tickwell install",
                               {},
                               Fill::None,
                               nullptr,
                               CmdInstall};

int CmdCheck(const Words& Args) {
  // A check of notes that are there ends as the check does; the check cannot take them away.
  const int Rc = RunCommandFile(CheckDef, Args, "C:\\REMCK.BAT", HasNotes);
  Installation Inst;
  if (Rc == 99 && FindInstallation(Inst) == Found::Installed && !HasNotes(Inst))
    Complain("there are no notes in " + BothPaths(DatPathOf(Inst)) +
             " yet: run tickwell "
             "install to put the starting notes there, or add one with tickwell add DATE TEXT");
  return Rc;
}

int CmdEdit(const Words& Args) { return RunCommandFile(EditDef, Args, "C:\\REMADD.BAT", Always); }

int CmdInstall(const Words& Args) {
  if (int Rc = NoOperands(InstallDef, Args); Rc >= 0) return Rc;
  const std::string Dist = host::DistFolder();
  if (Dist.empty()) {
    Complain(
        "the distribution folder (TAVSETUP.EXE, TAVOK.EXE, TAVOK.DAT) is not where "
        "tickwell expects it: beside tickwell in dist/, or in ../lib/tickwell");
    return ExitFailed;
  }
  if (!Nameable(Dist)) return ExitFailed;
  // The installer copies the files it finds in the current folder.
  if (plat::ChangeHostFolder(Dist) != 0) {
    Complain("cannot change to the distribution folder " + Dist);
    return ExitFailed;
  }
  const int Rc = Run(Dist + "/TAVSETUP.EXE");
  if (Rc == ExitOk)
    Say("\nOn this host, type `tickwell edit` for C:\\REMADD and `tickwell check` for "
        "C:\\REMCK.\n");
  return Rc;
}

}  // namespace cli
