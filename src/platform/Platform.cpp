// Start and end of every program: the host is looked at once, and the terminal is always
// handed back, whether the program returns, calls DosExit or is stopped by a signal.
#include "platform/Platform.h"

#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/HangUp.h"
#include "platform/dos/HostFile.h"
#include "platform/dos/HostMessage.h"
#include "platform/pc/Cp437.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Notice.h"
#include "platform/term/Presenter.h"
#include "platform/term/StdOut.h"
#include "platform/term/Teletype.h"

namespace plat {

namespace {

volatile sig_atomic_t InFatal = 0;

// SIGHUP has a handler of its own (HangUp.cpp): a program that reads keys winds down on it.
constexpr int FatalSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void OnFatal(int Sig) {
  if (!InFatal) {
    InFatal = 1;
    RemoveOwnTempsNow();  // a write cut off: nothing is left under a temporary name
    KbdRestoreTerm();     // raw mode the keyboard set itself when the screen was not ours
    TeleRestoreTerm();    // a key read of the command interpreter that was cut off
    if (HupSeen())
      HupHandBack();  // the terminal may be gone: nothing is written to it
    else
      PresShutdown();
  }
  // The handler was reset on entry: the signal, blocked while we are here, ends the
  // process with its own status as soon as we return.
  signal(Sig, SIG_DFL);
  raise(Sig);
}

void OnResize(int) { PresMarkResized(); }

// A hang-up that no key read has taken yet (it came during the quit) still leaves the
// terminal alone. The host's own lines held while the screen was the program's come after.
void EndPresenter() {
  if (HupSeen())
    HupHandBack();
  else
    PresShutdown();
  HostMessageFlush();
}

// Standard error on the terminal the screen is drawn on would write across the screen.
bool HoldHostMessages() { return PresActive() && isatty(2) == 1; }

void OnExit() { EndPresenter(); }

}  // namespace

void PlatInit() {
  static bool Done = false;
  if (Done) return;
  Done = true;

  // Only the character type: number formats and the rest stay the C ones.
  std::setlocale(LC_CTYPE, "");
  const bool OutTerm = isatty(1) == 1;
  const bool InTerm = isatty(0) == 1;
  PresSetHost(OutTerm, InTerm, CtypeIsUtf8());
  StdSetIsTerminal(OutTerm);
  NoticeUseHost(true);
  HostMessageSetHold(HoldHostMessages);

  std::atexit(OnExit);
  struct sigaction Act = {};
  Act.sa_handler = OnFatal;
  sigemptyset(&Act.sa_mask);
  Act.sa_flags = SA_RESETHAND;
  for (int Sig : FatalSignals) sigaction(Sig, &Act, nullptr);
  HupInstall();

  // Before the terminal library starts, so it leaves resizes to us.
  struct sigaction Winch = {};
  Winch.sa_handler = OnResize;
  sigemptyset(&Winch.sa_mask);
  Winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &Winch, nullptr);
}

void PresentNow() { PresUpdate(); }

void DosExit(int Code) {
  EndPresenter();
  std::exit(Code);
}

void EndBeforeExec() {
  EndPresenter();
  std::fflush(nullptr);
}

}  // namespace plat
