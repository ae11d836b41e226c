// Running a host program by its host path, directly (never through a shell), on the
// terminal and environment of this one, and waiting for it.
#pragma once
#include <string>
#include <vector>

namespace plat {

// The program's exit status (128 + the signal that ended it), or -1 when it could not be
// started at all.
int RunHostProgram(const std::string& HostPath, const std::vector<std::string>& Args);

}  // namespace plat
