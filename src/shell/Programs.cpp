// Commands that are not internal: found as DOS finds them (.COM, .EXE, .BAT, in the
// current DOS folder and then in the folders of PATH; never in the host's current folder),
// and run when this host can run them. A host program outside the DOS drives runs only
// when it is named by a host path beginning with "/"; from a batch file, one named by a DOS
// path runs only when it is really on the drives.
#include <cstdio>

#include "platform/Platform.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/FolderListings.h"
#include "platform/dos/Process.h"
#include "platform/term/Teletype.h"
#include "shell/CmdState.h"

namespace shell {

namespace {

enum class Kind { None, Batch, DosProgram, HostProgram, NotAProgram, OffTheDrives };

struct Found {
  Kind What = Kind::None;
  std::string Path;
  std::string HostPath;  // of a host program
};

std::string ExtOf(const std::string& Path) {
  std::string Name = Path.substr(NameStart(Path));
  size_t Dot = Name.rfind('.');
  return Dot == std::string::npos ? std::string() : UpperText(Name.substr(Dot));
}

Found FoundAt(const std::string& Path) {
  Found F{Kind::None, Path, ""};
  std::string Ext = ExtOf(Path);
  if (Ext == ".BAT") {
    F.What = Kind::Batch;
  } else if (Ext == ".COM") {
    F.What = Kind::DosProgram;
  } else {
    switch (plat::KindOfProgramFile(Path.c_str(), F.HostPath)) {
      case plat::ProgramFile::DosProgram:
        F.What = Kind::DosProgram;
        break;
      case plat::ProgramFile::HostProgram:
        F.What = Kind::HostProgram;
        break;
      case plat::ProgramFile::NotAProgram:
        F.What = Kind::NotAProgram;
        break;
    }
  }
  return F;
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): the whole search order in one place
Found FindCommand(const std::string& Word) {
  const bool HostPath = Word[0] == '/';
  const bool HasFolder = Word.find_first_of("\\/:") != std::string::npos;
  std::string Ext = ExtOf(Word);
  std::vector<std::string> Names;
  if (Ext == ".COM" || Ext == ".EXE" || Ext == ".BAT" || (HostPath && !Ext.empty())) {
    Names.push_back(Word);
  } else if (Ext.empty()) {
    if (HostPath) Names.push_back(Word);
    for (const char* E : {".COM", ".EXE", ".BAT"}) Names.push_back(Word + E);
  }
  // Without a current DOS folder a path with neither drive nor leading "/" would be taken
  // from the host's current folder: it names no command.
  const bool HasDrive = Word.size() >= 2 && Word[1] == ':';
  if (HasFolder && !HostPath && !HasDrive && !St().DosCwd) return Found{};
  std::vector<std::string> Folders;
  if (HasFolder) {
    Folders.push_back("");
  } else {
    if (St().DosCwd) Folders.push_back(CurDirText(St().CurDrive));
    std::string Path = GetVar("PATH");
    size_t From = 0;
    while (From <= Path.size()) {
      size_t Semi = Path.find(';', From);
      std::string Dir =
          TrimBlanks(Path.substr(From, Semi == std::string::npos ? Semi : Semi - From));
      if (!Dir.empty() && (St().DosCwd || (Dir.size() >= 2 && Dir[1] == ':')))
        Folders.push_back(AbsPath(Dir));
      if (Semi == std::string::npos) break;
      From = Semi + 1;
    }
  }
  // The folders are read once each for the names looked for in them.
  plat::ListedLookups Listed;
  for (const std::string& Folder : Folders) {
    for (const std::string& Name : Names) {
      std::string Path =
          Folder.empty() ? AbsPath(Name, true) : Folder + (EndsWithSep(Folder) ? "" : "\\") + Name;
      if (!plat::DosIsFile(Path.c_str())) continue;
      // A host path is the host's; a DOS one that a link takes off the drives is no
      // file a batch file may run, and is not even looked into.
      if (!HostPath && !MayReach(Path)) return Found{Kind::OffTheDrives, Path, ""};
      return FoundAt(Path);
    }
  }
  return Found{};
}

// The program about to run is the last thing of the run, and the run the last of the
// process: it may take the process's place.
bool EndsTheProcess() {
  const Interp& S = St();
  return S.HandOverAllowed && S.RunEndsProcess && S.In == nullptr && S.Out == nullptr &&
         S.ForDepth == 0 && !S.BatchUnread && !S.StopBatch && NothingFollows();
}

}  // namespace

int RunProgramLine(const std::string& Word, const std::string& Args, bool Called) {
  Interp& S = St();
  Found F = Word.empty() ? Found{} : FindCommand(Word);
  switch (F.What) {
    case Kind::None:
    case Kind::NotAProgram:
      CmdMsg("Bad command or file name\n");
      return 1;
    case Kind::OffTheDrives:
      CmdMsg("Access denied\n");
      return 1;
    case Kind::DosProgram:
      CmdMsg(F.Path + " is a DOS program: DOS programs do not run on this host\n");
      return 1;
    case Kind::Batch:
      return StartBatch(F.Path, Word, Args, Called);
    case Kind::HostProgram:
      break;
  }
  if (!BatchMayGoOn(100)) return 1;
  plat::ProcOutcome Outcome;
  plat::ProcRun Ran = plat::PROC_NOT_STARTED;
  const std::vector<std::string> Words = SplitWords(Args);
  if (EndsTheProcess() && (S.Terms.Take == nullptr || S.Terms.Take(F.HostPath, Words))) {
    plat::EndBeforeExec();
    Ran = plat::BecomeProgram(F.HostPath, Words);  // back only when it cannot run
    if (S.Terms.Failed != nullptr) S.Terms.Failed();
  } else {
    Ran = plat::RunProgramAt(F.HostPath, Words, S.In, S.Out, Outcome);
  }
  switch (Ran) {
    case plat::PROC_RAN:
      S.ErrorLevel = Outcome.ExitCode;
      if (Outcome.Interrupted) plat::TeleMarkBreak();  // Ctrl-C in the program stops the batch too
      return 0;
    case plat::PROC_NOT_STARTED:
      CmdMsg("Bad command or file name\n");
      return 1;
    case plat::PROC_NO_MEMORY:
      break;
  }
  CmdMsg("Not enough memory\n");
  return 1;
}

}  // namespace shell
