// The day the reminders were last checked at a start, a login or the daily timer, kept in
// C:\TICKWELL.DAY beside the boot file they run: the timer skips a day that a login has
// checked, so a day's notices are not sent twice. It belongs to the installation (the
// same drive mappings reach it from the login line and from the timer's unit), and
// uninstalling takes it out.
#pragma once

namespace plat {

extern const char CheckedDayFile[];  // C:\TICKWELL.DAY

// Today (the process's date) is the day written there.
bool CheckedToday();
// Today goes there, in one step. A drive that cannot take it only means that the timer
// checks again that day.
void NoteCheckedToday();

}  // namespace plat
