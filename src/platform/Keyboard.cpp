// The keyboard byte stream on a POSIX host.
//
// Three sources: the terminal (raw bytes through the key decoder), standard input when it
// is not a terminal (bytes as they stand), and an in-process script for tests. Whatever
// the source, a read that finds it ended returns ESC at once and the end is remembered, so
// no caller can block or spin on a closed input.
#include "platform/Keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <deque>

#include "platform/HangUp.h"
#include "platform/KeyDecoder.h"
#include "platform/Presenter.h"

namespace plat {

void ReadTermInfoKeys(KeyDecoder& Dec);   // at the end of this file: needs <term.h>

namespace {

// How long to wait for the rest of an escape sequence after an ESC, and how often to let
// the presenter look at the terminal (resizes, bells) while nothing is typed.
constexpr int EscDelayMs = 50;
constexpr int IdlePollMs = 50;

enum class KbdSrc { Unset, Script, Term, Pipe };

struct KbdState {
  KbdSrc Source = KbdSrc::Unset;
  bool AtEnd = false;
  int HostFd = -1;                 // -1: standard input
  // A scan code whose 0 has been handed out; no discard may drop it.
  bool HasPendingScan = false;
  uint8_t PendingScan = 0;
  // Script source.
  std::string Script;
  size_t ScriptPos = 0;
  std::string TypeAhead;
  // Terminal source.
  KeyDecoder Dec;
  std::deque<uint8_t> Decoded;
  bool TermInfoRead = false;
};

KbdState& Kbd() {
  static KbdState S;
  return S;
}

// Saved terminal settings, kept apart from the rest so that KbdRestoreTerm touches only
// plain data and one async-signal-safe call.
struct termios SavedTio;
volatile sig_atomic_t RawByUs = 0;
int RawFd = -1;
bool AtExitDone = false;

int SrcFd() { return Kbd().HostFd >= 0 ? Kbd().HostFd : 0; }

void ChooseSource() {
  KbdState& K = Kbd();
  if (K.Source != KbdSrc::Unset) return;
  bool IsTerm = K.HostFd >= 0 ? isatty(K.HostFd) == 1 : HostInIsTerm();
  K.Source = IsTerm ? KbdSrc::Term : KbdSrc::Pipe;
}

uint8_t EndOfInput() {
  Kbd().AtEnd = true;
  return KbdEndByte;
}

// ---------------------------------------------------------------------------------------
// Terminal

// The presenter puts the controlling terminal in raw mode when it takes it over; when it
// has not (standard output is not a terminal), keys must still come one at a time, unechoed,
// with Ctrl-C as a byte.
void EnsureRawMode() {
  if (RawByUs) return;
  const int Fd = SrcFd();
  if (Kbd().HostFd < 0 && PresActive()) return;
  struct termios T;
  if (tcgetattr(Fd, &T) != 0) return;
  SavedTio = T;
  RawFd = Fd;
  T.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                      ICRNL | IXON);
  T.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  T.c_cc[VMIN] = 1;
  T.c_cc[VTIME] = 0;
  if (tcsetattr(Fd, TCSANOW, &T) != 0) return;
  RawByUs = 1;
  if (!AtExitDone) {
    AtExitDone = true;
    std::atexit(KbdRestoreTerm);
  }
}

void PrepareTerm() {
  PresUpdate();
  EnsureRawMode();
  KbdState& K = Kbd();
  if (!K.TermInfoRead && K.HostFd < 0 && PresActive()) {
    K.TermInfoRead = true;
    ReadTermInfoKeys(K.Dec);
  }
}

void TakeDecoded(const std::vector<uint8_t>& Bytes) {
  for (uint8_t B : Bytes) Kbd().Decoded.push_back(B);
}

uint8_t PopDecoded() {
  KbdState& K = Kbd();
  uint8_t B = K.Decoded.front();
  K.Decoded.pop_front();
  // The decoder hands out a 0 with its scan code; hold the scan code where a discard of
  // type-ahead cannot reach it.
  if (B == 0 && !K.Decoded.empty()) {
    K.HasPendingScan = true;
    K.PendingScan = K.Decoded.front();
    K.Decoded.pop_front();
  }
  return B;
}

uint8_t ReadTerm() {
  KbdState& K = Kbd();
  if (!K.Decoded.empty()) return PopDecoded();
  PrepareTerm();
  const int Fd = SrcFd();
  for (;;) {
    if (HupEndsKeys()) return EndOfInput();
    struct pollfd P{Fd, POLLIN, 0};
    int R = poll(&P, 1, K.Dec.Pending() ? EscDelayMs : IdlePollMs);
    if (R < 0) {
      if (errno == EINTR) continue;
      return EndOfInput();
    }
    if (R == 0) {
      if (K.Dec.Pending()) {
        TakeDecoded(K.Dec.Timeout());
        if (!K.Decoded.empty()) return PopDecoded();
      }
      PresPoll();
      continue;
    }
    if (P.revents & POLLIN) {
      char Buf[64];
      ssize_t N = read(Fd, Buf, sizeof Buf);
      if (N > 0) {
        TakeDecoded(K.Dec.Feed(std::string(Buf, static_cast<size_t>(N))));
        if (!K.Decoded.empty()) return PopDecoded();
        continue;
      }
      if (N < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return EndOfInput();   // hung up, or a read error
    }
    return EndOfInput();     // POLLHUP, POLLERR or POLLNVAL without data
  }
}

void DiscardTerm() {
  KbdState& K = Kbd();
  PrepareTerm();
  const int Fd = SrcFd();
  for (;;) {
    struct pollfd P{Fd, POLLIN, 0};
    if (poll(&P, 1, 0) != 1 || !(P.revents & POLLIN)) break;
    char Buf[64];
    ssize_t N = read(Fd, Buf, sizeof Buf);
    if (N <= 0) break;   // an end shows itself on the next read
    K.Dec.Feed(std::string(Buf, static_cast<size_t>(N)));
  }
  K.Dec.Timeout();
  K.Decoded.clear();
}

// ---------------------------------------------------------------------------------------
// Standard input that is not a terminal: one byte per read, so that nothing beyond the
// keys actually used is taken from a pipe that a later program may share.

uint8_t ReadPipe() {
  PresUpdate();
  const int Fd = SrcFd();
  for (;;) {
    if (HupEndsKeys()) return EndOfInput();
    struct pollfd P{Fd, POLLIN, 0};
    int R = poll(&P, 1, IdlePollMs);
    if (R < 0) {
      if (errno == EINTR) continue;
      return EndOfInput();
    }
    if (R == 0) {
      PresPoll();
      continue;
    }
    unsigned char B;
    ssize_t N = read(Fd, &B, 1);
    if (N == 1) return B;
    if (N < 0 && errno == EINTR) continue;
    return EndOfInput();
  }
}

// ---------------------------------------------------------------------------------------
// Script

bool NextScriptByte(uint8_t& B) {
  KbdState& K = Kbd();
  if (!K.TypeAhead.empty()) {
    B = static_cast<uint8_t>(K.TypeAhead[0]);
    K.TypeAhead.erase(0, 1);
    return true;
  }
  if (K.ScriptPos < K.Script.size()) {
    B = static_cast<uint8_t>(K.Script[K.ScriptPos++]);
    return true;
  }
  return false;
}

uint8_t ReadScript() {
  uint8_t B;
  if (!NextScriptByte(B)) return EndOfInput();
  uint8_t Scan;
  if (B == 0 && NextScriptByte(Scan)) {
    Kbd().HasPendingScan = true;
    Kbd().PendingScan = Scan;
  }
  return B;
}

}  // namespace

// ---------------------------------------------------------------------------------------

uint8_t ReadKeyByte() {
  KbdState& K = Kbd();
  if (K.HasPendingScan) {
    K.HasPendingScan = false;
    return K.PendingScan;
  }
  if (K.AtEnd) return KbdEndByte;
  // A hang-up ends the keys, typed ones still waiting included: nobody is there any more to
  // see what they would do.
  if (HupEndsKeys()) return EndOfInput();
  ChooseSource();
  switch (K.Source) {
    case KbdSrc::Script: return ReadScript();
    case KbdSrc::Term: return ReadTerm();
    default: return ReadPipe();
  }
}

void DiscardTypeAhead() {
  KbdState& K = Kbd();
  if (K.AtEnd) return;
  if (HupEndsKeys()) {
    EndOfInput();
    return;
  }
  ChooseSource();
  if (K.Source == KbdSrc::Script)
    K.TypeAhead.clear();
  else if (K.Source == KbdSrc::Term)
    DiscardTerm();
  // Piped keys are a script written in advance, not typing: nothing is dropped.
}

bool KbdAtEnd() { return Kbd().AtEnd; }

void KbdRestoreTerm() {
  if (!RawByUs) return;
  RawByUs = 0;
  tcsetattr(RawFd, TCSANOW, &SavedTio);
}

void KbdAddSequence(const std::string& Seq, uint8_t ScanCode) { Kbd().Dec.AddSequence(Seq, ScanCode); }

void KbdSetScript(const std::string& Bytes) {
  KbdState& K = Kbd();
  K.Source = KbdSrc::Script;
  K.AtEnd = false;
  K.HasPendingScan = false;
  K.Script = Bytes;
  K.ScriptPos = 0;
}

void KbdAddTypeAhead(const std::string& Bytes) {
  KbdState& K = Kbd();
  if (K.Source != KbdSrc::Script) {
    K.Source = KbdSrc::Script;
    K.Script.clear();
    K.ScriptPos = 0;
  }
  K.AtEnd = false;
  K.TypeAhead += Bytes;
}

size_t KbdScriptLeft() {
  const KbdState& K = Kbd();
  if (K.Source != KbdSrc::Script) return 0;
  return K.Script.size() - K.ScriptPos + K.TypeAhead.size() + (K.HasPendingScan ? 1 : 0);
}

void KbdUseHostFd(int Fd) {
  ResetKeyboard();
  Kbd().HostFd = Fd;
}

void ResetKeyboard() {
  KbdRestoreTerm();
  Kbd() = KbdState();
}

}  // namespace plat

