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
int RunCommandFile(const Words& Args, const char* CmdFile,
                   bool (*NothingAfter)(const Installation&)) {
  if (!Args.empty()) {
    Complain("this command takes no arguments (see tickwell --help)");
    return ExitUsage;
  }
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

int CmdCheck(const Words& Args) {
  // A check of notes that are there ends as the check does; the check cannot take them away.
  const int Rc = RunCommandFile(Args, "C:\\REMCK.BAT", HasNotes);
  Installation Inst;
  if (Rc == 99 && FindInstallation(Inst) == Found::Installed && !HasNotes(Inst))
    Complain("there are no notes in " + BothPaths(DatPathOf(Inst)) +
             " yet: run tickwell "
             "install to put the starting notes there, or add one with tickwell add DATE TEXT");
  return Rc;
}

int CmdEdit(const Words& Args) { return RunCommandFile(Args, "C:\\REMADD.BAT", Always); }

int CmdInstall(const Words& Args) {
  if (!Args.empty()) {
    Complain("install takes no arguments (see tickwell --help)");
    return ExitUsage;
  }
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
