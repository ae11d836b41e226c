// Windows zone names through ICU's table; the host's own zone as TZ or /etc/localtime
// names it.
#include "host/ical/Zones.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace host::ical {

icaltimezone* WindowsZone(const char* Name) {
  if (Name == nullptr || *Name == '\0') return nullptr;
  icu::UnicodeString Id;
  UErrorCode Status = U_ZERO_ERROR;
  icu::TimeZone::getIDForWindowsID(icu::UnicodeString::fromUTF8(Name), nullptr, Id, Status);
  if (U_FAILURE(Status) || Id.isEmpty()) return nullptr;
  std::string Olson;
  Id.toUTF8String(Olson);
  return icaltimezone_get_builtin_timezone(Olson.c_str());
}

std::string LocalZoneName() {
  std::string Name;
  if (const char* Tz = std::getenv("TZ"); Tz != nullptr && *Tz != '\0') {
    Name = Tz[0] == ':' ? Tz + 1 : Tz;
  } else {
    char Target[PATH_MAX];
    const ssize_t N = readlink("/etc/localtime", Target, sizeof Target - 1);
    if (N > 0) Name.assign(Target, static_cast<size_t>(N));
  }
  // A zone file named by its path is named by its name in the database.
  const size_t Db = Name.rfind("zoneinfo/");
  if (Db != std::string::npos) Name.erase(0, Db + 9);
  return Name;
}

}  // namespace host::ical
