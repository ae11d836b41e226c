// tickwell login: the check at every login, through the command of host/ (LoginCommand.h)
// run in this process, as uninstall runs it too.
#pragma once

namespace cli {

// "on", "off" or "status", and its exit status. A test puts a fake in its place (nullptr:
// the real one again).
using LoginRunner = int (*)(const char* Verb);
void SetLoginRunner(LoginRunner Runner);
int RunLogin(const char* Verb);

}  // namespace cli
