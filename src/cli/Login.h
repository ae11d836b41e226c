// tickwell login: the check at every login, through the command of host/ (LoginCommand.h)
// run in this process, as uninstall runs it too.
#pragma once
#include <string>

namespace cli {

// "on", "off" or "status", and its exit status; At is the daily check's time for "on"
// ("HH:MM", or "" to keep the one there). A test puts a fake in its place (nullptr: the
// real one again).
using LoginRunner = int (*)(const char* Verb);
void SetLoginRunner(LoginRunner Runner);
int RunLogin(const char* Verb, const std::string& At = "");

}  // namespace cli
