// Lines for the user on standard error, from this host's side of a program: what a DOS
// program has no words of its own for (a file that Tickwell leaves alone because it is not
// a regular file, notes that could not be read). Each line begins with the program's name,
// shows its names as the presenter shows text (no control byte raw), and is said once a run
// however often the program meets the same thing. errno is as it was before.
#pragma once
#include <string>

namespace plat {

void HostMessage(const std::string& Text);

// What is at HostPath when it is not a regular file, for such a line: "a FIFO", "a device",
// "a socket", "a folder"; nullptr for a regular file or when nothing is there. A link is
// followed to its end.
const char* NotAFileKind(const std::string& HostPath);
// Says that the file a DOS path names is not a regular file and is left alone: the DOS
// path, its host path, and for a link what it leads to.
void SayNotAFile(const std::string& DosPath, const std::string& HostPath);

// While Holding answers true (the terminal is the program's screen, and standard error
// would write across it), lines wait, in order, for HostMessageFlush, which the end of the
// program calls once the terminal is handed back. PlatInit sets it; nullptr: never held.
void HostMessageSetHold(bool (*Holding)());
void HostMessageFlush();

// Test seam: the lines go into Into instead of standard error, each ended by "\n", and the
// lines already said are forgotten; nullptr: standard error again.
void HostMessageCapture(std::string* Into);

}  // namespace plat
