// Start and end of every program: the host is looked at once, and the terminal is always
// handed back, whether the program returns, calls DosExit or is stopped by a signal.
#include "platform/Platform.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/Keyboard.h"
#include "platform/Presenter.h"
#include "platform/StdOut.h"
#include "platform/Teletype.h"

namespace plat {

namespace {

volatile sig_atomic_t InFatal = 0;

constexpr int FatalSignals[] = {SIGHUP,  SIGTERM, SIGINT, SIGQUIT, SIGSEGV,
                                SIGABRT, SIGBUS,  SIGFPE, SIGILL};

void OnHangUpTimeout(int) {
  // Handing a hung-up terminal back took too long: end as the hang-up would have.
  signal(SIGHUP, SIG_DFL);
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &Set, nullptr);
  raise(SIGHUP);
  _exit(128 + SIGHUP);
}

void OnFatal(int Sig) {
  if (!InFatal) {
    InFatal = 1;
    KbdRestoreTerm();  // raw mode the keyboard set itself when the screen was not ours
    TeleRestoreTerm();  // a key read of the command interpreter that was cut off
    if (Sig == SIGHUP) {
      struct sigaction Guard = {};
      Guard.sa_handler = OnHangUpTimeout;
      sigemptyset(&Guard.sa_mask);
      sigaction(SIGALRM, &Guard, nullptr);
      alarm(2);
      PresHangUp();
      alarm(0);
    } else {
      PresShutdown();
    }
  }
  // The handler was reset on entry: the signal, blocked while we are here, ends the
  // process with its own status as soon as we return.
  signal(Sig, SIG_DFL);
  raise(Sig);
}

void OnResize(int) { PresNoteResize(); }

void OnExit() { PresShutdown(); }

bool LocaleIsUtf8() {
  const char* Set = nl_langinfo(CODESET);
  return Set && (std::strcmp(Set, "UTF-8") == 0 || std::strcmp(Set, "utf8") == 0);
}

}  // namespace

void PlatInit() {
  static bool Done = false;
  if (Done) return;
  Done = true;

  // Only the character type: number formats and the rest stay the C ones.
  std::setlocale(LC_CTYPE, "");
  const bool OutTerm = isatty(1) == 1;
  const bool InTerm = isatty(0) == 1;
  PresSetHost(OutTerm, InTerm, LocaleIsUtf8());
  StdSetIsTerminal(OutTerm);

  std::atexit(OnExit);
  struct sigaction Act = {};
  Act.sa_handler = OnFatal;
  sigemptyset(&Act.sa_mask);
  Act.sa_flags = SA_RESETHAND;
  for (int Sig : FatalSignals) sigaction(Sig, &Act, nullptr);

  // Before the terminal library starts, so it leaves resizes to us.
  struct sigaction Winch = {};
  Winch.sa_handler = OnResize;
  sigemptyset(&Winch.sa_mask);
  Winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &Winch, nullptr);
}

void PresentNow() { PresUpdate(); }

void DosExit(int Code) {
  PresShutdown();
  std::exit(Code);
}

}  // namespace plat
