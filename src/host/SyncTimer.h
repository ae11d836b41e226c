// The sync on the clock: an hourly systemd user timer that runs the sync, and a drop-in
// that has the daily check's service sync first. Enabled as the daily timer is, by the
// link that "systemctl --user enable" makes, so that it holds from the next start of the
// user's systemd; a user instance that answers is told as well.
#pragma once
#include <string>

namespace host::sync {

struct SyncUnits {
  std::string Service, Timer, Link, DropIn;
};
SyncUnits SyncUnitsIn(const std::string& ConfigHome);

// The units written and linked; false with Why set.
bool SyncTimerOn(std::string& Why);
// The units and the drop-in taken out; false with Why set.
bool SyncTimerOff(std::string& Why);
// The units' texts, for a calendar program at CalendarPath (tests verify them).
std::string SyncServiceText(const std::string& CalendarPath);
std::string SyncTimerText();
std::string SyncDropInText(const std::string& CalendarPath);

}  // namespace host::sync
