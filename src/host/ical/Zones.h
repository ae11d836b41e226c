// Time zones that a calendar names without a VTIMEZONE for them.
#pragma once
#include <string>

#include "host/ical/Libical.h"

namespace host::ical {

// The zone of the host's zone database for a Windows zone name ("Pacific Standard Time"
// is America/Los_Angeles), through ICU's table of them; nullptr for a name that is none.
icaltimezone* WindowsZone(const char* Name);

// The host's local time zone by its name in the zone database ("Europe/Berlin"), else as
// TZ gives it; "" when neither says.
std::string LocalZoneName();

}  // namespace host::ical
