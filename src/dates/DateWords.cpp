#include "dates/DateWords.h"

#include <cstddef>
#include <vector>

#include "dates/NoteWhen.h"

namespace chr = std::chrono;

const char DateWordForms[] =
    "dates are M/D/YY, MM/DD/YYYY, YYYY-M-D, M/D (every year), today, tomorrow, a weekday "
    "(fri), +N or +Nd (days from today) and +Nw (weeks)";

namespace {

bool AllDigits(const std::string& S) {
  if (S.empty()) return false;
  for (char C : S)
    if (C < '0' || C > '9') return false;
  return true;
}

std::vector<std::string> Split(const std::string& S, char Sep) {
  std::vector<std::string> Parts(1);
  for (char C : S) {
    if (C == Sep)
      Parts.emplace_back();
    else
      Parts.back() += C;
  }
  return Parts;
}

std::string Quoted(const std::string& Word) { return "\"" + Word + "\""; }

// The numbers of a date in one of the numeric forms. Lengths decide the form: one or two
// digits of month and day, two or four of a year.
enum class Numbers { Fit, NotThisForm, OutOfRange };

Numbers ReadNumbers(const std::string& Word, chr::sys_days Today, DateWord& Out) {
  const int ThisYear = static_cast<int>(chr::year_month_day{Today}.year());
  std::string Y, M, D;
  bool HasYear = true, TwoDigitYear = false;
  if (Word.find('/') != std::string::npos) {
    const std::vector<std::string> P = Split(Word, '/');
    if (P.size() < 2 || P.size() > 3) return Numbers::NotThisForm;
    M = P[0];
    D = P[1];
    if (P.size() == 3) {
      Y = P[2];
      if (Y.size() != 2 && Y.size() != 4) return Numbers::NotThisForm;
      TwoDigitYear = Y.size() == 2;
    } else {
      HasYear = false;
    }
  } else if (Word.find('-') != std::string::npos) {
    const std::vector<std::string> P = Split(Word, '-');
    if (P.size() != 3 || P[0].size() != 4) return Numbers::NotThisForm;
    Y = P[0];
    M = P[1];
    D = P[2];
  } else {
    return Numbers::NotThisForm;
  }
  if (!AllDigits(M) || !AllDigits(D) || M.size() > 2 || D.size() > 2 || (HasYear && !AllDigits(Y)))
    return Numbers::NotThisForm;
  Out.HasYear = HasYear;
  Out.Mo = static_cast<unsigned>(std::stoi(M));
  Out.Day = static_cast<unsigned>(std::stoi(D));
  // Two digits of a year are read as a note's are: 90 to 99 the 1990s, 00 to 89 2000 on.
  const int Yy = HasYear ? std::stoi(Y) : ThisYear;
  Out.Year = TwoDigitYear ? (Yy >= 90 ? 1900 + Yy : 2000 + Yy) : Yy;
  return Out.Mo >= 1 && Out.Mo <= 12 && Out.Day >= 1 && Out.Day <= 31 ? Numbers::Fit
                                                                      : Numbers::OutOfRange;
}

DateWord OfDay(chr::sys_days Day) {
  const chr::year_month_day Ymd{Day};
  DateWord Out;
  Out.Year = static_cast<int>(Ymd.year());
  Out.Mo = static_cast<unsigned>(Ymd.month());
  Out.Day = static_cast<unsigned>(Ymd.day());
  return Out;
}

// +N, +Nd or +Nw; false when Word is not of that form.
bool ReadOffset(const std::string& Word, chr::sys_days Today, DateWord& Out) {
  if (Word.size() < 2 || Word[0] != '+') return false;
  std::string Digits = Word.substr(1);
  long Unit = 1;
  const char Last = static_cast<char>(Digits.back() | 0x20);
  if (Last == 'd' || Last == 'w') {
    Unit = Last == 'w' ? 7 : 1;
    Digits.pop_back();
  }
  if (!AllDigits(Digits) || Digits.size() > 5) return false;
  Out = OfDay(Today + chr::days{std::stol(Digits) * Unit});
  return true;
}

struct NamedDay {
  const char* Name;
  int Weekday;  // 0 Sunday to 6 Saturday; -1 today, -2 tomorrow
};
constexpr NamedDay NamedDays[] = {
    {"today", -1},   {"tomorrow", -2}, {"monday", 1},   {"tuesday", 2}, {"wednesday", 3},
    {"thursday", 4}, {"friday", 5},    {"saturday", 6}, {"sunday", 0},
};

chr::sys_days DayNamed(const NamedDay& N, chr::sys_days Today) {
  if (N.Weekday == -1) return Today;
  if (N.Weekday == -2) return Today + chr::days{1};
  const int Now = static_cast<int>(chr::weekday{Today}.c_encoding());
  return Today + chr::days{(N.Weekday - Now + 6) % 7 + 1};  // the next one, never today
}

// A word that starts one or more of the names: its day, or every reading in Why.
enum class Named { Fit, NotThisForm, TwoWays };

Named ReadName(const std::string& Word, chr::sys_days Today, DateWord& Out, std::string& Why) {
  if (Word.empty()) return Named::NotThisForm;
  std::string Lower;
  for (char C : Word) {
    if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'))) return Named::NotThisForm;
    Lower += static_cast<char>(C | 0x20);
  }
  std::vector<const NamedDay*> Fits;
  for (const NamedDay& N : NamedDays) {
    const std::string Name = N.Name;
    if (Name == Lower) {  // a whole name is never a start of another
      Fits.assign(1, &N);
      break;
    }
    if (Lower.size() < Name.size() && Name.compare(0, Lower.size(), Lower) == 0) Fits.push_back(&N);
  }
  if (Fits.empty()) return Named::NotThisForm;
  if (Fits.size() == 1) {
    Out = OfDay(DayNamed(*Fits[0], Today));
    return Named::Fit;
  }
  Why = Quoted(Word) + (Fits.size() == 2 ? " reads two ways: " : " reads several ways: ");
  for (size_t I = 0; I < Fits.size(); ++I) {
    if (I > 0) Why += I + 1 == Fits.size() ? " or " : ", ";
    Why += std::string(Fits[I]->Name) + " (" + DayAndDate(DayNamed(*Fits[I], Today)) + ")";
  }
  Why += "; write more of the word";
  return Named::TwoWays;
}

}  // namespace

