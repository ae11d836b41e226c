// upcoming and search: the notes on the real calendar, one line each, by the day they stand
// for and then in file order. Deleted records are no notes; a one-time note whose day has
// passed is not coming (the next check removes it), but search still finds it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/NoteFile.h"
#include "cli/NoteLines.h"
#include "cli/Subcommands.h"
#include "dates/NoteWhen.h"
#include "platform/pc/Cp437.h"

namespace cli {

namespace {

using Day = std::chrono::sys_days;

struct Listed {
  const RemRecordInfo* Rec;
  std::optional<Day> When;
};

// By day, notes with no day of the calendar last; equal days keep the file's order.
void SortByDay(std::vector<Listed>& Notes) {
  std::stable_sort(Notes.begin(), Notes.end(), [](const Listed& A, const Listed& B) {
    if (!A.When || !B.When) return A.When.has_value() && !B.When.has_value();
    return *A.When < *B.When;
  });
}

// ExitOk, or ExitFailed when standard output did not take them all (a full disk, a
// closed pipe): a list cut short must not pass for the whole.
int SayNotes(const std::vector<Listed>& Notes, Day Today) {
  std::string Text;
  for (const Listed& N : Notes) Text += NoteLine(*N.Rec, N.When, Today);
  SayOwnLines(Text);
  if (std::ferror(stdout) == 0) return ExitOk;
  Complain("cannot write the notes to standard output");
  return ExitFailed;
}

bool ReadDays(const std::string& Word, long& Days) {
  if (Word.empty() || Word.size() > 5 || Word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  Days = std::stol(Word);
  return true;
}

// A letter's code point with case set aside: ASCII, Latin-1 and Greek capitals as their
// small letters.
uint32_t Folded(uint32_t C) {
  if ((C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7) || (C >= 0x391 && C <= 0x3A9))
    return C + 0x20;
  return C;
}

std::u32string FoldedText(const char* Bytes, size_t Len) {
  std::u32string Out;
  for (size_t I = 0; I < Len; ++I)
    Out += static_cast<char32_t>(Folded(plat::Cp437ToUnicode(static_cast<uint8_t>(Bytes[I]))));
  return Out;
}

}  // namespace

int CmdUpcoming(const Words& Args) {
  long Days = 14;
  bool All = false;
  if (Args.size() == 1 && Args[0] == "--all") {
    All = true;
  } else if (Args.size() > 1 || (Args.size() == 1 && !ReadDays(Args[0], Days))) {
    Complain("usage: tickwell upcoming [DAYS | --all]   (DAYS 0 to 99999, 14 when not given)");
    return ExitUsage;
  }
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  std::vector<RemRecordInfo> Recs;
  if (!ReadInstalledNotes(Inst, Recs)) return ExitFailed;

  const Day Today = TodayOnCalendar();
  const Day Last = Today + std::chrono::days{Days};
  std::vector<Listed> Coming;
  for (const RemRecordInfo& R : Recs) {
    if (RecIsDeleted(R)) continue;
    const std::optional<Day> When = NoteDay(R.Date, sizeof R.Date, IsYearly(R), Today);
    if (When && *When >= Today && (All || *When <= Last)) Coming.push_back({&R, When});
  }
  if (Coming.empty()) {
    if (All)
      Say("No note is coming.\n");
    else if (Days == 0)
      Say("Nothing is coming today.\n");
    else
      Say("Nothing is coming today or in the next " +
          (Days == 1 ? std::string("day") : std::to_string(Days) + " days") + ".\n");
    return ExitOk;
  }
  SortByDay(Coming);
  return SayNotes(Coming, Today);
}

int CmdSearch(const Words& Args) {
  std::string Text;
  for (const std::string& A : Args) Text += (Text.empty() ? "" : " ") + A;
  if (Text.empty()) {
    Complain("usage: tickwell search TEXT   (the notes whose event holds TEXT, in any case)");
    return ExitUsage;
  }
  // ø is looked for as the o that add and a calendar's import store for it.
  std::string Bytes, Why, StoodIn;
  if (!TextToCp437(Text, Bytes, Why, &StoodIn)) {
    Complain(Why + "; no note holds it");
    return ExitFailed;
  }
  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  std::vector<RemRecordInfo> Recs;
  if (!ReadInstalledNotes(Inst, Recs)) return ExitFailed;

  const Day Today = TodayOnCalendar();
  const std::u32string Wanted = FoldedText(Bytes.data(), Bytes.size());
  std::vector<Listed> Found;
  for (const RemRecordInfo& R : Recs) {
    if (RecIsDeleted(R)) continue;
    if (FoldedText(R.Event, FieldLen(R.Event, sizeof R.Event)).find(Wanted) == std::u32string::npos)
      continue;
    Found.push_back({&R, NoteDay(R.Date, sizeof R.Date, IsYearly(R), Today)});
  }
  // As grep: 1 when nothing matches, and nothing on standard output then.
  if (Found.empty()) {
    Complain("no note holds \"" + Text + "\"");
    return ExitFailed;
  }
  SortByDay(Found);
  return SayNotes(Found, Today);
}

}  // namespace cli
