// The keyboard: a byte stream, one byte per read, no echo, Ctrl-C is byte 3. An extended
// key is 0 followed by its PC scan code (F1 to F10: 59 to 68).
//
// Sources: the terminal (escape sequences decoded into scan codes, and in a UTF-8 locale a
// typed letter into its code page 437 byte: é is 0x82), standard input when it is not a
// terminal (its bytes are the key bytes as they stand), or an in-process script.
// When the source ends, reads never block: they return KbdEndByte (ESC) at once and
// KbdAtEnd() becomes true, so every caller can wind down.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr uint8_t KbdEndByte = 27;

uint8_t ReadKeyByte();  // waits for a key; the presenter is brought up to date first
// Drops the type-ahead: keys that reached the program while it was not waiting for a key
// (before it first waited, or since KbdMarkBusy). Keys that came while it waited are typed
// keys and are kept, in order, however many came at once. A scan code pending after a
// returned 0 survives; piped keys are never dropped.
void DiscardTypeAhead();
// The program is busy (a pause, a save) until its next key read or discard: keys that come
// meanwhile are type-ahead.
void KbdMarkBusy();
// The next key read answers a notice just put on the screen: it takes no key that came
// before, nor one that comes within Ms of the terminal last being given the screen (drawn,
// printed, or drawn again after a resize), so that a key held down, or pressed as the
// notice appears, answers nothing its user has not seen. Keys from a pipe are a script and
// are all kept, as are the in-process script's untimed keys. Only that read: the scan code
// of an extended key it returns follows as ever.
void KbdHoldOffNextKey(int Ms);
bool KbdIsPiped();  // keys come from a pipe or a file: a script, not typing
bool KbdAtEnd();    // the source has ended (a read returned KbdEndByte for it)

// When standard input is a terminal but the presenter has not put it in raw mode (standard
// output is not a terminal), the keyboard sets raw mode itself on the first read. This puts
// the saved settings back; it is registered with atexit, and is safe to call more than
// once and from a signal handler (it only calls tcsetattr).
void KbdRestoreTerm();

// The hang-up probe, asked before every read and every discard: true once the terminal has
// hung up, so the read finds the key source ended. The platform's start sets it (the
// signal handling lives above the terminal's room); without one, no hang-up is seen.
void KbdSetHangUpProbe(bool (*Probe)());

// Sequences from the terminal's own description (terminfo) for the decoder; the presenter
// may add more once the terminal library is up.
void KbdAddSequence(const std::string& Seq, uint8_t ScanCode);

// Test seam: read keys from this script instead of the host. Its bytes come one at a time,
// only while the program waits for a key, and so are never dropped. KbdArrive stands for
// bytes that reach the host now, whatever the program is doing: the rule decides at the
// next read or discard whether they are type-ahead. KbdAddTypeAhead gives keys that came
// while the program was busy, which a discard throws away. Setting a script ends any
// end-of-input state; keys already given stay and are read first.
void KbdSetScript(const std::string& Bytes);
void KbdAddTypeAhead(const std::string& Bytes);
void KbdArrive(const std::string& Bytes);
// Script bytes that reach the host at Ms of the fake steady clock (SteadySetFake): a wait
// that comes to them moves the clock on to Ms, and a hold-off judges them by it.
void KbdScriptAt(uint64_t Ms, const std::string& Bytes);
size_t KbdScriptLeft();  // script and type-ahead bytes not read yet
// Test seam: read from this host file descriptor (a pipe, or a pseudo-terminal, which is
// then treated exactly like the controlling terminal) instead of standard input.
void KbdUseHostFd(int Fd);
void ResetKeyboard();  // back to the host source (terminal settings put back)

}  // namespace plat
