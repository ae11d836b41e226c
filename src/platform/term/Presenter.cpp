// The presenter: copies the virtual screen out to the terminal through ncursesw.
//
// Nothing here starts the terminal library until the program first waits for a key or
// asks to be presented, so a run that shows nothing sends not a single escape sequence.
// At the end the terminal is given back and the rows the final screen still shows are
// printed as plain lines, which keeps a message that "stays there" readable.
#include "platform/term/Presenter.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/pc/Ticks.h"
#include "platform/term/Keyboard.h"
#include "platform/term/PresDraw.h"
#include "platform/term/PresLook.h"
#include "platform/term/Screen.h"
#include "platform/term/ScreenFit.h"
#include "platform/term/ScreenText.h"
#include "platform/term/TermInfo.h"

namespace plat {

std::string MakeFinalRows(bool Utf8) { return ScreenTextLines(Utf8, true); }

// ========================================================================================
// Host state
// ========================================================================================

namespace {

bool OutIsTerm = false;
bool InIsTerm = false;
bool LocaleUtf8 = false;

// Where the screen is shown: standard output when it is the terminal; otherwise, while the
// keys come from a terminal, that terminal itself (as the PC's screen never depended on
// where its standard output went: a check started with its output sent to a file still
// shows its notices to the user who has to answer them).
int DispFd = -1;
FILE* DispFile = nullptr;

SCREEN* Term = nullptr;
bool Active = false;
bool TakeFailed = false;
bool ShutDone = false;
volatile sig_atomic_t Resized = 0;
struct termios SavedModes;
bool HaveSavedModes = false;

// A terminal without cursor addressing (TERM=dumb, an editor's shell buffer) gets line
// mode: before each key read, the screen's rows as plain text whenever they have changed.
bool LineMode = false;
bool LinePrinted = false;
uint32_t LinePrintedGen = 0;

// Cursor shapes from the terminal's description (empty when it has none): the block and
// the underline of the PC's cursor, and the user's own shape to put back.
std::string ShapeBlock, ShapeUnderline, ShapeReset;
int ShapeSent = -1;  // the shape last sent, -1 while the terminal shows the user's own

// Where the screen stands on the terminal, as last drawn.
PresPlace Placed;

// A terminal of this size stands in for the host's in the tests: nothing is drawn, and
// what would be printed on it is kept.
int FakeCols = 0, FakeRows = 0;
std::string FakePrinted;

// Whether the terminal can address its cursor, looked up once: -1 not yet.
int CanAddress = -1;

int TermColours = PresMono;
uint32_t DrawnGen = 0;
bool ForceDraw = true;

uint64_t ShownAt = 0;    // see PresShownAt
bool OnPrinted = false;  // see PresWaitOnPrinted

void WriteAllToHost(const std::string& Text) {
  const char* P = Text.data();
  size_t Left = Text.size();
  while (Left > 0) {
    ssize_t N = ::write(DispFd, P, Left);
    if (N < 0) {
      if (errno == EINTR) continue;
      return;
    }
    P += N;
    Left -= static_cast<size_t>(N);
  }
}

// ----------------------------------------------------------------------------------------
// Taking the terminal over
// ----------------------------------------------------------------------------------------

void TakeOver() {
  if (DispFile == nullptr) DispFile = fdopen(DispFd, "w");
  if (DispFile == nullptr) {
    TakeFailed = true;
    return;
  }
  if (CanAddress < 0) CanAddress = TermCanAddressCursor(DispFd) ? 1 : 0;
  if (CanAddress == 0) {
    LineMode = true;  // the keyboard sets raw mode itself; nothing here is drawn
    return;
  }
  // Raw mode the keyboard set for a wait on printed rows is not the terminal's own: the
  // modes kept for the end are those from before it.
  KbdRestoreTerm();
  HaveSavedModes = tcgetattr(DispFd, &SavedModes) == 0;
  Term = newterm(nullptr, DispFile, stdin);
  // A terminal type the system does not know: most terminals understand the plain ANSI
  // sequences, which beats showing nothing while keys are awaited.
  if (!Term) Term = newterm("ansi", DispFile, stdin);
  if (!Term) {
    TakeFailed = true;
    return;
  }
  set_term(Term);
  raw();  // also ISIG off: Ctrl-C is the key byte 3
  noecho();
  nonl();
  typeahead(-1);  // the keyboard reads input itself; never let curses peek at it
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);

