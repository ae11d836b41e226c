// One note as one calendar item of a vdir (a folder of calendars of one event each), and
// such an item back to a note. Pure, as the rest of host/ical.
#pragma once
#include <ctime>
#include <string>

#include "datafile/RemRecord.h"

namespace host::ical {

// Rec (a live note) as a calendar of its one event, with Uid; "" when no calendar has its
// date.
std::string NoteItem(const RemRecordInfo& Rec, const std::string& Uid, std::time_t Stamp,
                     int ThisYear);

struct ItemIn {
  bool Calendar = false;  // the text is an iCalendar calendar with a UID
  std::string Uid;
  bool Held = false;  // one event a note holds as it stands: Note is it (ID and date of
                      // the last change empty)
  RemRecordInfo Note{};
};
ItemIn ReadItem(const std::string& Text);

}  // namespace host::ical
