// tickwell sync: handed to the calendar program, which keeps the notes in step with a
// calendar server.
#include "cli/CalendarProgram.h"
#include "cli/Cli.h"
#include "cli/Subcommands.h"

namespace cli {

namespace {

// An OptionDef cannot tie an option to one operand, so CmdSync itself refuses --user without
// setup.
const OptionDef SyncOptions[] = {
    {"user", "NAME", Fill::None,
     "with setup: the server's user; the password goes into the keyring"},
};

}  // namespace

// The choices here serve completion only; CmdSync compares the words itself, so a new one must be
// added in both places.
const CommandDef SyncDef = {"sync",
                            "[setup URL [--user NAME]|status|off]",
                            "the notes in step with a calendar server (CalDAV,\n"
                            "through vdirsyncer): set up once with the calendar's\n"
                            "URL, then both ways at each sync, every hour",
                            "tickwell sync setup https://dav.example.org/cal/notes/",
                            SyncOptions,
                            Fill::Choice,
                            "setup status off",
                            CmdSync};

int CmdSync(const Words& Args) {
  ParsedArgs A;
  if (int Rc = ParseArgs(SyncDef, Args, A); Rc >= 0) return Rc;
  const Words& Ops = A.Operands;
  const bool Setup = !Ops.empty() && Ops[0] == "setup";
  if (A.Has("user") && !Setup) return UsageError(SyncDef, "--user goes with setup");
  if (Setup && Ops.size() != 2) return UsageError(SyncDef, "setup takes the calendar's URL");
  // No operands at all passes: that is a plain sync. "status off" fails on the count, "stop" on
  // the word.
  if (!Setup && (Ops.size() > 1 || (Ops.size() == 1 && Ops[0] != "status" && Ops[0] != "off")))
    return UsageError(SyncDef, "sync takes setup URL, status, off or nothing");
  // The line is rebuilt from its parsed parts, operands first: "--user=ann setup URL" goes on as
  // sync setup URL --user ann.
  Words Passed = {"sync"};
  Passed.insert(Passed.end(), Ops.begin(), Ops.end());
  if (A.Has("user")) {
    Passed.push_back("--user");
    // When --user is repeated, only the last name is passed on.
    Passed.push_back(A.Value("user"));
  }
  return RunCalendarProgram(Passed);
}

}  // namespace cli
