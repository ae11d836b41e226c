// Notes to one VCALENDAR and a VCALENDAR to notes. Both directions are pure: text and
// records in, text and records out, with what was left behind and why.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "datafile/RemRecord.h"

namespace host::ical {

// ---------------------------------------------------------------------------- export ---

struct CalendarOut {
  std::string Text;                 // the VCALENDAR, CRLF lines as libical writes them
  std::vector<std::string> Unheld;  // each live note whose date no calendar has, named
};

// One VEVENT per live note, in file order; deleted records are left out. Stamp is the
// DTSTAMP of every event; ThisYear decides the century of a yearly note's first year (one
// that reads as a year still to come starts a hundred years earlier, since the check
// reminds of a yearly note every year whatever its year says).
CalendarOut NotesToCalendar(const std::vector<RemRecordInfo>& Recs, std::time_t Stamp,
                            int ThisYear);

// The UID of a note: the same for the same four fields from one export to the next;
// Nth is 0 for the first note of those fields in the file, 1 for the second alike, ...
std::string NoteUid(const RemRecordInfo& Rec, int Nth);

// ---------------------------------------------------------------------------- import ---

// The largest file taken: libical keeps a whole calendar as a tree that takes up to some
// 35 times the bytes of its text.
constexpr size_t MaxCalendarBytes = 16u << 20;

// The text starts as a VCALENDAR does (after blanks and a UTF-8 mark): the way import
// tells a calendar from a notes list.
bool LooksLikeCalendar(const std::string& Text);

struct Skipped {
  std::string Reason;   // one of a few fixed texts, for counting
  std::string Summary;  // the entry's SUMMARY, "" when it has none; control characters
                        // are blanks, so that it can be shown as it is
};

struct Changed {
  std::string Summary;  // the SUMMARY, shown as Skipped's is
  std::string What;     // what became of it on the way in
};

struct CalendarIn {
  std::string Refused;               // not empty: the whole file is refused, and why
  std::vector<RemRecordInfo> Notes;  // one per event taken, in the calendar's order
  std::vector<Changed> Changes;      // notes taken with a change the user should know of
  std::vector<Skipped> Skips;        // entries not taken
};

// Date-times with a zone (TZID with the file's VTIMEZONE, or UTC) become the date of the
// host's local time zone (TZ); floating ones and dates are taken as they stand.
CalendarIn CalendarToNotes(const std::string& Text);

}  // namespace host::ical