bool ReadDateWord(const std::string& Word, chr::sys_days Today, DateWord& Out, std::string& Why) {
  Out = DateWord{};
  switch (ReadNumbers(Word, Today, Out)) {
    case Numbers::Fit:
      return true;
    case Numbers::OutOfRange:
      // A day first, as much of the world writes it, where the month cannot be: say so.
      if (Word.find('/') != std::string::npos && Out.Mo > 12 && Out.Mo <= 31 && Out.Day >= 1 &&
          Out.Day <= 12) {
        const std::vector<std::string> P = Split(Word, '/');
        Why = Quoted(Word) + " is not a date: the month comes first, as in " + P[1] + "/" + P[0] +
              (P.size() == 3 ? "/" + P[2] : std::string());
      } else {
        Why = Quoted(Word) + " is not a date: a month is 1 to 12 and a day 1 to 31";
      }
      return false;
    case Numbers::NotThisForm:
      break;
  }
  if (ReadOffset(Word, Today, Out)) return true;
  switch (ReadName(Word, Today, Out, Why)) {
    case Named::Fit:
      return true;
    case Named::TwoWays:
      return false;
    case Named::NotThisForm:
      break;
  }
  Why = Quoted(Word) + " is not a date; " + DateWordForms;
  return false;
}

bool RealDay(const DateWord& Date, chr::sys_days& Out) {
  const chr::year_month_day Ymd{chr::year{Date.Year}, chr::month{Date.Mo}, chr::day{Date.Day}};
  if (!Ymd.ok()) return false;
  Out = chr::sys_days{Ymd};
  return true;
}
