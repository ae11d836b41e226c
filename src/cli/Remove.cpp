// remove: the notes whose text holds TEXT (as search finds them), narrowed by --date, out
// of the file. They are listed first; on a terminal one question asks for them all, and
// without one --yes must say so. Nobody is kept waiting on the lock while the question
// waits: the file is read, the question asked, and then, under the lock, the notes go only
// while the file still holds exactly the notes listed. Every other record stays as it was,
// byte for byte and in its order, and the former file is kept as TAVOK.BAK.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/NoteFile.h"
#include "cli/NoteLines.h"
#include "cli/NotePick.h"
#include "cli/Subcommands.h"
#include "datafile/NoteText.h"
#include "dates/NoteWhen.h"
#include "platform/term/Teletype.h"

namespace cli {

namespace {

const OptionDef RemoveOptions[] = {
    {"date", "DATE", Fill::Date, "only the notes on DATE (M/D: on that day of any year)"},
    {"yes", nullptr, Fill::None, "without the question (which needs a terminal)"},
};

std::string Notes(size_t N) { return std::to_string(N) + (N == 1 ? " note" : " notes"); }

bool SameRecords(const std::vector<RemRecordInfo>& A, const std::vector<size_t>& InA,
                 const std::vector<RemRecordInfo>& B, const std::vector<size_t>& InB) {
  if (InA.size() != InB.size()) return false;
  for (size_t I = 0; I < InA.size(); ++I)
    if (std::memcmp(&A[InA[I]], &B[InB[I]], sizeof(RemRecordInfo)) != 0) return false;
  return true;
}

// The dialogue goes to standard error, where the person at the terminal sees it even when
// the list goes into a file or a pipe.
void Tell(const std::string& Text) {
  std::fflush(stdout);
  std::fputs(Text.c_str(), stderr);
  std::fflush(stderr);
}

// The one question, answered with one key: y removes, anything else keeps them.
bool Asked(size_t Count) {
  Tell(Count == 1 ? "Remove this note? [y/N] " : "Remove these " + Notes(Count) + "? [y/N] ");
  const int Key = plat::TeleReadKey();
  Tell(Key > ' ' && Key < 127 ? std::string(1, static_cast<char>(Key)) + "\n" : "\n");
  const bool Yes = Key == 'y' || Key == 'Y';
  if (!Yes) Tell("Nothing removed.\n");
  return Yes;
}

// The new file: every record of the former one but those picked, in its order, and its
// fragment.
void Leave(const FormerPicks& Former, NewNotes& New) {
  size_t Next = 0;
  New.Order.reserve(static_cast<size_t>(Former.Recs));
  for (int32_t I = 0; I < Former.Recs; ++I) {
    if (Next < Former.At.size() && Former.At[Next] == I)
      ++Next;
    else
      New.Order.push_back(I);
  }
  New.Fragment = Former.Fragment;
}

// A removal under way: the notes picked, what is said when there are none, and, once it is
// done, how many went and whether the former file was kept.
struct Removal {
  const Installation& Inst;
  NotePick Pick;
  std::chrono::sys_days Today;
  std::string NoneText;
  size_t Count = 0;
  bool KeptBak = false;

