// tickwell sync: the notes kept in step with a calendar server. The network, the server's
// ETags and the password are vdirsyncer's, run on a configuration of tickwell's own; this
// program keeps the vdir vdirsyncer syncs (one calendar file an event) in step with the
// notes.
#include "calendar/Sync.h"

#include "calendar/SyncState.h"
#include "cli/Cli.h"
#include "cli/NoteFile.h"
#include "cli/Subcommands.h"
#include "datafile/NoteText.h"
#include "host/SyncPlace.h"
#include "host/SyncTimer.h"
#include "platform/pc/SysDate.h"

namespace calendar {

namespace {

namespace sync = host::sync;
using cli::Complain;
using cli::ExitFailed;
using cli::ExitOk;
using cli::ExitUsage;
using cli::Say;

// Setup writes this file last and Off deletes it, and Sync and Status take its presence to mean
// that the sync is set up.
std::string ConfigPath() { return sync::ConfigDir() + "/vdirsyncer.conf"; }
// vdirsyncer's own record of what it has synced, apart from the state kept at StatePath(); Off
// removes the whole folder.
std::string StatusDir() { return sync::StateDir() + "/vdirsyncer"; }

const char NoVdirsyncer[] =
    "vdirsyncer, which carries the notes to the calendar server, is not installed; install "
    "it (on Debian and Ubuntu: sudo apt install vdirsyncer) and run tickwell sync setup "
    "again. Nothing changed";

// A TOML string.
std::string Quoted(const std::string& S) {
  // Quotes and backslashes get a backslash before them, so a user name a"b\c is written as
  // "a\"b\\c" and cannot end the string early.
  std::string Out = "\"";
  for (const char C : S) {
    if (C == '"' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "\"";
}

// The one line of vdirsyncer's output that says why it failed.
std::string ReasonOf(const sync::Ran& R) {
  // The first line starting with "error: " wins at once. Without one, the last line that is
  // neither blank, debug output nor a traceback heading is given, and with no such line the exit
  // status.
  if (!R.Started) return "vdirsyncer could not be started";
  std::string Last;
  size_t Pos = 0;
  while (Pos < R.Output.size()) {
    size_t End = R.Output.find('\n', Pos);
    // A last line without a newline still counts; Pos then lands past the end and the loop stops.
    if (End == std::string::npos) End = R.Output.size();
    std::string Line = R.Output.substr(Pos, End - Pos);
    Pos = End + 1;
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ')) Line.pop_back();
    if (Line.empty() || Line.rfind("debug:", 0) == 0) continue;
    // vdirsyncer's closing lines point at its debug output, not at the reason.
    if (Line.find("-vdebug") != std::string::npos || Line.find("Traceback") == 0) continue;
    if (Line.rfind("error: ", 0) == 0) {
      // Seven characters are "error: ". The wrapper about an unknown error goes too, up to the
      // first colon and space: "Unknown error occurred for tickwell_notes: timed out" becomes
      // "timed out".
      Line.erase(0, 7);
      static const char Unknown[] = "Unknown error occurred for ";
      const size_t Colon = Line.find(": ");
      if (Line.rfind(Unknown, 0) == 0 && Colon != std::string::npos) Line.erase(0, Colon + 2);
      return Line;
    }
    Last = Line;
  }
  return Last.empty() ? "vdirsyncer failed (status " + std::to_string(R.Status) + ")" : Last;
}

// A configuration whose password comes from a prompt runs vdirsyncer on the terminal, where
// it asks; what it says then is its own.
sync::Ran Vdirsyncer(const std::string& Program, const char* Verb) {
  // The configuration is read anew at each call, so the choice between terminal and captured
  // output follows what Setup last wrote.
  std::string Config;
  bool TooLarge = false;
  sync::ReadWhole(ConfigPath(), 1u << 20, Config, TooLarge);
  // This must match, character for character, the prompt line ConfigText writes. If the two drift
  // apart, vdirsyncer is no longer given the terminal when it has to ask for the password.
  const bool Asks = Config.find("password.fetch = [\"prompt\"") != std::string::npos;
  return sync::RunProgram(Program, {"-c", ConfigPath(), Verb}, Asks);
}

// One sync; Line gets its summary.
int SyncOnce(const std::string& Program, std::string& Line) {
  // The order is pull, merge into notes and vdir, push, then save the state. Each failure returns
  // before SaveState, so the state on disk stays that of the last sync that went all the way
  // through, and the next run compares against it.
  cli::Installation Inst;
  if (!cli::NeedInstallation(Inst)) return ExitFailed;
  SyncState State;
  // Read before anything is pulled or merged: the merge needs the state to tell a change of ours
  // from one of the server's.
  if (!LoadState(State)) {
    Complain("cannot read the sync's state " + StatePath() +
             "; tickwell sync off and setup "
             "make it again. Nothing changed");
    return ExitFailed;
  }
  if (!sync::MakeFolders(sync::VdirDir())) {
    Complain("cannot make the folder " + sync::VdirDir() + ". Nothing changed");
    return ExitFailed;
  }
  // What the server holds first, so that the merge sees both sides.
  const sync::Ran Pulled = Vdirsyncer(Program, "sync");
  if (Pulled.Status != 0) {
    Complain("the calendar server did not answer the sync: " + ReasonOf(Pulled) +
             ". Nothing changed");
    return ExitFailed;
  }
  // Filled in by the callback below and read after it: files skipped, a failure, and the summary
  // line.
  MergeSaid Said;
  bool KeptBak = false;
  const int Rc = cli::ChangeInstalledNotes(
      Inst, "sync",
      [&](const std::vector<RemRecordInfo>& Former, const std::string& Frag, cli::NewNotes& New) {
        // The merge works on a copy, as Former is needed unchanged for the comparison below.
        std::vector<RemRecordInfo> Recs = Former;
        MergeNotes(Recs, State, Said);
        sync::KillPointForTests("merged");
        // Both sides are compared as the bytes the data file would hold, so a merge that alters no
        // note leads to no rewrite. The push below still runs, since the merge can have changed
        // the vdir alone.
        if (JoinDataBytes(Recs, Frag) == JoinDataBytes(Former, Frag))
          return cli::NotesStep::Nothing;
        // The merge may change any record: the new file is made of its records alone.
        for (int32_t I = 0; I < static_cast<int32_t>(Recs.size()); ++I) New.Order.push_back(-1 - I);
        // Moved only after the loop has used its size. Order then names the records of Extra by
        // negative numbers: three records give -1, -2, -3, for indexes 0, 1 and 2.
        New.Extra = std::move(Recs);
        New.Fragment = Frag;
        return cli::NotesStep::Write;
      },
      KeptBak);
  // Said before Rc is looked at, so skipped files are named even when the notes could not be
  // changed.
  for (const std::string& File : Said.Skipped) Complain("skipped " + File);
  if (Rc != ExitOk) return Rc;
  // A merge that failed in part stops here, before the push and before the state is saved.
  if (!Said.Failed.empty()) {
    Complain(Said.Failed + "; the next sync tries again");
    return ExitFailed;
  }
  sync::KillPointForTests("written");
  // The state is what both sides hold once the server has taken ours: a change the server
  // did not take is then still a change of ours at the next sync, and should the phone
  // change the same event meanwhile, both are kept.
  const sync::Ran Pushed = Vdirsyncer(Program, "sync");
  if (Pushed.Status != 0) {
    Complain("the calendar server did not take the notes: " + ReasonOf(Pushed) +
             ". The notes are as the sync left them; the next sync sends them");
    return ExitFailed;
  }
  sync::KillPointForTests("sent");
  Line = Said.Line();
  // Set only once the push has succeeded, so Status goes on showing the last complete run after a
  // failed one.
  State.LastRun = plat::HostClockNow();
  State.LastSaid = Line;
  if (!SaveState(State)) {
    Complain("cannot write the sync's state " + StatePath() + "; the next sync completes it");
    return ExitFailed;
  }
  return ExitOk;
}

int Sync() {
  if (!sync::FileExists(ConfigPath())) {
    Complain("the sync is not set up; tickwell sync setup URL [--user NAME] sets it up");
    return ExitFailed;
  }
  const std::string Program = sync::FindOnPath("vdirsyncer");
  if (Program.empty()) {
    Complain(
        "vdirsyncer, which carries the notes to the calendar server, is not installed; "
        "install it (on Debian and Ubuntu: sudo apt install vdirsyncer). Nothing changed");
    return ExitFailed;
  }
  std::string Line;
  const int Rc = SyncOnce(Program, Line);
  if (Rc == ExitOk) Say(Line + "\n");
  return Rc;
}

// Other code reads this text back: Vdirsyncer looks for the password prompt and ServerOf for the
// url line, so a change of layout here has to be made there too. Side b is the server, so where
// vdirsyncer finds an event changed on both sides, the server's copy is kept.
std::string ConfigText(const std::string& Url, const std::string& User, bool Keyring) {
  std::string T =
      "# tickwell sync: written by tickwell sync setup, taken out by tickwell sync off.\n"
      "[general]\n"
      "status_path = " +
      Quoted(StatusDir() + "/") +
      "\n\n"
      "[pair tickwell]\n"
      "a = \"tickwell_notes\"\n"
      "b = \"tickwell_server\"\n"
      "collections = null\n"
      "conflict_resolution = \"b wins\"\n\n"
      "[storage tickwell_notes]\n"
      "type = \"filesystem\"\n"
      "path = " +
      Quoted(sync::VdirDir() + "/") +
      "\n"
      "fileext = \".ics\"\n\n"
      "[storage tickwell_server]\n"
      "type = \"caldav\"\n"
      "url = " +
      Quoted(Url) + "\n";
  // The password itself is never written here, only how to get it. The words after "lookup" must
  // be the attributes Setup stores it under, or the keyring finds nothing. Without a user there is
  // neither a name nor a password line.
  if (!User.empty()) {
    T += "username = " + Quoted(User) + "\n";
    if (Keyring)
      T += "password.fetch = [\"command\", \"secret-tool\", \"lookup\", \"service\", "
           "\"tickwell-sync\", \"user\", " +
           Quoted(User) + "]\n";
    else
      T += "password.fetch = [\"prompt\", " + Quoted("Password of " + User + " at " + Url) + "]\n";
  }
  return T;
}

std::string ServerOf(const std::string& Config) {
  // The newline in front ties the match to the start of a line. The pattern is 8 characters long,
  // hence At + 8 for the first character of the address.
  const size_t At = Config.find("\nurl = \"");
  if (At == std::string::npos) return "";
  const size_t Start = At + 8, End = Config.find("\"\n", Start);
  return End == std::string::npos ? "" : Config.substr(Start, End - Start);
}

int Setup(const std::string& Url, const std::string& User) {
  // The program, the address and the installation are checked before the password is asked for or
  // a file is written, so a refusal up to there leaves nothing behind.
  const std::string Program = sync::FindOnPath("vdirsyncer");
  if (Program.empty()) {
    Complain(NoVdirsyncer);
    return ExitFailed;
  }
  if (Url.rfind("http://", 0) != 0 && Url.rfind("https://", 0) != 0) {
    Complain(
        "tickwell sync setup takes the address of a calendar, http://... or https://...; "
        "not \"" +
        Url + "\"");
    return ExitUsage;
  }
  cli::Installation Inst;
  if (!cli::NeedInstallation(Inst)) return ExitFailed;
  bool Keyring = false;
  if (!User.empty()) {
    const std::string Secret = sync::FindOnPath("secret-tool");
    if (!Secret.empty()) {
      Say("The password of " + User + " at " + Url + ", kept in the keyring:\n");
      // Run on the terminal, as secret-tool asks for the password itself; it does not pass through
      // this program. Any status but 0 falls back to the prompt at each sync.
      Keyring = sync::RunProgram(Secret,
                                 {"store", "--label", "Tickwell sync " + User, "service",
                                  "tickwell-sync", "user", User},
                                 true)
                    .Status == 0;
    }
    if (!Keyring) Say("No keyring took the password: each sync asks for it.\n");
  }
  // The configuration comes last in the chain, so it is written only when the folders it names
  // exist. Mode 0600 keeps it to its owner.
  if (!sync::MakeFolders(sync::ConfigDir()) || !sync::MakeFolders(StatusDir()) ||
      !sync::MakeFolders(sync::VdirDir()) ||
      !sync::WriteWhole(ConfigPath(), ConfigText(Url, User, Keyring), 0600)) {
    Complain("cannot write " + ConfigPath() + ". Nothing changed");
    return ExitFailed;
  }
  // vdirsyncer wants a discover before the first sync of a pair; it also shows here whether the
  // server can be reached.
  const sync::Ran Found = Vdirsyncer(Program, "discover");
  if (Found.Status != 0) {
    // With the file left in place, Sync and Status would take the sync to be set up.
    sync::RemoveFile(ConfigPath());
    Complain("vdirsyncer could not reach the calendar " + Url + ": " + ReasonOf(Found) +
             ". Sync is not set up");
    return ExitFailed;
  }
  std::string Line;
  // The timer first: a first sync that cannot finish (an editor open, the server away) is
  // finished by the next one, on the clock or by hand.
  std::string Why;
  // A timer that cannot be turned on is reported but does not stop the setup: syncing by hand
  // works without it.
  const bool Timer = host::sync::SyncTimerOn(Why);
  if (!Timer) Complain("the hourly sync is not on: " + Why);
  // A failed first run leaves the configuration and the timer in place, though its exit code is
  // passed on.
  if (int Rc = SyncOnce(Program, Line); Rc != ExitOk) {
    Complain("sync is set up with " + Url +
             ", but its first run did not finish; tickwell "
             "sync runs it again");
    return Rc;
  }
  Say("Sync set up with " + Url + (Timer ? ", every hour and before the daily check" : "") + ": " +
      Line + "\n");
  return ExitOk;
}

int Status() {
  std::string Config;
  bool TooLarge = false;
  // Answered from local files alone, without asking the server. A configuration that cannot be
  // read counts as off, which is not an error.
  if (!sync::ReadWhole(ConfigPath(), 1u << 20, Config, TooLarge)) {
    Say("Sync is off (tickwell sync setup URL sets it up).\n");
    return ExitOk;
  }
  SyncState State;
  LoadState(State);
  Say("Sync is on.\n");
  Say("  server:   " + ServerOf(Config) + "\n");
  Say("  config:   " + ConfigPath() + "\n");
  Say("  vdir:     " + sync::VdirDir() + " (" +
      std::to_string(sync::FilesEnding(sync::VdirDir(), ".ics").size()) + " events)\n");
  Say("  state:    " + StatePath() + "\n");
  // A LastRun of 0 means that no sync has yet been completed.
  if (State.LastRun != 0)
    Say("  last run: " + sync::LocalTimeText(State.LastRun) + ": " + State.LastSaid + "\n");
  else
    Say("  last run: never\n");
  if (State.Untouched != 0)
    Say("  left alone: " + std::to_string(State.Untouched) +
        " calendar entries that a note cannot hold\n");
  return ExitOk;
}

int Off() {
  std::string Why;
  const bool TimerOff = host::sync::SyncTimerOff(Why);
  // The chain stops at the first removal that fails: if the configuration stays, so do the state
  // and vdirsyncer's status.
  bool Gone = sync::RemoveFile(ConfigPath()) && sync::RemoveFile(StatePath()) &&
              sync::RemoveTree(StatusDir());
  // RemoveFile stands before && Gone so that each event file is tried even after an earlier
  // failure. Files with other endings are left in the folder.
  for (const std::string& Name : sync::FilesEnding(sync::VdirDir(), ".ics"))
    Gone = sync::RemoveFile(sync::VdirDir() + "/" + Name) && Gone;
  if (!Gone || !TimerOff) {
    Complain("cannot take the sync out wholly" + (Why.empty() ? "" : ": " + Why));
    return ExitFailed;
  }
  Say("Sync is off: its config, state and timer are taken out; the notes and the server are "
      "as they were.\n");
  return ExitOk;
}

}  // namespace

int RunSync(const cli::Words& Args) {
  // --user and its value may stand anywhere among the words; the rest keep their order in Plain. A
  // --user at the very end has no value and lands in Plain, so "setup URL --user" makes three
  // words and gets the usage message.
  cli::Words Plain;
  std::string User;
  bool HasUser = false;
  for (size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "--user" && I + 1 < Args.size()) {
      User = Args[++I];
      HasUser = true;
    } else {
      Plain.push_back(Args[I]);
    }
  }
  if (Plain.empty() && !HasUser) return Sync();
  // An empty name after --user is refused rather than taken as no user. The other forms take no
  // --user at all.
  if (Plain.size() == 2 && Plain[0] == "setup" && (!HasUser || !User.empty()))
    return Setup(Plain[1], User);
  if (Plain.size() == 1 && !HasUser && Plain[0] == "status") return Status();
  if (Plain.size() == 1 && !HasUser && Plain[0] == "off") return Off();
  Complain("usage: tickwell sync [setup URL [--user NAME]|status|off]");
  return ExitUsage;
}

}  // namespace calendar
