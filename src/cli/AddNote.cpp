// add: one note from the command line, with the editor's own checks of its date and text
// and the editor's defaults (7 days of notice, once), added as an import adds.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Cli.h"
#include "cli/NoteFile.h"
#include "cli/NoteLines.h"
#include "cli/Subcommands.h"
#include "datafile/NoteText.h"
#include "dates/DateStr.h"
#include "dates/NoteWhen.h"

namespace cli {

namespace {

namespace chr = std::chrono;

const char UsageText[] =
    "usage: tickwell add DATE TEXT... [--notice DAYS] [--yearly]   (DATE MM/DD/YY, "
    "MM/DD/YYYY or YYYY-MM-DD)";
const char DateForms[] = "dates are MM/DD/YY or YYYY-MM-DD, for example 12/29/80";
constexpr size_t EventChars = sizeof RemRecordInfo::Event - 1;  // the editor's limit

bool Digits(const std::string& S, size_t From, size_t Len) {
  for (size_t I = From; I < From + Len; ++I)
    if (S[I] < '0' || S[I] > '9') return false;
  return true;
}

// Word in any of its three forms, MM/DD/YY, MM/DD/YYYY or YYYY-MM-DD, as the note stores
// it: MM/DD/YY; false with Why. The editor's check (month 1 to 12, day 1 to 31) comes
// first; then the day must be one of the calendar (for a yearly note, of some year), and a
// one-time note's day still to come: the next check would remove one that has passed
// without ever showing it.
bool StoredDate(const std::string& Word, bool Yearly, char (&Out)[9], std::string& Why) {
  int Year = -1;  // the full year when it was given so
  std::string Short;
  if (Word.size() == 8 && Word[2] == '/' && Word[5] == '/' && Digits(Word, 0, 2) &&
      Digits(Word, 3, 2) && Digits(Word, 6, 2)) {
    Short = Word;
  } else if (Word.size() == 10 && Word[2] == '/' && Word[5] == '/' && Digits(Word, 0, 2) &&
             Digits(Word, 3, 2) && Digits(Word, 6, 4)) {
    Year = std::stoi(Word.substr(6));
    Short = Word.substr(0, 6) + Word.substr(8);
  } else if (Word.size() == 10 && Word[4] == '-' && Word[7] == '-' && Digits(Word, 0, 4) &&
             Digits(Word, 5, 2) && Digits(Word, 8, 2)) {
    Year = std::stoi(Word.substr(0, 4));
    Short = Word.substr(5, 2) + "/" + Word.substr(8, 2) + "/" + Word.substr(2, 2);
  }
  if (Short.empty() || ValidDateCk(Short.c_str()) < 0) {
    Why = "\"" + Word + "\" is not a date; " + DateForms;
    return false;
  }
  if (!Yearly && Year >= 0 && (Year < 1990 || Year > 2089)) {
    Why = "the year of " + Word +
          " cannot be kept: a note keeps two digits of it, read as "
          "1990 to 2089 (a yearly note takes any year: --yearly)";
    return false;
  }
  const unsigned Mo = static_cast<unsigned>(std::stoi(Short.substr(0, 2)));
  const unsigned Day = static_cast<unsigned>(std::stoi(Short.substr(3, 2)));
  const int Yy = std::stoi(Short.substr(6, 2));
  // A yearly note's day is one of a leap year: 02/29 comes every year, on 02/28 when it must.
  const chr::year InYear{Yearly ? 2000 : FullYearOf(Yy)};
  if (!chr::year_month_day{InYear, chr::month{Mo}, chr::day{Day}}.ok()) {
    Why = Word + " is not a day of the calendar; " + DateForms;
    return false;
  }
  std::memset(Out, 0, sizeof Out);
  std::memcpy(Out, Short.data(), 8);
  if (!Yearly) {
    const chr::sys_days Today = TodayOnCalendar();
    const auto When = NoteDay(Out, sizeof Out, false, Today);
    if (When && *When < Today) {
      Why = Word + " has passed (" + DayAndDate(*When) +
            "); the next check would remove a "
            "one-time note of that day unseen";
      return false;
    }
  }
  return true;
}

// The event as the editor takes it: blanks at both ends dropped, then at most 79
// characters, none of them a control, a tab or ~. StoodIn says which letters the code page
// lacks were stored as plain ones.
bool StoredEvent(const std::string& Text, char (&Out)[80], std::string& Why, std::string& StoodIn) {
  std::string Bytes;
  if (!TextToCp437(Text, Bytes, Why, &StoodIn)) return false;
  const size_t First = Bytes.find_first_not_of(' ');
  Bytes = First == std::string::npos ? ""
                                     : Bytes.substr(First, Bytes.find_last_not_of(' ') + 1 - First);
  if (Bytes.empty()) {
    Why = "the note has no text; " + std::string(UsageText + 7);
    return false;
  }
  for (char C : Bytes) {
    if (!NoteEventByte(static_cast<unsigned char>(C))) {
      Why =
          "the text may hold the characters from the blank to } and the letters and signs of "
          "code page 437 (José, Müller, Åsa), not ~, a tab or a control character";
      return false;
    }
  }
  if (Bytes.size() > EventChars) {
    Why = "the text is " + std::to_string(Bytes.size()) +
          " characters long; a note holds at "
          "most 79";
    return false;
  }
  std::memset(Out, 0, sizeof Out);
  std::memcpy(Out, Bytes.data(), Bytes.size());
  return true;
}

bool StoredNotice(const std::string& Word, char (&Out)[4], std::string& Why) {
  if (Word.empty() || Word.size() > 3 ||
      Word.find_first_not_of("0123456789") != std::string::npos) {
    Why = "the days of notice are 0 to 999, for example --notice 7; not \"" + Word + "\"";
    return false;
  }
  std::memset(Out, 0, sizeof Out);
  std::memcpy(Out, Word.data(), Word.size());
  return true;
}

}  // namespace

int CmdAdd(const Words& Args) {
  bool Yearly = false, OptionsEnd = false;
  std::string Notice = "7";  // as the editor's Add starts
  Words Plain;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (OptionsEnd || A.rfind("--", 0) != 0) {
      Plain.push_back(A);
    } else if (A == "--") {
      OptionsEnd = true;
    } else if (A == "--yearly") {
      Yearly = true;
    } else if (A == "--notice" && I + 1 < Args.size()) {
      Notice = Args[++I];
    } else if (A.rfind("--notice=", 0) == 0) {
      Notice = A.substr(9);
    } else {
      Complain((A == "--notice" ? "--notice takes the days of notice; "
                                : "unknown option \"" + A + "\"; ") +
               std::string(UsageText));
      return ExitUsage;
    }
  }
  if (Plain.size() < 2) {
    Complain(UsageText);
    return ExitUsage;
  }
  std::string Text;
  for (size_t I = 1; I < Plain.size(); ++I) Text += (I > 1 ? " " : "") + Plain[I];

