// tickwell sync and its setup, status and off (see calendar/Sync.cpp).
#pragma once
#include "cli/Options.h"

namespace calendar {

int RunSync(const cli::Words& Args);  // the exit code

}  // namespace calendar
