// export and import: the data file as readable text (the notes list of datafile/NoteText)
// and back. An import is all or nothing: a bad line, a missing file or notes open in the
// editor change nothing, and the file it replaces is kept as TAVOK.BAK first.
#include <sys/stat.h>

#include <cstdio>

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/DosFiles.h"
#include "datafile/NoteText.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"

namespace cli {

namespace {

constexpr size_t MaxRecords = MaxRemRecs;  // the record loops count in 16 bits

int Import(const std::string& ListName, const std::string& Text, const Installation& Inst) {
  const std::string DatPath = std::string(Inst.ProgDir) + "TAVOK.DAT";
  const std::string BakPath = std::string(Inst.ProgDir) + "TAVOK.BAK";
  std::vector<RemRecordInfo> Recs;
  std::string Frag;
  std::vector<std::string> Errors;
  if (!ReadNoteList(Text, Recs, Frag, Errors)) {
    for (const std::string& E : Errors) Complain(ListName + ":" + E);
    Complain("nothing written: " + DatPath + " is as it was");
    return ExitFailed;
  }
  // An empty list is nearly always a cut-off file; and with no notes the check at every
  // login would only ask for a database. The editor is the way to delete notes.
  if (Recs.empty()) {
    Complain(ListName + " holds no notes. Nothing written: " + DatPath + " is as it was");
    return ExitFailed;
  }
  if (Recs.size() > MaxRecords) {
    Complain(ListName + " holds " + std::to_string(Recs.size()) + " notes; a data file holds at "
             "most 32767. Nothing written");
    return ExitFailed;
  }

  const int Lock = plat::TryLockData(DatPath.c_str());
  if (Lock == plat::LOCK_BUSY) {
    Complain("the notes in " + DatPath + " are open in the reminder editor (or being "
             "checked); close the editor and import again. Nothing written");
    return ExitFailed;
  }
  if (Lock < 0) {
    Complain("cannot lock the notes in " + BothPaths(DatPath) + ". Nothing written");
    return ExitFailed;
  }
  int Rc = ExitOk;
  const bool HadNotes = DosFileExists(DatPath);
  std::string Former;
  if (HadNotes && !ReadDosFile(DatPath, Former)) {
    Complain("cannot read " + BothPaths(DatPath) + " to keep it as TAVOK.BAK. Nothing written");
    Rc = ExitFailed;
  } else if (HadNotes && !ReplaceDosFile(BakPath, Former)) {
    Complain("cannot write the backup " + BothPaths(BakPath) + ". Nothing written");
    Rc = ExitFailed;
  } else if (!ReplaceDosFile(DatPath, JoinDataBytes(Recs, Frag))) {
    Complain("cannot write " + BothPaths(DatPath) + "; it is as it was" +
             (HadNotes ? " (and " + BakPath + " holds a copy of it)" : std::string()));
    Rc = ExitFailed;
  }
  plat::UnlockData(Lock);
  if (Rc != ExitOk) return Rc;
  Say(std::to_string(Recs.size()) + (Recs.size() == 1 ? " record" : " records") + " from " +
      ListName + (Recs.size() == 1 ? " is" : " are") + " now the notes in " +
      BothPaths(DatPath) + ".\n");
  if (HadNotes) Say("The former notes are kept in " + BothPaths(BakPath) + ".\n");
  return ExitOk;
}

// The host file at Path is the file of DosPath itself (the same file, by whatever name).
bool SameFile(const std::string& Path, const std::string& DosPath) {
  struct stat A {}, B {};
  return stat(Path.c_str(), &A) == 0 && stat(plat::DosHostPath(DosPath.c_str()).c_str(), &B) == 0 &&
         A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

}  // namespace

int CmdExport(const Words& Args) {
  if (Args.size() > 1) {
    Complain("usage: tickwell export [FILE]");
    return ExitUsage;
  }
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  const std::string DatPath = std::string(Inst.ProgDir) + "TAVOK.DAT";
  // The records a data file can hold, and a fragment behind them: what the programs read.
  std::string Bytes;
  bool More = false;
  if (!ReadDosFileStart(DatPath, MaxRecords * RemRecSize + RemRecSize - 1, Bytes, More)) {
    Complain("cannot read the notes " + BothPaths(DatPath));
    return ExitFailed;
  }
  if (More) {
    Bytes.resize(MaxRecords * RemRecSize);
    Complain(DatPath + " holds more than 32767 records, the most a data file holds: only the "
             "first 32767 are exported, and the rest of the file is not read");
  }
  std::vector<RemRecordInfo> Recs;
  std::string Frag;
  SplitDataBytes(Bytes, Recs, Frag);
  const std::string Text = NoteListHeader(DatPath, Recs, Frag) + WriteNoteList(Recs, Frag);
  if (Args.empty() || Args[0] == "-") {
    const bool Ok = std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size();
    if (std::fflush(stdout) == 0 && Ok) return ExitOk;
    Complain("cannot write the notes to standard output");
    return ExitFailed;
  }
  // The text in place of the notes, or of their backup, would lose them.
  for (const char* Own : {"TAVOK.DAT", "TAVOK.BAK"}) {
    const std::string OwnPath = std::string(Inst.ProgDir) + Own;
    if (SameFile(Args[0], OwnPath)) {
      Complain(Args[0] + " is " + BothPaths(OwnPath) + " itself; export into another file. "
               "Nothing written");
      return ExitFailed;
    }
  }
  std::string Why;
  if (!plat::WriteHostFile(Args[0], Text, Why)) {
    Complain(Args[0] + ": " + Why + "; nothing written");
    return ExitFailed;
  }
  return ExitOk;
}

int CmdImport(const Words& Args) {
  if (Args.size() != 1) {
    Complain("usage: tickwell import FILE   (FILE as `tickwell export` writes it, - for "
             "standard input)");
    return ExitUsage;
  }
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  const bool FromStdIn = Args[0] == "-";
  const std::string Name = FromStdIn ? "standard input" : Args[0];
  std::string Text, Why;
  const bool Read = FromStdIn ? plat::ReadStdIn(Text, Why) : plat::ReadHostFile(Args[0], Text, Why);
  if (!Read) {
    Complain(Name + ": " + Why + "; nothing written");
    return ExitFailed;
  }
  return Import(Name, Text, Inst);
}

}  // namespace cli
