// The login check's command, "on", "off" or "status", for both of its callers: tickwell
// login, and tickwell-cmd --login for a login script or by hand. What was done or found is
// said on standard output, in whole lines; on the terminal they are there when it returns.
#pragma once
#include <string>

namespace host {

// 0 when done, 1 when the check could not be put in or taken out (the lines said why); -1,
// with nothing said, for a Verb that is none of the three. At, for "on": the time of day
// the daily timer fires, "HH:MM" (see TimerTimeOf); "" keeps the time it had, or 09:00.
int RunLoginCommand(const std::string& Verb, const std::string& At = "");

}  // namespace host
