// The interpreter's teletype on a POSIX host.
#include "platform/term/Teletype.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/pc/Cp437.h"
#include "platform/term/Presenter.h"
#include "platform/term/StdOut.h"

namespace plat {

namespace {

volatile sig_atomic_t BreakSeen = 0;
struct termios SavedTio;
volatile sig_atomic_t RawNow = 0;

bool Faked = false;
bool FakeInTerm = false;
std::string FakeKeys;
size_t FakePos = 0;

void OnBreak(int) { BreakSeen = 1; }

void WriteFd1(const char* Bytes, size_t Len) {
  while (Len > 0) {
    ssize_t N = write(1, Bytes, Len);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return;  // nowhere to tell it; the batch goes on
    Bytes += N;
    Len -= static_cast<size_t>(N);
  }
}

}  // namespace

std::string TeleGlyphText(const char* Bytes, size_t Len, bool Utf8) {
  std::string Out;
  Out.reserve(Len);
  for (size_t i = 0; i < Len; ++i) {
    auto Ch = static_cast<uint8_t>(Bytes[i]);
    if (Ch == '\r' || Ch == '\n' || Ch == '\t' || Ch == '\b' || Ch == 7)
      Out += static_cast<char>(Ch);
    else
      AppendCp437Glyph(Out, Ch, Utf8);
  }
  return Out;
}

void TeleWrite(const char* Bytes, size_t Len) {
  if (Bytes == nullptr || Len == 0) return;
  if (!HostOutIsTerm()) {
    WriteFd1(Bytes, Len);
    return;
  }
  static const bool Utf8 = CtypeIsUtf8();
  std::string Shown = TeleGlyphText(Bytes, Len, Utf8);
  WriteFd1(Shown.data(), Shown.size());
}

void TeleClearScreen() {
  if (!HostOutIsTerm()) return;
  const char* Term = std::getenv("TERM");
  if (Term == nullptr || std::strcmp(Term, "dumb") == 0) {
    WriteFd1("\n", 1);  // a terminal that cannot clear gets a fresh line
    return;
  }
  static const char Clear[] = "\x1b[H\x1b[2J";
  WriteFd1(Clear, sizeof Clear - 1);
}

bool TeleInIsTerm() { return Faked ? FakeInTerm : HostInIsTerm(); }

int TeleReadKey() {
  if (Faked) return FakePos < FakeKeys.size() ? static_cast<uint8_t>(FakeKeys[FakePos++]) : -1;
  if (!HostInIsTerm()) return -1;
  struct termios T;
  if (tcgetattr(0, &T) != 0) return -1;
  SavedTio = T;
  T.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  T.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  T.c_cc[VMIN] = 1;
  T.c_cc[VTIME] = 0;
  RawNow = 1;
  if (tcsetattr(0, TCSANOW, &T) != 0) {
    RawNow = 0;
    return -1;
  }
  unsigned char Key = 0;
  ssize_t N;
  do N = read(0, &Key, 1);
  while (N < 0 && errno == EINTR);
  TeleRestoreTerm();
  return N == 1 ? Key : -1;
}

void TeleDropTypedAhead() {
  if (Faked) {
    if (FakeInTerm) FakePos = FakeKeys.size();
    return;
  }
  if (HostInIsTerm()) tcflush(0, TCIFLUSH);
}

void TeleKeysFromTerminal() {
  if (isatty(0) == 1) return;
  int Keys = isatty(1) == 1 ? open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (Keys < 0) Keys = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (Keys > 0) {
    dup2(Keys, 0);  // the copy at 0 is inherited by the programs
    close(Keys);
  } else if (Keys == 0) {
    fcntl(0, F_SETFD, 0);  // standard input was closed: the new one is inherited too
  }
}

void TeleRestoreTerm() {
  if (!RawNow) return;
  tcsetattr(0, TCSANOW, &SavedTio);
  RawNow = 0;
}

void TeleCatchBreak() {
  struct sigaction Act = {};
  Act.sa_handler = OnBreak;
  sigemptyset(&Act.sa_mask);
  Act.sa_flags = SA_RESTART;
  sigaction(SIGINT, &Act, nullptr);
}

bool TeleTakeBreak() {
  bool Was = BreakSeen != 0;
  BreakSeen = 0;
  return Was;
}

void TeleSetFake(bool InIsTerm, const std::string& Keys) {
  Faked = true;
  FakeInTerm = InIsTerm;
  FakeKeys = Keys;
  FakePos = 0;
}

void TeleMarkBreak() { BreakSeen = 1; }

void ResetTeletype() {
  Faked = false;
  FakeInTerm = false;
  FakeKeys.clear();
  FakePos = 0;
  BreakSeen = 0;
}

}  // namespace plat