  bool Picked(const RemRecordInfo& R) const { return Picks(Pick, R); }
};

// The most notes listed under the lock: their lines fit in the least that a pipe holds, so
// that a reader of the list who is slow to take it (a pager) never keeps the lock held.
constexpr size_t HeldListing = 32;

// Nobody to ask: the notes are listed and taken out in one hold of the lock, the file read
// once. NotTried, with nothing said, where that hold would have something of its own to say
// or more notes to list.
int RemoveHeld(Removal& R) {
  bool Many = false;
  const int Rc = ChangePickedNotes(
      R.Inst, "remove", [&](const RemRecordInfo& Rec) { return R.Picked(Rec); },
      [&](const FormerPicks& Former, NewNotes& New) {
        R.Count = Former.Kept.size();
        if (R.Count == 0) {
          Complain(R.NoneText);
          return NotesStep::Refuse;
        }
        if (R.Count > HeldListing) {
          Many = true;
          return NotesStep::Nothing;
        }
        std::vector<size_t> All(R.Count);
        for (size_t I = 0; I < R.Count; ++I) All[I] = I;
        if (SayNotes(ListedByDay(All, Former.Kept, R.Today), R.Today, false) != ExitOk)
          return NotesStep::Refuse;
        Leave(Former, New);
        return NotesStep::Write;
      },
      R.KeptBak, true);
  return Many ? NotTried : Rc;
}

// The notes listed first, the question asked unless Yes, and then, under the lock, only the
// notes listed taken out, while the file still holds exactly those.
int RemoveListed(Removal& R, bool Yes) {
  std::vector<RemRecordInfo> Recs;
  std::vector<size_t> Listed;
  if (!ReadPickedNotes(R.Inst, R.Pick, Recs, Listed)) return ExitFailed;
  if (Listed.empty()) {
    Complain(R.NoneText);
    return ExitFailed;
  }
  R.Count = Listed.size();
  if (SayNotes(ListedByDay(Listed, Recs, R.Today), R.Today, false) != ExitOk) return ExitFailed;
  if (!Yes) {
    if (!plat::TeleInIsTerm()) {
      Complain(
          "remove asks before it removes, and there is no terminal to ask on: give --yes "
          "to remove " +
          std::string(R.Count == 1 ? "it" : "them") + ". Nothing removed");
      return ExitFailed;
    }
    if (!Asked(R.Count)) return ExitFailed;
  }
  return ChangePickedNotes(
      R.Inst, "remove", [&](const RemRecordInfo& Rec) { return R.Picked(Rec); },
      [&](const FormerPicks& Former, NewNotes& New) {
        std::vector<size_t> Now(Former.Kept.size());
        for (size_t I = 0; I < Now.size(); ++I) Now[I] = I;
        if (!SameRecords(Former.Kept, Now, Recs, Listed)) {
          Complain(
              "the notes were changed meanwhile, elsewhere; run remove again to see them "
              "as they are now. Nothing removed");
          return NotesStep::Refuse;
        }
        Leave(Former, New);
        return NotesStep::Write;
      },
      R.KeptBak);
}

}  // namespace

const CommandDef RemoveDef = {
    "remove",
    "TEXT [--date DATE] [--yes]",
    "remove the notes whose text holds TEXT (on DATE); they\nare listed, and a terminal asks "
    "first. TAVOK.BAK is kept",
    "tickwell remove dentist --date fri",
    RemoveOptions,
    Fill::Text,
    nullptr,
    CmdRemove};

int CmdRemove(const Words& Args) {
  ParsedArgs A;
  if (int Rc = ParseArgs(RemoveDef, Args, A); Rc >= 0) return Rc;
  const std::string Text = A.OperandText();
  if (Text.empty()) return UsageError(RemoveDef, "remove needs the TEXT of the notes");
  const std::chrono::sys_days Today = TodayOnCalendar();
  const std::string Date = A.Value("date");
  NotePick Pick;
  std::string Why;
  if (!MakePick(Text, A.Has("date") ? &Date : nullptr, Today, Pick, Why)) {
    Complain(Why + ". Nothing removed");
    return ExitFailed;
  }
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  Removal R{Inst, Pick, Today,
            "no note holds \"" + Text + "\"" + (A.Has("date") ? " on " + Date : "") +
                ". Nothing removed"};
  int Rc = A.Has("yes") ? RemoveHeld(R) : NotTried;
  if (Rc == NotTried) Rc = RemoveListed(R, A.Has("yes"));
  if (Rc != ExitOk) return Rc;
  Say("Removed " + Notes(R.Count) +
      (R.KeptBak ? "; the notes before are in " + BothPaths(BakPathOf(Inst)) : std::string()) +
      ".\n");
  return ExitOk;
}

}  // namespace cli
