// export and import: the data file as readable text (the notes list of datafile/NoteText)
// and back. An import adds the notes of the list to those there, or with --replace puts
// them in their place. It is all or nothing: a bad line, a missing file or notes open in
// the editor change nothing, and the file it replaces is kept as TAVOK.BAK first.
#include <algorithm>
#include <cstdio>

#include "cli/Cli.h"
#include "cli/NoteFile.h"
#include "cli/Subcommands.h"
#include "cli/WholeFiles.h"
#include "datafile/NoteText.h"
#include "host/ical/Calendar.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"
#include "platform/pc/SysDate.h"

namespace cli {

namespace {

namespace ical = host::ical;

// More than any list of 32767 notes or calendar of them can take: a larger file is refused
// before it fills the memory.
constexpr size_t MaxImportBytes = 64u << 20;

size_t LiveNotes(const std::vector<RemRecordInfo>& Recs) {
  size_t N = 0;
  for (const RemRecordInfo& R : Recs) N += RecIsDeleted(R) ? 0 : 1;
  return N;
}

std::string Notes(size_t N) { return std::to_string(N) + (N == 1 ? " note" : " notes"); }

// The notes of the list in place of all the notes there.
int ImportReplacing(const std::vector<RemRecordInfo>& Recs, const std::string& Frag,
                    const Installation& Inst) {
  size_t Before = 0;
  bool KeptBak = false;
  const int Rc = ChangeInstalledNotes(
      Inst, "import",
      [&](const std::vector<RemRecordInfo>& Former, const std::string&, std::string& Bytes) {
        Before = LiveNotes(Former);
        Bytes = JoinDataBytes(Recs, Frag);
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

// What became of the calendar's entries beyond the count of notes: each note changed on
// the way in, and the entries not taken by reason (with their summaries when Verbose).
void SayCalendarLeftovers(const ical::CalendarIn& In, bool Verbose) {
  if (!In.Changes.empty()) {
    Say("Changed on the way in:\n");
    for (const ical::Changed& C : In.Changes) Say("  \"" + C.Summary + "\": " + C.What + "\n");
  }
  if (In.Skips.empty()) return;
  Say("Skipped " + std::to_string(In.Skips.size()) +
      (In.Skips.size() == 1 ? " entry" : " entries") + " of the calendar:\n");
  std::vector<std::string> Reasons;  // in the order they first came
  for (const ical::Skipped& S : In.Skips)
    if (std::find(Reasons.begin(), Reasons.end(), S.Reason) == Reasons.end())
      Reasons.push_back(S.Reason);
  for (const std::string& Reason : Reasons) {
    size_t Count = 0;
    for (const ical::Skipped& S : In.Skips) Count += S.Reason == Reason ? 1 : 0;
    Say("  " + std::to_string(Count) + "  " + Reason + "\n");
    if (!Verbose) continue;
    for (const ical::Skipped& S : In.Skips)
      if (S.Reason == Reason)
        Say("       " + (S.Summary.empty() ? "(no summary)" : S.Summary) + "\n");
  }
}

// A calendar's events as notes, added or in place of those there.
int ImportCalendar(const std::string& Name, const std::string& Text, const Installation& Inst,
                   bool Replacing, bool Verbose) {
  const std::string DatPath = DatPathOf(Inst);
  const ical::CalendarIn In = ical::CalendarToNotes(Text);
  if (!In.Refused.empty()) {
    Complain(Name + ": " + In.Refused + ". Nothing written: " + DatPath + " is as it was");
    return ExitFailed;
  }
  if (In.Notes.empty()) {
    SayCalendarLeftovers(In, Verbose);
    Complain(Name + " holds no event that a note can hold. Nothing written: " + DatPath +
             " is as it was");
    return ExitFailed;
  }
  if (In.Notes.size() > MaxRecords) {
    Complain(Name + " holds " + std::to_string(In.Notes.size()) +
             " events for notes; a data "
             "file holds at most 32767. Nothing written");
    return ExitFailed;
  }
  const int Rc =
      Replacing ? ImportReplacing(In.Notes, "", Inst) : ImportAdding(Name, In.Notes, "", Inst);
  if (Rc == ExitOk) SayCalendarLeftovers(In, Verbose);
  return Rc;
}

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

// The notes as one VCALENDAR; a note whose date no calendar has is named and left out.
std::string CalendarText(const std::vector<RemRecordInfo>& Recs) {
  plat::dosdate_t Today;
  plat::GetSysDate(Today);
  const ical::CalendarOut Out = ical::NotesToCalendar(Recs, plat::HostClockNow(), Today.year);
  for (const std::string& Note : Out.Unheld)
    Complain("not exported, no calendar has its date: " + Note);
  return Out.Text;
}

const OptionSpec ExportOptions[] = {
    {"ics", nullptr, Fill::None, "as an iCalendar file for calendar programs"},
};

const OptionSpec ImportOptions[] = {
    {"replace", nullptr, Fill::None, "the notes of FILE in place of all the notes"},
    {"verbose", nullptr, Fill::None, "name each entry of a calendar that is skipped"},
};

}  // namespace

const CommandSpec ExportSpec = {
    "export",
    "[--ics] [FILE]",
    "the notes as readable text, on standard output or into\nFILE; --ics: as an iCalendar file "
    "for calendar programs",
    "tickwell export notes.txt",
    ExportOptions,
    Fill::File,
    nullptr,
    CmdExport};

const CommandSpec ImportSpec = {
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
  if (int Rc = ParseArgs(ExportSpec, Given, A); Rc >= 0) return Rc;
  const bool Ics = A.Has("ics");
  const Words& Args = A.Operands;
  if (Args.size() > 1) return UsageError(ExportSpec, "export writes one FILE");
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  std::vector<RemRecordInfo> Recs;
  std::string Frag;
  if (!ReadNotesAsTheyStand(Inst, Recs, Frag)) return ExitFailed;
  const std::string Text =
      Ics ? CalendarText(Recs)
          : NoteListHeader(DatPathOf(Inst), Recs, Frag) + WriteNoteList(Recs, Frag);
  if (Args.empty() || Args[0] == "-") {
    const bool Ok = std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size();
    if (std::fflush(stdout) == 0 && Ok) return ExitOk;
    Complain("cannot write the notes to standard output");
    return ExitFailed;
  }
  // The text in place of the notes, or of their backup, would lose them.
  for (const char* Own : {"TAVOK.DAT", "TAVOK.BAK"}) {
    const std::string OwnPath = std::string(Inst.ProgDir) + Own;
    if (plat::DosIsHostFile(OwnPath.c_str(), Args[0].c_str())) {
      Complain(Args[0] + " is " + BothPaths(OwnPath) +
               " itself; export into another file. "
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
  ParsedArgs A;
  if (int Rc = ParseArgs(ImportSpec, Args, A); Rc >= 0) return Rc;
  const bool Replacing = A.Has("replace"), Verbose = A.Has("verbose");
  const Words& Files = A.Operands;
  if (Files.size() != 1)
    return UsageError(ImportSpec,
                      "import reads one FILE (as tickwell export writes it, an iCalendar .ics "
                      "file, or - for standard input)");
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  const bool FromStdIn = Files[0] == "-";
  const std::string Name = FromStdIn ? "standard input" : Files[0];
  std::string Text, Why;
  const bool Read = FromStdIn ? plat::ReadStdIn(Text, Why, MaxImportBytes)
                              : plat::ReadHostFile(Files[0], Text, Why, nullptr, MaxImportBytes);
  if (!Read) {
    Complain(Name + ": " + Why + "; nothing written");
    return ExitFailed;
  }
  if (ical::LooksLikeCalendar(Text)) return ImportCalendar(Name, Text, Inst, Replacing, Verbose);
  return Import(Name, Text, Inst, Replacing);
}

}  // namespace cli
