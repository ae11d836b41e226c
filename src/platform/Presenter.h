// Internal to the platform: mirrors the virtual screen onto the controlling terminal
// through ncursesw. The terminal is taken over (alternate screen, raw keys, no echo) only
// when the program first waits for a key or asks to be presented; a run that presents
// nothing never starts the terminal library.
#pragma once

namespace plat {

bool HostOutIsTerm();   // standard output is a terminal (decided once by PlatInit)
bool HostInIsTerm();    // standard input is a terminal

void PresUpdate();      // take the terminal over if not yet, then copy the screen out
bool PresActive();      // the terminal is taken over
void PresPoll();        // while waiting for input: redraw after a resize, ring bells
// Gives the terminal back as it was (cooked mode, cursor visible, colours reset, alternate
// screen left), then prints the rows that the final screen still shows. Safe to call
// more than once and from a signal handler's path.
void PresShutdown();

}  // namespace plat