  TermColours = PresMono;
  if (!EnvNoColour() && has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS > 128)
      TermColours = PresColour16;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
      TermColours = PresColour8;
  }
  ForgetColourPairs();
  ShapeBlock = TermCursorShape(1);  // blinking, as the PC's cursor
  ShapeUnderline = TermCursorShape(3);
  ShapeReset = ShapeBlock.empty() ? std::string() : TermCursorReset();
  Active = true;
  ForceDraw = true;
}

// After the frame has gone out: the shape sequence is not part of what curses tracks.
void SendCursorShape() {
  const int Shape = GetCursorShape();
  if (ShapeBlock.empty() || Shape == CurHidden || Placed.TooSmall || Shape == ShapeSent) return;
  // Until the block has been shown the terminal shows the user's own cursor, which stands
  // for the PC's normal one: a run that never needs the block (a check) leaves it alone,
  // rather than end on the description's reset shape in place of the user's.
  if (Shape != CurSolid && ShapeSent < 0) return;
  WriteAllToHost(Shape == CurSolid ? ShapeBlock : ShapeUnderline);
  ShapeSent = Shape;
}

void PrintLineMode() {
  for (int n = TakeBellCount(); n > 0; --n) WriteAllToHost("\a");
  const uint32_t Gen = GetScrGeneration();
  if (LinePrinted && Gen == LinePrintedGen) return;
  LinePrinted = true;
  LinePrintedGen = Gen;
  const std::string Rows = ScreenTextLines(LocaleUtf8);
  if (!Rows.empty()) WriteAllToHost(Rows + "\n");
  ShownAt = SteadyMs();
}

void TakeResize() {
  Resized = 0;
  struct winsize WS;
  if (ioctl(DispFd, TIOCGWINSZ, &WS) == 0 && WS.ws_row > 0 && WS.ws_col > 0)
    resizeterm(WS.ws_row, WS.ws_col);
  erase();
  clearok(curscr, TRUE);
  ForceDraw = true;
}

void Refresh() {
  if (Resized) TakeResize();
  for (int n = TakeBellCount(); n > 0; --n) beep();
  uint32_t Gen = GetScrGeneration();
  if (!ForceDraw && Gen == DrawnGen) return;
  ForceDraw = false;
  DrawnGen = Gen;
  DrawScrOnTerm(TermColours, LocaleUtf8, Placed);
  PlaceTermCursor(Placed, !ShapeBlock.empty());
  refresh();
  SendCursorShape();
  ShownAt = SteadyMs();
}

bool TermStillThere() {
  struct pollfd P = {DispFd, POLLOUT, 0};
  int N = poll(&P, 1, 0);
  if (N != 1) return false;
  if (P.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
  return (P.revents & POLLOUT) != 0;
}

}  // namespace

// ========================================================================================
// Interface
// ========================================================================================

bool HostOutIsTerm() { return OutIsTerm; }
bool HostInIsTerm() { return InIsTerm; }
bool PresActive() { return Active; }

void PresSetHost(bool OutTerm, bool InTerm, bool Utf8) {
  OutIsTerm = OutTerm;
  InIsTerm = InTerm;
  LocaleUtf8 = Utf8;
  if (DispFd >= 0 && DispFd != 1) close(DispFd);
  DispFd = -1;
  if (OutTerm) {
    DispFd = 1;
    DispFile = stdout;
  } else if (InTerm) {
    DispFd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    DispFile = nullptr;
  }
}

bool HostHasDisplay() { return DispFd >= 0 || FakeCols > 0; }
bool HostIsUtf8() { return LocaleUtf8; }

bool EnvNoColour() {
  const char* V = std::getenv("NO_COLOR");
  return V && *V;
}
int HostDisplayFd() { return DispFd; }

void PresMarkResized() { Resized = 1; }

void PresUpdate(bool WillWait) {
  if (DispFd < 0 || ShutDone) return;
  if (!Active && !LineMode) {
    if (TakeFailed) return;
    if (OnPrinted && !PresScreenFits()) return;
    OnPrinted = false;
    TakeOver();
  }
  if (LineMode) {
    if (WillWait) PrintLineMode();
  } else if (Active) {
    Refresh();
  }
}

