// Host-side lines on standard error, each said once.
#include "platform/dos/HostMessage.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "platform/dos/HostFile.h"
#include "platform/pc/Cp437.h"

namespace plat {

namespace {

// Not owned: whoever passes the string to HostMessageCapture keeps it alive until capture is
// switched off. While set, it takes precedence over Hold.
std::string* Captured = nullptr;
bool (*Hold)() = nullptr;
std::string Held;  // lines said while held, not yet written

// A line that cannot be written has nowhere else to go: the program goes on.
void WriteToStdErr(const std::string& Text) { WriteAll(2, Text.data(), Text.size()); }

std::set<std::string>& Said() {
  static std::set<std::string> Lines;
  return Lines;
}

const char* KindOfMode(mode_t Mode) {
  if (S_ISREG(Mode)) return nullptr;
  if (S_ISFIFO(Mode)) return "a FIFO";
  if (S_ISCHR(Mode) || S_ISBLK(Mode)) return "a device";
  if (S_ISSOCK(Mode)) return "a socket";
  if (S_ISDIR(Mode)) return "a folder";
  return "something other than a file";
}

}  // namespace

void HostMessage(const std::string& Text) {
  const int Err = errno;  // the caller may still want the reason of its failure
  // The text counts as said before it is written, so a line still held, or one whose write fails,
  // is not said again.
  if (!Said().insert(Text).second) return;
  const std::string Line =
      std::string(program_invocation_short_name) + ": " + ShownText(Text) + "\n";
  if (Captured != nullptr) {
    *Captured += Line;
  } else if (Hold != nullptr && Hold()) {
    Held += Line;
  } else {
    // Hold may have turned false since earlier lines were kept back; they go out first, so the
    // order stays.
    HostMessageFlush();
    WriteToStdErr(Line);
  }
  errno = Err;
}

void HostMessageSetHold(bool (*Holding)()) { Hold = Holding; }

void HostMessageFlush() {
  if (Held.empty()) return;
  const int Err = errno;
  std::string Lines;
  // Held is emptied before the write, so lines that fail to go out are dropped, not tried again.
  Lines.swap(Held);
  WriteToStdErr(Lines);
  errno = Err;
}

const char* NotAFileKind(const std::string& HostPath) {
  struct stat St {};
  if (stat(HostPath.c_str(), &St) != 0) return nullptr;
  return KindOfMode(St.st_mode);
}

void SayNotAFile(const std::string& DosPath, const std::string& HostPath) {
  // The stat, lstat and realpath calls below can change errno before HostMessage saves it.
  const int Err = errno;
  const char* Kind = NotAFileKind(HostPath);
  if (Kind == nullptr) Kind = "not a regular file";
  std::string Name = DosPath;
  if (HostPath != DosPath) Name += " (" + HostPath + ")";
  struct stat Link {};
  char Real[PATH_MAX];
  std::string What;
  // NotAFileKind follows links, while lstat sees the link itself: a link to /dev/null gives "is a
  // link to a device, /dev/null, not to a regular file". If realpath fails, the plain wording is
  // used.
  if (lstat(HostPath.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode) &&
      realpath(HostPath.c_str(), Real) != nullptr)
    What = " is a link to " + std::string(Kind) + ", " + Real + ", not to a regular file";
  else
    What = std::string(" is ") + Kind + ", not a regular file";
  HostMessage(Name + What + "; Tickwell reads and writes only regular files, so it is left alone");
  errno = Err;
}

void HostMessageCapture(std::string* Into) {
  Captured = Into;
  // Held is left as it is: lines already waiting still go to standard error at the next flush.
  Said().clear();
}

}  // namespace plat
