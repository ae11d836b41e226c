// The host terminal as the command interpreter's teletype: it writes its lines straight to
// standard output (so that they keep their order with the output of the programs it runs)
// and never takes the screen over. On a terminal every byte but CR, LF, tab, backspace
// and bell is shown as its code page 437 glyph, as the PC's screen shows it, so no byte of
// a batch file can ever act as a terminal control; through a pipe or into a file the bytes
// stay as they are.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

void TeleWrite(const char* Bytes, size_t Len);
// CLS: clears a terminal and puts the cursor at its top; nothing otherwise.
void TeleClearScreen();
// The text a terminal is sent for Bytes: glyphs as UTF-8, or ASCII stand-ins.
std::string TeleGlyphText(const char* Bytes, size_t Len, bool Utf8);

// Keys, for PAUSE and the interpreter's questions. Standard input is a terminal that a
// person can type on.
bool TeleInIsTerm();
// One key from that terminal, read raw (Ctrl-C is byte 3, nothing echoed); -1 when
// standard input is no terminal or has ended.
int TeleReadKey();
// Drops the keys typed at the terminal and not read yet (typed ahead, for what runs after);
// nothing when standard input is no terminal.
void TeleDropTypedAhead();
// From now on Ctrl-C at the terminal asks the interpreter to stop instead of ending it;
// TeleTakeBreak tells whether it was pressed since the last call.
void TeleCatchBreak();
bool TeleTakeBreak();
// For the boot file's run: standard input that is not a terminal (cron, a script that runs
// the boot by hand) holds no keys for the notices. Shown on a terminal, they wait for keys
// from that terminal, where the user is; else the programs find no keys and print them. So
// standard input becomes the terminal that standard output is, else /dev/null, for this
// process and the programs it starts. Standard input that is a terminal stays.
void TeleKeysFromTerminal();
// Puts the terminal settings back if a key read was cut off (for the exit and signal path;
// async-signal-safe).
void TeleRestoreTerm();

// Test seams: keys from a script, as a terminal (InIsTerm) or not; Ctrl-C as if pressed.
void TeleSetFake(bool InIsTerm, const std::string& Keys);
void TeleMarkBreak();
void ResetTeletype();

}  // namespace plat
