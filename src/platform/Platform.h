// Process-wide set-up and end of the platform: the terminal is always handed back (normal
// end, exit, SIGHUP, SIGTERM, SIGINT, SIGSEGV, SIGABRT), and then the rows that the final
// screen still shows are printed as plain lines.
#pragma once

namespace plat {

// Called first thing in every program's main: reads the environment, decides whether
// standard output and input are a terminal, installs the exit and signal handlers.
void PlatInit();
// Brings the terminal up to date with the virtual screen now (before long work). Takes the
// terminal over first if it is not yet; does nothing without a terminal.
void PresentNow();
// Ends the program with this exit code, the terminal handed back first.
[[noreturn]] void DosExit(int Code);
// The process is about to become another program (exec): what its end would do is done now,
// the terminal handed back, the screen's last rows and the held host lines written, every
// stream flushed.
void EndBeforeExec();

}  // namespace plat
