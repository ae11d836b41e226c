// The keyboard byte stream on a POSIX host.
//
// Three sources: the terminal (raw bytes through the key decoder, UTF-8 letters read as
// their code page 437 bytes), standard input when it is not a terminal (bytes as they
// stand), and an in-process script for tests. Whatever
// the source, a read that finds it ended returns ESC at once and the end is remembered, so
// no caller can block or spin on a closed input.
//
// Terminal and script keys go through one queue that remembers, for each key, whether it
// came while the program was busy. Everything that arrives while the program waits is
// taken in at once, so a paste or a packet of a remote link is kept whole and in order; a
// discard drops only the busy spell's keys.
#include "platform/term/Keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/pc/Ticks.h"
#include "platform/term/KeyDecoder.h"
#include "platform/term/Presenter.h"

namespace plat {

void ReadTermInfoKeys(KeyDecoder& Dec);  // at the end of this file: needs <term.h>

namespace {

// How long to wait for the rest of an escape sequence after an ESC, and how often to let
// the presenter look at the terminal (resizes, bells) while nothing is typed.
constexpr int EscDelayMs = 50;
constexpr int IdlePollMs = 50;

bool (*HangUpProbe)() = nullptr;

bool HangUpEndsKeys() { return HangUpProbe != nullptr && HangUpProbe(); }

enum class KbdSrc { Unset, Script, Term, Pipe };

// A key taken in from the source, with whether it reached the program while the program
// was busy (not waiting for a key): only those are type-ahead for a discard.
struct KbdKey {
  uint8_t Byte;
  bool Ahead;
};

// Keys waiting to be read: a paste, fast typing or a packet from a remote link come in
// together and are kept in order. The BIOS buffer held 15 keys; this holds a long paste,
// and a flood beyond it is dropped as the PC dropped keys into a full buffer.
constexpr size_t MaxQueuedKeys = 4096;
// Bytes taken from the terminal at one time, so that a flood cannot hold the program in
// its read.
constexpr size_t MaxIntakeBytes = 16384;

struct KbdState {
  KbdSrc Source = KbdSrc::Unset;
  bool AtEnd = false;
  int HostFd = -1;  // -1: standard input
  // The program is not waiting for a key: from the start until it first waits (no key of
  // the boot can answer a notice), and from KbdMarkBusy until the next key read or discard.
  bool Busy = true;
  // A scan code whose 0 has been handed out; no discard may drop it.
  bool HasPendingScan = false;
  uint8_t PendingScan = 0;
  std::deque<KbdKey> Queue;
  // Script source: Arrived stands for the terminal's input buffer (bytes that have reached
  // the host and wait to be taken in); Script comes only while the program waits.
  std::string Script;
  std::vector<uint64_t> ScriptAt;  // per byte: when it reaches the host, 0 when waited for
  size_t ScriptPos = 0;
  std::string Arrived;
  // Terminal source.
  KeyDecoder Dec;
  bool TermInfoRead = false;
  // A notice's hold-off: asked for the next read (HoldNextMs), in force during it (HoldMs,
  // from HoldFrom or the screen's last showing, whichever is later).
  int HoldNextMs = 0, HoldMs = 0;
  uint64_t HoldFrom = 0;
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

// A key that reaches the program now is too soon after its notice was shown.
bool HeldOff() {
  const KbdState& K = Kbd();
  if (K.HoldMs <= 0) return false;
  const uint64_t From = std::max(K.HoldFrom, PresShownAt());
  return SteadyMs() < From + static_cast<uint64_t>(K.HoldMs);
}

// ---------------------------------------------------------------------------------------
// The key queue (terminal and script)

void QueueKeys(const std::vector<uint8_t>& Bytes, bool Ahead) {
  KbdState& K = Kbd();
  if (HeldOff()) return;
  for (size_t I = 0; I < Bytes.size(); ++I) {
    // The decoder gives a 0 and its scan code together: both go in, or neither.
    const bool Pair = Bytes[I] == 0 && I + 1 < Bytes.size();
    if (K.Queue.size() + (Pair ? 2 : 1) > MaxQueuedKeys) break;
    K.Queue.push_back({Bytes[I], Ahead});
    if (Pair) K.Queue.push_back({Bytes[++I], Ahead});
  }
}

uint8_t PopQueued() {
  KbdState& K = Kbd();
  const uint8_t B = K.Queue.front().Byte;
  K.Queue.pop_front();
  // Hold the scan code of an extended key where a discard of type-ahead cannot reach it.
  if (B == 0 && !K.Queue.empty()) {
    K.HasPendingScan = true;
    K.PendingScan = K.Queue.front().Byte;
    K.Queue.pop_front();
  }
  return B;
}

void DropAheadKeys() {
  std::deque<KbdKey>& Q = Kbd().Queue;
  std::erase_if(Q, [](const KbdKey& Key) { return Key.Ahead; });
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
  T.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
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
  PresUpdate(Kbd().Queue.empty());
  EnsureRawMode();
  KbdState& K = Kbd();
  if (!K.TermInfoRead && K.HostFd < 0 && PresActive()) {
    K.TermInfoRead = true;
    ReadTermInfoKeys(K.Dec);
  }
}

// Takes in every byte the terminal holds now, without waiting. False when the terminal
// has hung up or failed (the end shows itself on the next read). While the screen is
// hidden the keys are taken in and dropped: they were typed at a screen nobody saw.
bool TakeInTerm(bool Ahead) {
  KbdState& K = Kbd();
  const int Fd = SrcFd();
  const bool Drop = PresHidesScreen();
  // A terminal types in the locale's character set, as the presenter draws in it.
  K.Dec.SetUtf8(HostIsUtf8());
  size_t Taken = 0;
  while (Taken < MaxIntakeBytes) {
    struct pollfd P {
      Fd, POLLIN, 0
    };
    const int R = poll(&P, 1, 0);
    if (R < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (R == 0) return true;
    if (!(P.revents & POLLIN)) return false;
    char Buf[256];
    const ssize_t N = read(Fd, Buf, sizeof Buf);
    if (N < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (N <= 0) return false;
    Taken += static_cast<size_t>(N);
    const std::vector<uint8_t> Keys = K.Dec.Feed(std::string(Buf, static_cast<size_t>(N)));
    if (!Drop) QueueKeys(Keys, Ahead);
  }
  return true;
}

// While the screen is hidden (the terminal too small for it) no key is handed over: the
// wait goes on until a resize shows the screen again, keys typed meanwhile are dropped,
// and keys that were typed before it went wait for it to come back.
uint8_t WaitTerm() {
  KbdState& K = Kbd();
  const int Fd = SrcFd();
  for (;;) {
    if (HangUpEndsKeys()) return EndOfInput();
    if (!K.Queue.empty() && !PresHidesScreen()) return PopQueued();
    struct pollfd P {
      Fd, POLLIN, 0
    };
    int R = poll(&P, 1, K.Dec.Pending() ? EscDelayMs : IdlePollMs);
    if (R < 0) {
      if (errno == EINTR) continue;
      return EndOfInput();
    }
    if (R == 0) {
      if (K.Dec.Pending()) {
        const std::vector<uint8_t> Keys = K.Dec.Timeout();
        if (!PresHidesScreen()) QueueKeys(Keys, false);
        continue;
      }
      PresPoll();
      continue;
    }
    if (!(P.revents & POLLIN)) return EndOfInput();  // POLLHUP, POLLERR or POLLNVAL
    // Whatever has come while the program waits was typed: the whole burst is kept.
    const bool Open = TakeInTerm(false);
    if (!K.Queue.empty() && !PresHidesScreen()) return PopQueued();
    if (!Open) return EndOfInput();  // hung up, or a read error
    // A key held down at the line leaves no idle moment: the resize is looked for here.
    if (PresHidesScreen()) PresPoll();
  }
}

// ---------------------------------------------------------------------------------------
// Standard input that is not a terminal: one byte per read, so that nothing beyond the
// keys actually used is taken from a pipe that a later program may share.

uint8_t ReadPipe() {
  PresUpdate();
  const int Fd = SrcFd();
  for (;;) {
    if (HangUpEndsKeys()) return EndOfInput();
    struct pollfd P {
      Fd, POLLIN, 0
    };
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

void TakeInScript(bool Ahead) {
  KbdState& K = Kbd();
  if (!PresHidesScreen())
    QueueKeys(std::vector<uint8_t>(K.Arrived.begin(), K.Arrived.end()), Ahead);
  K.Arrived.clear();
}

// As the terminal: the script's keys typed while the screen is hidden are dropped as they
// come, and when it ends with the screen still hidden, so do the keys. A timed key comes
// at its time (the fake clock moved on to it), and is held off by it.
uint8_t WaitScript() {
  KbdState& K = Kbd();
  while (K.ScriptPos < K.Script.size()) {
    const uint64_t At = K.ScriptAt[K.ScriptPos];
    if (At != 0) SteadyFakeTo(At);
    const bool Hidden = PresHidesScreen();
    if (!Hidden && (At == 0 || !HeldOff())) break;
    const bool Extended = K.Script[K.ScriptPos] == '\0';
    K.ScriptPos += Extended && K.ScriptPos + 1 < K.Script.size() ? 2 : 1;
    if (Hidden) PresPoll();
  }
  if (PresHidesScreen()) return EndOfInput();
  if (!K.Queue.empty()) return PopQueued();
  if (K.ScriptPos >= K.Script.size()) return EndOfInput();
  const uint8_t B = static_cast<uint8_t>(K.Script[K.ScriptPos++]);
  if (B == 0 && K.ScriptPos < K.Script.size()) {
    K.HasPendingScan = true;
    K.PendingScan = static_cast<uint8_t>(K.Script[K.ScriptPos++]);
  }
  return B;
}

// Takes in what has reached the host since the last look: type-ahead when the program
// has been busy since then. Ends the busy spell: the program is about to wait.
void TakeIn() {
  KbdState& K = Kbd();
  const bool Ahead = K.Busy;
  K.Busy = false;
  if (K.Source == KbdSrc::Script) {
    TakeInScript(Ahead);
    return;
  }
  PrepareTerm();
  TakeInTerm(Ahead);
  // An unfinished sequence typed ahead is no key anybody waited for.
  if (Ahead && K.Dec.Pending()) {
    const std::vector<uint8_t> Keys = K.Dec.Timeout();
    if (!PresHidesScreen()) QueueKeys(Keys, true);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------

uint8_t ReadKeyByte() {
  KbdState& K = Kbd();
  if (K.HasPendingScan) {
    K.HasPendingScan = false;
    return K.PendingScan;
  }
  const int Hold = K.HoldNextMs;
  K.HoldNextMs = 0;
  if (K.AtEnd) return KbdEndByte;
  // A hang-up ends the keys, typed ones still waiting included: nobody is there any more to
  // see what they would do.
  if (HangUpEndsKeys()) return EndOfInput();
  ChooseSource();
  if (K.Source == KbdSrc::Pipe) return ReadPipe();
  TakeIn();  // the screen goes out here
  // Held off: whatever has come so far came before the screen it is to answer.
  if (Hold > 0) K.Queue.clear();
  K.HoldMs = Hold;
  K.HoldFrom = SteadyMs();
  const uint8_t B = !K.Queue.empty() && !PresHidesScreen() ? PopQueued()
                    : K.Source == KbdSrc::Script           ? WaitScript()
                                                           : WaitTerm();
  K.HoldMs = 0;
  return B;
}

void DiscardTypeAhead() {
  KbdState& K = Kbd();
  if (K.AtEnd) return;
  if (HangUpEndsKeys()) {
    EndOfInput();
    return;
  }
  ChooseSource();
  // Piped keys are a script written in advance, not typing: nothing is dropped.
  if (K.Source == KbdSrc::Pipe) return;
  TakeIn();
  DropAheadKeys();
}

void KbdMarkBusy() { Kbd().Busy = true; }

void KbdHoldOffNextKey(int Ms) { Kbd().HoldNextMs = Ms; }

bool KbdIsPiped() {
  ChooseSource();
  return Kbd().Source == KbdSrc::Pipe;
}

bool KbdAtEnd() { return Kbd().AtEnd; }

void KbdRestoreTerm() {
  if (!RawByUs) return;
  RawByUs = 0;
  tcsetattr(RawFd, TCSANOW, &SavedTio);
}

void KbdAddSequence(const std::string& Seq, uint8_t ScanCode) {
  Kbd().Dec.AddSequence(Seq, ScanCode);
}

void KbdSetScript(const std::string& Bytes) {
  KbdState& K = Kbd();
  K.Source = KbdSrc::Script;
  K.AtEnd = false;
  K.HasPendingScan = false;
  K.Script = Bytes;
  K.ScriptAt.assign(Bytes.size(), 0);
  K.ScriptPos = 0;
}

namespace {
void UseScript() {
  KbdState& K = Kbd();
  if (K.Source != KbdSrc::Script) {
    K.Source = KbdSrc::Script;
    K.Script.clear();
    K.ScriptAt.clear();
    K.ScriptPos = 0;
  }
  K.AtEnd = false;
}
}  // namespace

void KbdAddTypeAhead(const std::string& Bytes) {
  UseScript();
  QueueKeys(std::vector<uint8_t>(Bytes.begin(), Bytes.end()), true);
}

void KbdArrive(const std::string& Bytes) {
  UseScript();
  Kbd().Arrived += Bytes;
}

void KbdScriptAt(uint64_t Ms, const std::string& Bytes) {
  UseScript();
  KbdState& K = Kbd();
  K.Script += Bytes;
  K.ScriptAt.insert(K.ScriptAt.end(), Bytes.size(), Ms);
}

size_t KbdScriptLeft() {
  const KbdState& K = Kbd();
  if (K.Source != KbdSrc::Script) return 0;
  return K.Script.size() - K.ScriptPos + K.Arrived.size() + K.Queue.size() +
         (K.HasPendingScan ? 1 : 0);
}

void KbdSetHangUpProbe(bool (*Probe)()) { HangUpProbe = Probe; }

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
      {"kf1", 59},   {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},   {"kf6", 64},
      {"kf7", 65},   {"kf8", 66},   {"kf9", 67},   {"kf10", 68},  {"kf11", 133}, {"kf12", 134},
      {"kcuu1", 72}, {"kcud1", 80}, {"kcuf1", 77}, {"kcub1", 75}, {"khome", 71}, {"kend", 79},
      {"kpp", 73},   {"knp", 81},   {"kich1", 82}, {"kdch1", 83}, {"kcbt", 15},  {"kb2", 76},
  };
  if (cur_term == nullptr) return;
  for (const Cap& C : Caps) {
    char* S = tigetstr(const_cast<char*>(C.Name));
    if (S == nullptr || S == reinterpret_cast<char*>(-1)) continue;
    Dec.AddSequence(S, C.Scan);
  }
}

}  // namespace plat
