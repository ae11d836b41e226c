// A note in one line, as upcoming, search, due, add, change, remove and month print it:
//   Tue 2026-12-29  in 4 days  Anna's birthday (yearly)
// or as an object of a JSON array (--json); and the command line's UTF-8 text read as the
// code page 437 bytes that notes hold.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "datafile/RemRecord.h"

namespace cli {

bool IsYearly(const RemRecordInfo& Rec);  // as the check reads the flag

// The line of a note that stands for Day; a note with no day on the calendar shows its
// stored date instead. Ends in '\n'. Events come out as the glyphs the PC shows for their
// bytes (UTF-8, or ASCII stand-ins where the locale is not UTF-8), so no byte of the notes
// reaches the terminal as a control; on a terminal the date is in colour unless NO_COLOR.
std::string NoteLine(const RemRecordInfo& Rec, std::optional<std::chrono::sys_days> Day,
                     std::chrono::sys_days Today);

// A note of a listing and the day it stands for there (none: not a day of the calendar).
struct ListedNote {
  const RemRecordInfo* Rec;
  std::optional<std::chrono::sys_days> When;
};

// By day, notes with no day of the calendar last; equal days keep the file's order, which
// is the order of their records in the one array they all point into.
void SortByDay(std::vector<ListedNote>& Notes);

// The notes on standard output, a line each or (Json) as one JSON array whose objects hold
// "date" (the day, ISO 8601, or null), "stored" (the date as stored, MM/DD/YY), "text",
// "notice" (the days, as the check reads them), "yearly" and "days_left" (from Today to the
// day, below 0 for one gone by, or null); their text always UTF-8. ExitOk, or ExitFailed
// when standard output did not take them all (a full disk, a closed pipe): a list cut
// short must not pass for the whole.
int SayNotes(const std::vector<ListedNote>& Notes, std::chrono::sys_days Today, bool Json);

// UTF-8 text as code page 437 bytes; false with Why naming the first character that code
// page 437 does not have, or the byte that is not UTF-8. With StoodIn, the letters it lacks
// that read well as a plain letter (ø and Ø) are that letter (o and O), and StoodIn says
// which were ("ø as o, Ø as O"); without it they are refused as the others are.
bool TextToCp437(const std::string& Text, std::string& Bytes, std::string& Why,
                 std::string* StoodIn = nullptr);

}  // namespace cli
