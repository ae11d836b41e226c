// Internal to the platform: mirrors the virtual screen onto the controlling terminal
// through ncursesw. The terminal is taken over (alternate screen, raw keys, no echo) only
// when the program first waits for a key or asks to be presented; a run that presents
// nothing never starts the terminal library.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

bool HostOutIsTerm();  // standard output is a terminal (decided once by PlatInit)
bool HostInIsTerm();   // standard input is a terminal
// The screen can be shown: on standard output when it is the terminal, else on the
// terminal the keys come from (or on the tests' fake terminal). Its descriptor, -1
// without one.
bool HostHasDisplay();
int HostDisplayFd();
bool HostIsUtf8();  // the locale is UTF-8: glyphs as UTF-8, else ASCII stand-ins
// NO_COLOR is set to something (an empty value counts as unset): monochrome.
bool EnvNoColour();

// Takes the terminal over if not yet, then copies the screen out. WillWait false: keys
// are already there to be read, so line mode need not print a screen nobody waits on.
void PresUpdate(bool WillWait = true);
bool PresActive();  // the terminal is taken over
void PresPoll();    // while waiting for input: redraw after a resize, ring bells
// Gives the terminal back as it was (cooked mode, cursor visible, colours reset, alternate
// screen left), then prints the rows that the final screen still shows. Safe to call
// more than once and from a signal handler's path.
void PresShutdown();
// Rows printed on the terminal after it is given back, below the final screen's: what was
// shown and then taken away with nobody there to see it.
void PresKeepRowsForAfter(const std::string& Rows);

// A terminal smaller than 80 x 25 shows the screen while it holds the part in use (see
// ScreenFit.h); otherwise it shows one line saying the size needed.
//
// The terminal can show the screen as it stands now: asked of the terminal without taking
// it over, so a resize not yet drawn counts. True when there is no size to go by, and in
// line mode, which prints rows at any width.
bool PresScreenFits();
// The line shows in place of the screen: no key may answer what nobody has seen.
bool PresHidesScreen();
// Rows of a screen that cannot be shown, printed on the terminal as plain lines: at once,
// or once it is given back when the program has taken it over.
void PresPrintRows(const std::string& Rows);
// The rows just printed stand for the screen while it does not fit: until it does, waiting
// for a key neither takes the terminal over nor hides the screen, so the rows stay in
// sight and a key answers them; a resize that makes room draws the screen. Ends when the
// terminal is taken over.
void PresWaitOnPrinted();
// The terminal's size now, asked of the terminal (or the fake one); false without one.
bool PresTermSize(int& Cols, int& Rows);
// When the terminal was last given something new to show (a frame drawn, rows printed),
// on the steady clock; 0 before that.
uint64_t PresShownAt();

// For PlatInit and its signal handlers.
void PresSetHost(bool OutIsTerm, bool InIsTerm, bool Utf8);
void PresMarkResized();  // async-signal-safe: the terminal changed size
// The terminal hung up: put its modes back without writing to it, unless it is plainly
// still there and writable, in which case this is PresShutdown.
void PresHangUp();

// Test seam: a terminal of Cols x Rows shows the screen (0, 0: none). Nothing is drawn on
// it; the rows printed on it are kept for PresTakeFakePrinted.
void PresSetFakeTerm(int Cols, int Rows);
std::string PresTakeFakePrinted();

// The rows the final screen still shows, up to the last row with a character, each with
// its trailing blanks cut and a line break; empty for a blank screen. Glyphs as UTF-8, or
// as ASCII stand-ins (ScreenTextLines with the gaps kept).
std::string MakeFinalRows(bool Utf8);

}  // namespace plat
