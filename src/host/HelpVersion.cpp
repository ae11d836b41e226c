// Written straight to the host's standard output: the answer comes before PlatInit, so
// nothing of the terminal or the virtual screen is set up for it.
#include "host/HelpVersion.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/TwVersion.h"

namespace host {

namespace {

bool WriteOut(const std::string& Text) {
  size_t Done = 0;
  while (Done < Text.size()) {
    ssize_t N = write(1, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Done += static_cast<size_t>(N);
  }
  return true;
}

}  // namespace

const char* TwVersion() { return TW_VERSION; }

int AnswerHelpVersion(int Argc, char** Argv, const char* Program, const char* Usage) {
  if (Argc != 2 || Argv == nullptr || Argv[1] == nullptr) return -1;
  std::string Text;
  if (std::strcmp(Argv[1], "--help") == 0)
    Text = Usage;
  else if (std::strcmp(Argv[1], "--version") == 0)
    Text = std::string(Program) + " (Tickwell) " + TW_VERSION + "\n";
  else
    return -1;
  // A closed or full standard output is a failure of the answer, as for any program.
  return WriteOut(Text) ? 0 : 1;
}

}  // namespace host
