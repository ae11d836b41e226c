// The day the reminders were last checked at a start, a login or the daily timer, kept in
// C:\TICKWELL.DAY beside the boot file they run: the timer skips a day that a login has
// checked, so a day's notices are not sent twice. It belongs to the installation (the
// same drive mappings reach it from the login line and from the timer's unit), and
// uninstalling takes it out.
#pragma once

namespace host {

extern const char CheckedDayFile[];  // C:\TICKWELL.DAY

// The start of a check: with OnlyFirst, false (and nothing noted) when today (the process's
// date) is noted already; else today is noted, in one step, and true. A drive that cannot
// take the note only means that the timer checks again that day. With OnlyFirst the look
// and the note are one step under a lock of the drive's folder, so a desktop's autostart
// entry and the timer's catch-up, started together at a session's start, cannot both take
// the same day.
bool ClaimToday(bool OnlyFirst);

}  // namespace host
