// libical set up for a command that must go on after a bad calendar: its errors are
// returned and looked at, never fatal.
#include "host/ical/Libical.h"

namespace host::ical {

void UseLibical() {
  static const bool Done = [] {
    icalerror_set_errors_are_fatal(0);
    return true;
  }();
  (void)Done;
}

std::string ComponentText(icalcomponent* C) {
  char* Text = icalcomponent_as_ical_string_r(C);
  if (Text == nullptr) return std::string();
  std::string Out(Text);
  icalmemory_free_buffer(Text);
  return Out;
}

}  // namespace host::ical
