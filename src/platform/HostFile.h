// Host files named by the Linux user as they stand (no drive letters, no case folding):
// the files of `tickwell export` and `tickwell import`, and where the running program and
// its distribution folder are.
#pragma once
#include <string>

namespace plat {

// The host folder that holds the running program's file, without a trailing "/"; ""
// when the host does not say.
std::string ProgramFolder();
bool HostIsFile(const std::string& HostPath);  // an existing file (a symlink to one counts)
// Makes HostPath the host's current folder, where programs started from here look for the
// files they name without a drive. The drives stay where they were: a drive mapped onto
// a relative folder is pinned to that folder first. 0 or -1.
int ChangeHostFolder(const std::string& HostPath);

// The whole file; false with Why set to the host's reason.
bool ReadHostFile(const std::string& HostPath, std::string& Bytes, std::string& Why);
bool ReadStdIn(std::string& Bytes, std::string& Why);  // all of standard input
// Puts Bytes in the file in one step: a fresh owner-only temporary file beside it, made
// durable, then renamed over it. An existing file lends the new one its mode and, for a
// symlink, keeps its link. The file is either as before or wholly new; false with Why set.
bool WriteHostFile(const std::string& HostPath, const std::string& Bytes, std::string& Why);

}  // namespace plat
