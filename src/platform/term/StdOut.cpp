// Standard output: onto the virtual screen when it is the terminal (the presenter shows
// it), to the host's fd 1 untouched otherwise, or into memory for tests.
#include "platform/term/StdOut.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/pc/Format.h"
#include "platform/term/Presenter.h"
#include "platform/term/Screen.h"

namespace plat {

namespace {

bool OnTerminal = false;
bool Capturing = false;
std::string Captured;

void HostWrite(const char* Bytes, size_t Len) {
  while (Len > 0) {
    ssize_t N = ::write(1, Bytes, Len);
    if (N < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere to report it; the program's own work goes on
    }
    Bytes += N;
    Len -= static_cast<size_t>(N);
  }
}

void ScreenWrite(const char* Bytes, size_t Len) {
  size_t Start = 0;
  for (size_t i = 0; i < Len; ++i) {
    if (Bytes[i] != '\n') continue;
    TtyWrite(Bytes + Start, i - Start);
    TtyWrite("\r\n", 2);
    Start = i + 1;
  }
  TtyWrite(Bytes + Start, Len - Start);
}

}  // namespace

void StdWrite(const char* Bytes, size_t Len) {
  if (!Bytes || Len == 0) return;
  if (Capturing) {
    Captured.append(Bytes, Len);
  } else if (OnTerminal) {
    ScreenWrite(Bytes, Len);
  } else {
    HostWrite(Bytes, Len);
  }
}

int StdPrintf(const char* Fmt, ...) {
  std::string Text;
  va_list Args;
  va_start(Args, Fmt);
  bool Done = FormatText(Text, Fmt, Args);
  va_end(Args);
  if (!Done) return -1;
  StdWrite(Text.data(), Text.size());
  return static_cast<int>(Text.size());
}

void StdFlush() {
  // Host writes are unbuffered; on the terminal a flush means "show it now", so progress
  // lines stay visible while long work runs.
  if (OnTerminal && !Capturing && PresActive()) PresUpdate();
}

void StdShowWritten() {
  if (!OnTerminal || Capturing || PresActive()) return;
  PresPrintRows(MakeFinalRows(HostIsUtf8()));
  ClrTextWin();
}

void StdCaptureStart() {
  Capturing = true;
  Captured.clear();
}

std::string StdCaptureTake() {
  Capturing = false;
  std::string Out;
  Out.swap(Captured);
  return Out;
}

bool StdIsTerminal() { return OnTerminal; }

void StdSetIsTerminal(bool OnScreen) { OnTerminal = OnScreen; }

void ResetStdOut() {
  Capturing = false;
  Captured.clear();
  OnTerminal = HostOutIsTerm();
}

}  // namespace plat
