// Where the calendar sync keeps its files on the host, and the host work it needs: the
// folders of the XDG base directories, a folder of event files read and written whole, and
// the programs it hands the network and the keyring to (started directly, never through a
// shell).
#pragma once
#include <map>
#include <string>
#include <vector>

namespace host::sync {

std::string ConfigDir();  // $XDG_CONFIG_HOME/tickwell (~/.config/tickwell)
std::string StateDir();   // $XDG_STATE_HOME/tickwell (~/.local/state/tickwell)
std::string VdirDir();    // $XDG_DATA_HOME/tickwell/calendar

// The folder and those above it; false when it cannot be made.
bool MakeFolders(const std::string& Path);
bool FileExists(const std::string& Path);
// The whole of a file of at most Max bytes; false when it cannot be read or is larger
// (TooLarge then).
bool ReadWhole(const std::string& Path, size_t Max, std::string& Out, bool& TooLarge);
// Bytes as the whole file at Path: a temporary file beside it, synced, then renamed over it.
bool WriteWhole(const std::string& Path, const std::string& Bytes, int Mode = 0644);
bool RemoveFile(const std::string& Path);  // true when it is gone
// The names of the regular files in Folder that end in Ext, sorted.
std::vector<std::string> FilesEnding(const std::string& Folder, const std::string& Ext);
// A program found on PATH, or "".
std::string FindOnPath(const std::string& Name);

struct Ran {
  bool Started = false;
  int Status = -1;     // the exit status, 128 + the signal
  std::string Output;  // what it wrote on standard output and standard error together
};
// Runs Program with Args, standard input from /dev/null unless Interactive (then the
// terminal's, and its output the terminal's too, not taken).
Ran RunProgram(const std::string& Program, const std::vector<std::string>& Args,
               bool Interactive = false);

}  // namespace host::sync

namespace host::sync {
// A folder and all it holds taken out; true when it is gone.
bool RemoveTree(const std::string& Path);
// Seconds since 1970 as local time, "2027-01-04 09:30".
std::string LocalTimeText(long long Seconds);
}  // namespace host::sync

namespace host::sync {
// The process killed (SIGKILL) here when TICKWELL_SYNC_KILL_AT names Step: how the tests
// cut a sync short at a step of their choosing.
void KillPointForTests(const char* Step);
}  // namespace host::sync
