// One VEVENT of a calendar to one note, or the reason it cannot be one.
#pragma once
#include <set>
#include <string>

#include "host/ical/Calendar.h"
#include "host/ical/Libical.h"

namespace host::ical {

// The reading of one file's events: what is said once a file stays said.
class EventReader {
 public:
  explicit EventReader(CalendarIn& Into) : Out(Into) {}
  // Event is a VEVENT inside its calendar: its note goes to Out.Notes with what changed on
  // the way, or its reason to Out.Skips.
  void Take(icalcomponent* Event);
  void Skip(const std::string& Reason, const char* Summary);

 private:
  CalendarIn& Out;
  std::set<std::string> ZonesSaid;  // the TZIDs no zone was found for, said already
};

}  // namespace host::ical
