// A calendar's text read one entry at a time: libical parses each VEVENT, VTODO, ... on its
// own, so that a calendar of any size never stands whole in memory as libical's tree, and
// the lines come from a generator that finds where each line ends once, so that the
// reading takes time linear in the text's length, however long one line is.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "host/ical/Libical.h"

namespace host::ical {

struct CalendarWalk {
  size_t Calendars = 0;   // VCALENDARs read to their END that libical could read
  size_t OtherRoots = 0;  // components at the top, read to their END, that are no VCALENDAR
};

// For each VCALENDAR of Text, read to its END, each component inside it but a VTIMEZONE,
// in the text's order: Entry gets it while it is a child of a calendar that holds the
// VCALENDAR's own properties and all its VTIMEZONEs (so that its TZIDs find their zones),
// and it is freed after. Text holds no zero byte.
CalendarWalk WalkCalendar(const std::string& Text,
                          const std::function<void(icalcomponent* Entry)>& Entry);

// The bytes the line generator has looked at in this thread, for the test that its work
// grows with the text and not with the square of a line's length.
size_t LineBytesLookedAt();

}  // namespace host::ical
