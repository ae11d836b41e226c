// What both directions need of libical: a component that frees itself, and the library
// told once that a bad value is a thing to report, never a reason to abort the process.
#pragma once
#include <libical/ical.h>

#include <memory>
#include <string>

namespace host::ical {

struct ComponentFree {
  void operator()(icalcomponent* C) const { icalcomponent_free(C); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Before the first call into libical.
void UseLibical();

// The component as iCalendar text, in libical's own lines.
std::string ComponentText(icalcomponent* C);

}  // namespace host::ical
