// export and import through iCalendar: the notes written out an event at a time, and a
// calendar's events taken in as notes under the data file's lock, all or nothing, as the
// import of a notes list takes them.
#include "calendar/CalendarCmds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "calendar/Sync.h"
#include "cli/Cli.h"
#include "cli/ImportExport.h"
#include "cli/NoteFile.h"
#include "cli/Subcommands.h"
#include "host/HelpVersion.h"
#include "host/ical/Calendar.h"
#include "platform/pc/SysDate.h"

namespace calendar {

namespace {

namespace ical = host::ical;
using cli::Complain;
using cli::ExitFailed;
using cli::ExitOk;
using cli::ExitUsage;
using cli::Say;
using cli::Words;

const char UsageText[] =
    "usage: tickwell-calendar COMMAND [ARGUMENT...]\n"
    "\n"
    "The iCalendar of tickwell, which starts this program for:\n"
    "  export             the notes as one iCalendar calendar on standard output\n"
    "                     (tickwell export --ics)\n"
    "  import [--replace] [--verbose] FILE  the events of a calendar (- reads standard\n"
    "                     input) added to the notes, or in place of them with --replace\n"
    "  sync [setup URL [--user NAME]|status|off]  the notes in step with a calendar\n"
    "                     server (tickwell sync)\n"
    "  --help, --version\n"
    "\n"
    "See tickwell(1).\n";

// The notes as one VCALENDAR on standard output, an event at a time (tickwell puts it into
// a file when asked to). A note whose date no calendar has is named and left out.
int Export(const Words& Args) {
  if (!Args.empty()) {
    Complain("usage: tickwell export --ics [FILE]");
    return ExitUsage;
  }
  cli::Installation Inst;
  if (!cli::NeedInstallation(Inst)) return ExitFailed;
  std::vector<RemRecordInfo> Recs;
  std::string Frag;
  if (!cli::ReadNotesAsTheyStand(Inst, Recs, Frag)) return ExitFailed;
  plat::dosdate_t Today;
  plat::GetSysDate(Today);
  std::vector<std::string> Unheld;
  const bool Written = ical::WriteCalendar(
      Recs, plat::HostClockNow(), Today.year,
      [](const std::string& Piece) {
        return std::fwrite(Piece.data(), 1, Piece.size(), stdout) == Piece.size();
      },
      Unheld);
  for (const std::string& Note : Unheld)
    Complain("not exported, no calendar has its date: " + Note);
  if (std::fflush(stdout) == 0 && Written) return ExitOk;
  Complain("cannot write the notes to standard output");
  return ExitFailed;
}

// What became of the calendar's entries beyond the count of notes: what holds for the
// whole file, each note changed on the way in, and the entries not taken by reason (with
// their summaries when Verbose).
void SayLeftovers(const ical::CalendarIn& In, bool Verbose) {
  for (const std::string& Line : In.Said) Say(Line + "\n");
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
int Import(const Words& Args) {
  bool Replacing = false, Verbose = false;
  Words Files;
  for (const std::string& A : Args) {
    if (A == "--replace")
      Replacing = true;
    else if (A == "--verbose")
      Verbose = true;
    else
      Files.push_back(A);
  }
  if (Files.size() != 1) {
    Complain("usage: tickwell import [--replace] [--verbose] FILE");
    return ExitUsage;
  }
  cli::Installation Inst;
  if (!cli::NeedInstallation(Inst)) return ExitFailed;
  std::string Name, Text;
  if (!cli::ReadImportFile(Files[0], Name, Text)) return ExitFailed;
  const std::string DatPath = cli::DatPathOf(Inst);
  ical::CalendarIn In = ical::CalendarToNotes(Text);
  std::string().swap(Text);
  if (!In.Refused.empty()) {
    Complain(Name + ": " + In.Refused + ". Nothing written: " + DatPath + " is as it was");
    return ExitFailed;
  }
  if (In.Notes.empty()) {
    SayLeftovers(In, Verbose);
    Complain(Name + " holds no event that a note can hold. Nothing written: " + DatPath +
             " is as it was");
    return ExitFailed;
  }
  if (In.Notes.size() > cli::MaxRecords) {
    Complain(Name + " holds " + std::to_string(In.Notes.size()) +
             " events for notes; a data "
             "file holds at most 32767. Nothing written");
    return ExitFailed;
  }
  const int Rc = Replacing ? cli::ImportReplacing(In.Notes, "", Inst)
                           : cli::ImportAdding(Name, In.Notes, "", Inst);
  if (Rc == ExitOk) SayLeftovers(In, Verbose);
  return Rc;
}

}  // namespace

int AnswerHelp(int Argc, char** Argv) {
  return host::AnswerHelpVersion(Argc, Argv, "tickwell-calendar", UsageText);
}

int RunCalendar(int Argc, char** Argv) {
  if (Argc >= 2) {
    const Words Args(Argv + 2, Argv + Argc);
    if (std::strcmp(Argv[1], "export") == 0) return Export(Args);
    if (std::strcmp(Argv[1], "import") == 0) return Import(Args);
    if (std::strcmp(Argv[1], "sync") == 0) return RunSync(Args);
    Complain(std::string("unknown command \"") + Argv[1] + "\"");
  }
  std::fputs(UsageText, stderr);
  return ExitUsage;
}

}  // namespace calendar
