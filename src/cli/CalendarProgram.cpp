// Starting the calendar program, and telling a calendar from a notes list.
#include "cli/CalendarProgram.h"

#include <cstdio>

#include "cli/Cli.h"
#include "host/Layout.h"
#include "platform/dos/Process.h"

namespace cli {

bool LooksLikeCalendar(const std::string& Text) {
  size_t Pos = Text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (Pos < Text.size() &&
         (Text[Pos] == ' ' || Text[Pos] == '\t' || Text[Pos] == '\r' || Text[Pos] == '\n'))
    ++Pos;
  static const char Begin[] = "BEGIN:VCALENDAR";
  if (Text.size() - Pos < sizeof Begin - 1) return false;
  for (size_t I = 0; I + 1 < sizeof Begin; ++I) {
    char C = Text[Pos + I];
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
    if (C != Begin[I]) return false;
  }
  return true;
}

int RunCalendarProgram(const Words& Args, const std::string* Input, FILE* Out) {
  const std::string Program = host::CalendarProgram();
  if (Program.empty()) {
    Complain(
        "the calendar program tickwell-calendar, which reads and writes iCalendar, is not "
        "in the distribution folder (beside tickwell in dist/, or in ../lib/tickwell); "
        "install Tickwell again. Nothing written");
    return ExitFailed;
  }
  FILE* In = nullptr;
  if (Input != nullptr) {
    In = plat::OpenScratchStream();
    if (In == nullptr || std::fwrite(Input->data(), 1, Input->size(), In) != Input->size() ||
        std::fflush(In) != 0) {
      if (In) std::fclose(In);
      Complain("cannot keep standard input for " + Program + "; nothing written");
      return ExitFailed;
    }
    std::rewind(In);
  }
  plat::ProcOutcome Outcome;
  const plat::ProcRun Ran = plat::RunProgramAt(Program, Args, In, Out, Outcome);
  if (In) std::fclose(In);
  if (Ran == plat::PROC_RAN) return Outcome.ExitCode;
  Complain((Ran == plat::PROC_NO_MEMORY ? "no process could be made for " : "cannot start ") +
           Program + "; nothing written");
  return ExitFailed;
}

}  // namespace cli
