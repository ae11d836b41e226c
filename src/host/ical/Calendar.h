// Notes to one VCALENDAR and a VCALENDAR to notes. Both directions are pure: text and
// records in, text and records out, with what was left behind and why.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "datafile/RemRecord.h"

namespace host::ical {

// ---------------------------------------------------------------------------- export ---

// Takes the calendar's text piece by piece as it is made: false when it could not take a
// piece, which ends the writing.
using CalendarSink = std::function<bool(const std::string& Piece)>;

// One VEVENT per live note, in file order; deleted records are left out, and each live note
// whose date no calendar has is named in Unheld and left out. Each event is made, handed to
// Sink and freed before the next is made, so a calendar of any size takes the memory of one
// event. Stamp is the DTSTAMP of every event; ThisYear decides the century of a yearly
// note's first year (one that reads as a year still to come starts a hundred years
// earlier, since the check reminds of a yearly note every year whatever its year says).
// False when Sink refused a piece.
bool WriteCalendar(const std::vector<RemRecordInfo>& Recs, std::time_t Stamp, int ThisYear,
                   const CalendarSink& Sink, std::vector<std::string>& Unheld);

struct CalendarOut {
  std::string Text;                 // the VCALENDAR, CRLF lines as libical writes them
  std::vector<std::string> Unheld;  // each live note whose date no calendar has, named
};
// WriteCalendar into one string.
CalendarOut NotesToCalendar(const std::vector<RemRecordInfo>& Recs, std::time_t Stamp,
                            int ThisYear);

// The UID of each record of an export ("" for a deleted one). It is made from where the note
// stands, never from what it says, so that an edit of the note keeps its event: a note whose
// ID field holds a name of its own (1 to 10 letters and digits, not taken by a note before
// it) is "<name>@tickwell"; any other is "note-<n>@tickwell", n its place among the file's
// live notes from 1. The same notes in the same order give the same UIDs.
std::vector<std::string> NoteUids(const std::vector<RemRecordInfo>& Recs);

// ---------------------------------------------------------------------------- import ---

// The largest file taken. The calendar is read one entry at a time, in time and memory
// linear in its size, but its text is held whole.
constexpr size_t MaxCalendarBytes = 16u << 20;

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
  std::vector<std::string> Said;     // what holds for the whole file, each said once
  std::vector<Changed> Changes;      // notes taken with a change the user should know of
  std::vector<Skipped> Skips;        // entries not taken
};

// Date-times with a zone (TZID with the file's VTIMEZONE, a zone of the host's zone
// database or a Windows zone name, or UTC) become the date of the host's local time zone
// (TZ); floating ones, dates and all-day events written as date-times are taken as they
// stand.
CalendarIn CalendarToNotes(const std::string& Text);

}  // namespace host::ical
