// A VCALENDAR to notes: each VEVENT a note when a note can hold it, and a reason for each
// entry that cannot. The text is read an entry at a time (CalendarParse), each event
// looked at by EventRead.
#include <string>

#include "host/ical/Calendar.h"
#include "host/ical/CalendarParse.h"
#include "host/ical/EventRead.h"
#include "host/ical/Libical.h"

namespace host::ical {

namespace {

std::string NotTaken(icalcomponent_kind Kind) {
  switch (Kind) {
    case ICAL_VTODO_COMPONENT:
      return "a to-do (VTODO), not an event";
    case ICAL_VJOURNAL_COMPONENT:
      return "a journal entry (VJOURNAL), not an event";
    case ICAL_VFREEBUSY_COMPONENT:
      return "free/busy time (VFREEBUSY), not an event";
    default:
      break;
  }
  const char* Name = icalcomponent_kind_to_string(Kind);
  return std::string("a ") + (Name && *Name ? Name : "component") + ", not an event";
}

}  // namespace

CalendarIn CalendarToNotes(const std::string& Text) {
  UseLibical();
  CalendarIn Out;
  if (Text.size() > MaxCalendarBytes) {
    Out.Refused = "larger than " + std::to_string(MaxCalendarBytes >> 20) +
                  " MB, more than a calendar of notes can be";
    return Out;
  }
  if (Text.find('\0') != std::string::npos) {
    Out.Refused = "holds a zero byte, which no iCalendar text has";
    return Out;
  }
  EventReader Events(Out);
  const CalendarWalk Walk = WalkCalendar(Text, [&](icalcomponent* Entry) {
    const icalcomponent_kind Kind = icalcomponent_isa(Entry);
    if (Kind == ICAL_VEVENT_COMPONENT)
      Events.Take(Entry);
    else
      Events.Skip(NotTaken(Kind), icalcomponent_get_summary(Entry));
  });
  if (Walk.Calendars == 0) {
    Out = CalendarIn{};
    Out.Refused =
        Walk.OtherRoots == 0 ? "libical cannot read it as iCalendar" : "holds no VCALENDAR";
  }
  return Out;
}

}  // namespace host::ical
