// The daily check of a desktop that is never logged out: a systemd user timer (every day
// at 09:00 local time or the time the user chose, persistent) and its service, which runs the boot
// file as the autostart entry does but skips a day that a login has checked already. The timer is
// enabled by the link that "systemctl --user enable" makes, written here, so that it holds from the
// next start of the user's systemd even when none runs now; a user instance that answers is also
// told.
#pragma once
#include <string>
#include <vector>

#include "host/HookTexts.h"

namespace host::hook {

struct TimerFiles {
  std::string Service, Timer, Link;  // the units and the timers.target.wants link
};
TimerFiles TimerFilesIn(const std::string& ConfigHome);

struct TimerState {
  bool Enabled = false;  // our timer is there and linked into timers.target
  bool Answers = false;  // a systemd user instance answered
  std::string NextRun;   // when it answered: the timer's next run, as systemd says it
  std::string At;        // the time of day our timer fires, "HH:MM"; "" when it says none
};

// Systemctl: the systemctl program to ask, "" for none. At: the time of day, "HH:MM"; ""
// keeps the time of the timer there, or is 09:00 for a new one. Why is set on failure (-1).
int DailyTimerOn(const std::string& ConfigHome, const std::string& CmdPath, const DriveSet& Drives,
                 const std::string& Systemctl, const std::string& At, bool& Changed,
                 std::string& Why);
// Takes out our units and link; Made gets the folders the units say they made.
int DailyTimerOff(const std::string& ConfigHome, const std::string& Systemctl, bool& Changed,
                  std::vector<std::string>& Made, std::string& Why);
TimerState DailyTimerStatus(const std::string& ConfigHome, const std::string& Systemctl);
// The timer's folder can be made and written, and the units there can be read; else false
// with Why set.
bool DailyTimerCanDo(const std::string& ConfigHome, std::string& Why);

}  // namespace host::hook