void PresPoll() {
  if (Active && !ShutDone) Refresh();
  // Printed rows wait in place of the screen: a resize may have made room for it.
  if (OnPrinted && Resized && !Active && !ShutDone) {
    Resized = 0;
    if (PresScreenFits()) PresUpdate();
  }
}

namespace {

// The size of the terminal now, asked of the terminal itself: a resize not yet taken in
// counts already.
bool GetTermSize(int& Cols, int& Rows) {
  if (FakeCols > 0) {
    Cols = FakeCols;
    Rows = FakeRows;
    return true;
  }
  struct winsize WS;
  if (DispFd < 0 || ioctl(DispFd, TIOCGWINSZ, &WS) != 0 || WS.ws_row == 0 || WS.ws_col == 0)
    return false;
  Cols = WS.ws_col;
  Rows = WS.ws_row;
  return true;
}

}  // namespace

bool PresScreenFits() {
  int Cols = 0, Rows = 0;
  if (!GetTermSize(Cols, Rows)) return true;  // no size to go by: as the PC's own
  if (FakeCols == 0) {
    if (LineMode) return true;
    if (!Active && CanAddress < 0) CanAddress = TermCanAddressCursor(DispFd) ? 1 : 0;
    if (CanAddress == 0) return true;  // line mode prints rows at any width
  }
  int OffC = 0, OffR = 0;
  return PlaceScreen(FindScrBoxInUse(), Cols, Rows, OffC, OffR);
}

bool PresHidesScreen() {
  if (FakeCols > 0) return !OnPrinted && !PresScreenFits();
  return Active && !ShutDone && Placed.TooSmall;
}

static std::string RowsForAfter;  // see PresKeepRowsForAfter

void PresKeepRowsForAfter(const std::string& Rows) { RowsForAfter += Rows; }

void PresPrintRows(const std::string& Rows) {
  if (FakeCols > 0) {
    FakePrinted += Rows;
    ShownAt = SteadyMs();
    return;
  }
  if (ShutDone) return;
  // A terminal taken over gets them once it is given back, below what stays of the screen.
  if (Active) {
    RowsForAfter += Rows;
    return;
  }
  if (DispFd < 0) return;
  WriteAllToHost(Rows);
  ShownAt = SteadyMs();
}

void PresWaitOnPrinted() {
  if (!Active) OnPrinted = true;
}

bool PresTermSize(int& Cols, int& Rows) { return GetTermSize(Cols, Rows); }

uint64_t PresShownAt() { return ShownAt; }

void PresSetFakeTerm(int Cols, int Rows) {
  FakeCols = Cols > 0 && Rows > 0 ? Cols : 0;
  FakeRows = FakeCols > 0 ? Rows : 0;
  FakePrinted.clear();
  OnPrinted = false;
  ShownAt = 0;
}

std::string PresTakeFakePrinted() {
  std::string Out;
  Out.swap(FakePrinted);
  return Out;
}

void PresShutdown() {
  if (ShutDone) return;
  ShutDone = true;
  const bool WasShown = Active;
  if (Active) {
    for (int n = TakeBellCount(); n > 0; --n) beep();
    // The final screen and cursor go out first (the underline of the program's end).
    // Then the terminal's screen is blanked, at its size of now, before it is left: a
    // terminal that keeps no separate screen for programs, or lets it through when it was
    // resized, must not be left with the frames. What the final screen still shows is
    // printed below.
    Refresh();
    erase();
    refresh();
    curs_set(1);
    endwin();
    Active = false;
    if (ShapeSent >= 0) WriteAllToHost(ShapeReset);
  }
  // In line mode the last screen printed is still there to read.
  if (LineMode && LinePrinted && LinePrintedGen == GetScrGeneration()) return;
  // Standard output on the terminal wrote onto the screen: what it still shows is printed.
  // A screen shown on the terminal beside a redirected output leaves its rows there too.
  if (OutIsTerm || WasShown || LineMode) WriteAllToHost(MakeFinalRows(LocaleUtf8));
  if (WasShown && !RowsForAfter.empty()) WriteAllToHost(RowsForAfter);
}

void PresHangUp() {
  if (ShutDone) return;
  if (TermStillThere()) {
    PresShutdown();
    return;
  }
  ShutDone = true;
  // Modes only: a terminal that has gone reads nothing, and a write could wait for ever.
  if (Active && HaveSavedModes) tcsetattr(DispFd, TCSANOW, &SavedModes);
  Active = false;
}

}  // namespace plat
