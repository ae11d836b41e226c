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

// Test seam: read keys from this script instead of the host. DiscardTypeAhead drops
// nothing from a script unless TypeAhead is given: those bytes count as typed before the
// next read and are what a discard throws away.
void KbdSetScript(const std::string& Bytes);
void KbdAddTypeAhead(const std::string& Bytes);
size_t KbdScriptLeft();
void ResetKeyboard();       // back to the host source

}  // namespace plat
