// export and import: the data file as readable text (the notes list of datafile/NoteText)
// and back. An import adds the notes of the list to those there, or with --replace puts
// them in their place. It is all or nothing: a bad line, a missing file or notes open in
// the editor change nothing, and the file it replaces is kept as TAVOK.BAK first. The
// calendar program does the same with iCalendar (export --ics, the import of a calendar).
#include <algorithm>
#include <cstdio>

#include "cli/CalendarProgram.h"
#include "cli/Cli.h"
#include "cli/ImportExport.h"
#include "cli/NoteFile.h"
#include "cli/Subcommands.h"
#include "cli/WholeFiles.h"
#include "datafile/NoteText.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"
#include "platform/dos/Process.h"

namespace cli {

namespace {

size_t LiveNotes(const std::vector<RemRecordInfo>& Recs) {
  size_t N = 0;
  for (const RemRecordInfo& R : Recs) N += RecIsDeleted(R) ? 0 : 1;
  return N;
}

std::string Notes(size_t N) { return std::to_string(N) + (N == 1 ? " note" : " notes"); }

}  // namespace

bool ReadImportFile(const std::string& File, std::string& Name, std::string& Text) {
  const bool FromStdIn = File == "-";
  Name = FromStdIn ? "standard input" : File;
  std::string Why;
  const bool Read = FromStdIn ? plat::ReadStdIn(Text, Why, MaxImportBytes)
                              : plat::ReadHostFile(File, Text, Why, nullptr, MaxImportBytes);
  if (!Read) Complain(Name + ": " + Why + "; nothing written");
  return Read;
}

// The notes of the list in place of all the notes there.
int ImportReplacing(const std::vector<RemRecordInfo>& Recs, const std::string& Frag,
                    const Installation& Inst) {
  size_t Before = 0;
  bool KeptBak = false;
  const int Rc = ChangeInstalledNotes(
      Inst, "import",
      [&](const std::vector<RemRecordInfo>& Former, const std::string&, NewNotes& New) {
        Before = LiveNotes(Former);
        New.Extra = Recs;
        for (size_t I = 0; I < Recs.size(); ++I) New.Order.push_back(-1 - static_cast<int32_t>(I));
        New.Fragment = Frag;
        return NotesStep::Write;
      },
      KeptBak);
  if (Rc != ExitOk) return Rc;
  // Said in so many words: a list shorter than the notes there takes the rest with it.
  Say("Replaced " + Notes(Before) + " with " + std::to_string(LiveNotes(Recs)) + "\n");
  if (KeptBak) Say("The former notes are kept in " + BothPaths(BakPathOf(Inst)) + ".\n");
  return ExitOk;
}

// The notes of the list added to those there; a note there already is not added again.
int ImportAdding(const std::string& ListName, const std::vector<RemRecordInfo>& Recs,
                 const std::string& Frag, const Installation& Inst) {
  MergeCounts Counts;
  bool KeptBak = false;
  const int Rc = AddToInstalledNotes(Inst, "import", ListName, Recs, Counts, KeptBak);
  if (Rc != ExitOk) return Rc;
  std::string Line = "Added " + Notes(Counts.Added) + "; skipped " +
                     std::to_string(Counts.Skipped) + " already there";
  if (Counts.Added == 0)
    Line += "; nothing written";
  else if (KeptBak)
    Line += "; the notes before are in TAVOK.BAK";
  Say(Line + "\n");
  if (KeptBak) Say("TAVOK.BAK is " + BothPaths(BakPathOf(Inst)) + ".\n");
  if (!Frag.empty())
    Say("The fragment at the end of " + ListName +
        " is no note and was left out; "
        "import --replace takes it too.\n");
  return ExitOk;
}

namespace {

int Import(const std::string& ListName, const std::string& Text, const Installation& Inst,
           bool Replacing) {
  const std::string DatPath = DatPathOf(Inst);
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
  if (Replacing ? Recs.empty() : LiveNotes(Recs) == 0) {
    Complain(ListName + " holds no notes. Nothing written: " + DatPath + " is as it was");
    return ExitFailed;
  }
  if (Recs.size() > MaxRecords) {
    Complain(ListName + " holds " + std::to_string(Recs.size()) +
             " notes; a data file holds at "
             "most 32767. Nothing written");
    return ExitFailed;
  }
  return Replacing ? ImportReplacing(Recs, Frag, Inst) : ImportAdding(ListName, Recs, Frag, Inst);
}

}  // namespace

bool MayExportInto(const Installation& Inst, const std::string& File) {
  for (const char* Own : {"TAVOK.DAT", "TAVOK.BAK"}) {
    const std::string OwnPath = std::string(Inst.ProgDir) + Own;
    if (plat::DosIsHostFile(OwnPath.c_str(), File.c_str())) {
      Complain(File + " is " + BothPaths(OwnPath) +
               " itself; export into another file. "
               "Nothing written");
      return false;
    }
  }
  return true;
}

int WriteExportFile(const std::string& File, const std::string& Text) {
  std::string Why;
  switch (plat::PutHostFile(File, Text, {}, Why)) {
    case plat::HostWrite::Done:
      return ExitOk;
    case plat::HostWrite::Unsynced:  // in place, and said to be so
      return ExitFailed;
    case plat::HostWrite::Failed:
      break;
  }
  Complain(File + ": " + Why + "; nothing written");
  return ExitFailed;
}

namespace {

// The calendar as the calendar program writes it, an event at a time, into a scratch file
// (so that neither program holds both the notes and the whole text), then put in place of
// File in one step.
int ExportCalendarInto(const Installation& Inst, const std::string& File) {
  if (!MayExportInto(Inst, File)) return ExitFailed;
  FILE* Scratch = plat::OpenScratchStream();
  if (Scratch == nullptr) {
    Complain(File + ": no scratch file for the calendar; nothing written");
    return ExitFailed;
  }
  const int Rc = RunCalendarProgram({"export"}, nullptr, Scratch);
  std::string Text;
  bool Read = Rc == ExitOk && std::fflush(Scratch) == 0 && std::fseek(Scratch, 0, SEEK_END) == 0;
  const long Size = Read ? std::ftell(Scratch) : -1;
  if (Size >= 0) {
    Text.resize(static_cast<size_t>(Size));
    std::rewind(Scratch);
    Read = std::fread(Text.data(), 1, Text.size(), Scratch) == Text.size();
  }
  std::fclose(Scratch);
  if (Rc != ExitOk) return Rc;
  if (Size < 0 || !Read) {
    Complain(File + ": the calendar could not be read back from its scratch file; nothing written");
    return ExitFailed;
  }
  return WriteExportFile(File, Text);
}

const OptionDef ExportOptions[] = {
    {"ics", nullptr, Fill::None, "as an iCalendar file for calendar programs"},
};

const OptionDef ImportOptions[] = {
    {"replace", nullptr, Fill::None, "the notes of FILE in place of all the notes"},
    {"verbose", nullptr, Fill::None, "name each entry of a calendar that is skipped"},
};

}  // namespace

const CommandDef ExportDef = {
    "export",
    "[--ics] [FILE]",
    "the notes as readable text, on standard output or into\nFILE; --ics: as an iCalendar file "
    "for calendar programs",
    "tickwell export notes.txt",
    ExportOptions,
    Fill::File,
    nullptr,
    CmdExport};

const CommandDef ImportDef = {
    "import",
    "[--replace] [--verbose] FILE",
    "add the notes of such text (- reads standard input) or\nof an iCalendar file, skipping "
    "those already there;\n--replace puts them in place of all the notes. The\nformer file is "
    "kept as TAVOK.BAK",
    "tickwell import birthdays.ics",
    ImportOptions,
    Fill::File,
    nullptr,
    CmdImport};

int CmdExport(const Words& Given) {
  ParsedArgs A;
  if (int Rc = ParseArgs(ExportDef, Given, A); Rc >= 0) return Rc;
  const bool Ics = A.Has("ics");
  const Words& Args = A.Operands;
  if (Args.size() > 1) return UsageError(ExportDef, "export writes one FILE");
  const bool ToStdOut = Args.empty() || Args[0] == "-";
  if (Ics && ToStdOut) return RunCalendarProgram({"export"});
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  if (Ics) return ExportCalendarInto(Inst, Args[0]);
  if (ToStdOut) {
    // A block of the file at a time through one small string, the file read twice rather
    // than held: fresh memory for a whole file costs more than reading it again.
    std::string Text;
    bool Ok = true;
    const bool Read = PassOverNotesAsTheyStand(
        Inst,
        [&](size_t Recs, size_t Deleted, bool Fragment) {
          Text = NoteListHeader(DatPathOf(Inst), Recs, Deleted, Fragment);
        },
        [&](const RemRecordInfo* Recs, size_t Count, const std::string& Fragment) {
          AppendNoteList(Text, Recs, Count, Fragment);
          Ok = std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size();
          Text.clear();
          return Ok;
        });
    if (!Read && Ok) return ExitFailed;
    if (std::fflush(stdout) == 0 && Ok) return ExitOk;
    Complain("cannot write the notes to standard output");
    return ExitFailed;
  }
  std::vector<RemRecordInfo> Recs;
  std::string Frag;
  if (!ReadNotesAsTheyStand(Inst, Recs, Frag)) return ExitFailed;
  std::string Text = NoteListHeader(DatPathOf(Inst), Recs, Frag);
  AppendNoteList(Text, Recs, Frag);
  if (!MayExportInto(Inst, Args[0])) return ExitFailed;
  return WriteExportFile(Args[0], Text);
}

int CmdImport(const Words& Args) {
  ParsedArgs A;
  if (int Rc = ParseArgs(ImportDef, Args, A); Rc >= 0) return Rc;
  const bool Replacing = A.Has("replace"), Verbose = A.Has("verbose");
  const Words& Files = A.Operands;
  if (Files.size() != 1)
    return UsageError(ImportDef,
                      "import reads one FILE (as tickwell export writes it, an iCalendar .ics "
                      "file, or - for standard input)");
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  std::string Name, Text;
  if (!ReadImportFile(Files[0], Name, Text)) return ExitFailed;
  if (LooksLikeCalendar(Text)) {
    Words Calendar = {"import"};
    if (Replacing) Calendar.push_back("--replace");
    if (Verbose) Calendar.push_back("--verbose");
    Calendar.push_back(Files[0]);
    // A file is read again there; standard input, read here already, is handed over.
    if (Files[0] == "-") return RunCalendarProgram(Calendar, &Text);
    std::string().swap(Text);
    return RunCalendarProgram(Calendar);
  }
  return Import(Name, Text, Inst, Replacing);
}

}  // namespace cli
