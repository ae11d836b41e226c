// Standard output. When it is the terminal, its bytes are written onto the virtual screen
// at the console cursor (teletype rules); otherwise they go to the host's standard output
// as they stand.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

void StdWrite(const char* Bytes, size_t Len);
int StdPrintf(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));
void StdFlush();
// On the terminal, with the screen not taken over: the rows standard output wrote onto the
// screen are printed now, as a program's end prints them, and the screen is blanked. For
// lines of a command run inside a program that says more after them, in the order a
// program of the command's own would have had. Nothing otherwise.
void StdShowWritten();

// Test seam: capture standard output in memory instead (true), or write to the host (false).
void StdCaptureStart();
std::string StdCaptureTake();  // what was written since the capture started, capture ends
bool StdIsTerminal();          // output lands on the virtual screen
// Set by PlatInit from the host; tests use it to send standard output onto the virtual
// screen. While the terminal is the target, each "\n" reaches the screen as CR LF, as a
// DOS text stream writes it.
void StdSetIsTerminal(bool OnScreen);
void ResetStdOut();  // no capture, and the target PlatInit chose (the host in unit tests)

}  // namespace plat