  RemRecordInfo Rec;
  std::memset(&Rec, 0, sizeof Rec);
  std::string Why, StoodIn;
  if (!StoredDate(Plain[0], Yearly, Rec.Date, Why) || !StoredEvent(Text, Rec.Event, Why, StoodIn) ||
      !StoredNotice(Notice, Rec.AdvanceNotice, Why)) {
    Complain(Why + ". Nothing written");
    return ExitFailed;
  }
  Rec.RemindEveryYear[0] = Yearly ? 'Y' : 'N';

  Installation Inst;
  if (!NeedInstallation(Inst)) return ExitFailed;
  MergeCounts Counts;
  bool KeptBak = false;
  const int Rc = AddToInstalledNotes(Inst, "add", "the command line", {Rec}, Counts, KeptBak);
  if (Rc != ExitOk) return Rc;
  // The note holds other letters than were typed: said where a script's output stays clean.
  if (!StoodIn.empty()) Complain("replaced what code page 437 lacks: " + StoodIn);
  const chr::sys_days Today = TodayOnCalendar();
  const std::string Line = NoteLine(Rec, NoteDay(Rec.Date, sizeof Rec.Date, Yearly, Today), Today);
  SayOwnLines(Counts.Added == 0 ? "Already there, not added again: " + Line : Line);
  return ExitOk;
}

}  // namespace cli