// ---------------------------------------------------------------------------------------
// Terminfo key strings. Kept last: the terminal library's header defines many short macros.

#include <term.h>

namespace plat {

void ReadTermInfoKeys(KeyDecoder& Dec) {
  struct Cap {
    const char* Name;
    uint8_t Scan;
  };
  // Only keys whose meaning is the same in every description; shifted function keys are
  // numbered differently from one terminal to the next and stay with the built-in tables.
  static const Cap Caps[] = {
      {"kf1", 59},   {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},
      {"kf6", 64},   {"kf7", 65},   {"kf8", 66},   {"kf9", 67},   {"kf10", 68},
      {"kf11", 133}, {"kf12", 134}, {"kcuu1", 72}, {"kcud1", 80}, {"kcuf1", 77},
      {"kcub1", 75}, {"khome", 71}, {"kend", 79},  {"kpp", 73},   {"knp", 81},
      {"kich1", 82}, {"kdch1", 83}, {"kcbt", 15},  {"kb2", 76},
  };
  if (cur_term == nullptr) return;
  for (const Cap& C : Caps) {
    char* S = tigetstr(const_cast<char*>(C.Name));
    if (S == nullptr || S == reinterpret_cast<char*>(-1)) continue;
    Dec.AddSequence(S, C.Scan);
  }
}

}  // namespace plat
