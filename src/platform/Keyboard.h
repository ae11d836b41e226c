// The keyboard: a byte stream, one byte per read, no echo, Ctrl-C is byte 3. An extended
// key is 0 followed by its PC scan code (F1 to F10: 59 to 68).
//
// Sources: the terminal (escape sequences decoded into scan codes), standard input when it
// is not a terminal (its bytes are the key bytes as they stand), or an in-process script.
// When the source ends, reads never block: they return KbdEndByte (ESC) at once and
// KbdAtEnd() becomes true, so every caller can wind down.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr uint8_t KbdEndByte = 27;

uint8_t ReadKeyByte();      // waits for a key; the presenter is brought up to date first
void DiscardTypeAhead();    // drops keys typed before the call; a scan code pending after a
                            // returned 0 survives; piped and scripted keys are never dropped
bool KbdAtEnd();            // the source has ended (a read returned KbdEndByte for it)

// When standard input is a terminal but the presenter has not put it in raw mode (standard
// output is not a terminal), the keyboard sets raw mode itself on the first read. This puts
// the saved settings back; it is registered with atexit, and is safe to call more than
// once and from a signal handler (it only calls tcsetattr).
void KbdRestoreTerm();

// Sequences from the terminal's own description (terminfo) for the decoder; the presenter
// may add more once the terminal library is up.
void KbdAddSequence(const std::string& Seq, uint8_t ScanCode);

// Test seam: read keys from this script instead of the host. DiscardTypeAhead drops
// nothing from a script unless TypeAhead is given: those bytes count as typed before the
// next read and are what a discard throws away. Setting a script ends any end-of-input
// state; type-ahead already given stays and is read first.
void KbdSetScript(const std::string& Bytes);
void KbdAddTypeAhead(const std::string& Bytes);
size_t KbdScriptLeft();     // script and type-ahead bytes not read yet
// Test seam: read from this host file descriptor (a pipe, or a pseudo-terminal, which is
// then treated exactly like the controlling terminal) instead of standard input.
void KbdUseHostFd(int Fd);
void ResetKeyboard();       // back to the host source (terminal settings put back)

}  // namespace plat
