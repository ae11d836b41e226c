// SIGHUP: the handler only notes the hang-up; the wind-down happens in the program's own
// flow, at its next key read, where it is safe to touch the terminal library, the heap and
// the data file. Only a program that never reads a key (nothing would ever look at the
// note) is ended at once, as before.
#include "platform/HangUp.h"

#include <unistd.h>

#include <csignal>

#include "platform/dos/HostFile.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Presenter.h"

namespace plat {

namespace {

volatile sig_atomic_t KeysInUse = 0;
volatile sig_atomic_t HungUp = 0;
bool HandedBack = false;

void IgnoreSigPipe(bool On) {
  struct sigaction Act = {};
  Act.sa_handler = On ? SIG_IGN : SIG_DFL;
  sigemptyset(&Act.sa_mask);
  sigaction(SIGPIPE, &Act, nullptr);
}

void OnHandBackTimeout(int) {
  // Handing a hung-up terminal back took too long (a write that never returns): end as the
  // hang-up would have. Every note saved so far is in the file already.
  signal(SIGHUP, SIG_DFL);
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &Set, nullptr);
  raise(SIGHUP);
  _exit(128 + SIGHUP);
}

// The terminal back as it was, guarded against a terminal that takes writes but never
// finishes them.
void HandBackGuarded() {
  KbdRestoreTerm();  // raw mode the keyboard set itself when the screen was not ours
  struct sigaction Guard = {};
  Guard.sa_handler = OnHandBackTimeout;
  sigemptyset(&Guard.sa_mask);
  struct sigaction Old = {};
  sigaction(SIGALRM, &Guard, &Old);
  alarm(2);
  PresHangUp();
  alarm(0);
  sigaction(SIGALRM, &Old, nullptr);
}

void OnHangUp(int) {
  if (!KeysInUse) {
    RemoveOwnTempsNow();  // ended at once: a write cut off leaves no temporary file
    HandBackGuarded();
    signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);  // blocked while we are here: ends the process once we return
    return;
  }
  HungUp = 1;
  // A later hang-up (the shell passes its own on) changes nothing. From here on a write to
  // a terminal or a pipe that has gone fails instead of ending the process.
  IgnoreSigPipe(true);
}

}  // namespace

void HupInstall() {
  struct sigaction Act = {};
  Act.sa_handler = OnHangUp;
  sigemptyset(&Act.sa_mask);
  // No SA_RESTART: the keyboard's wait returns at once and sees the hang-up.
  sigaction(SIGHUP, &Act, nullptr);
  KbdSetHangUpProbe(HupEndsKeys);
}

bool HupEndsKeys() {
  KeysInUse = 1;
  if (!HungUp) return false;
  HupHandBack();
  return true;
}

bool HupSeen() { return HungUp != 0; }

void HupHandBack() {
  if (HandedBack) return;
  HandedBack = true;
  HandBackGuarded();
}

void ResetHangUp() {
  KeysInUse = 0;
  HungUp = 0;
  HandedBack = false;
  IgnoreSigPipe(false);
}

}  // namespace plat
