// Pure decoder from terminal input bytes to PC key bytes: escape sequences become 0 and a
// scan code, plain bytes pass through. No I/O: bytes and timeouts in, key bytes out.
//
// Plain bytes: Backspace (127 or 8) gives 8, CR and LF give 13, a NUL (Ctrl-@) gives the
// PC's 0 and 3. Every 0 the decoder hands out is followed by its scan code in the same
// batch, so a reader never sees half an extended key.
//
// An ESC starts a sequence. Known sequences (xterm CSI and SS3 forms with their modifiers,
// VT220, linux console, rxvt, and whatever AddSequence adds) give their scan code. A
// complete CSI or SS3 sequence that no table knows (focus reports, paste brackets, ...) is
// dropped rather than handed out as Esc and letters. ESC and a digit, as a terminal sends
// Alt+1 to Alt+0, give F1 to F10 (ESC 5 is F5, 0 and 63); ESC and any other character that
// the PC has an Alt key for give that Alt key (ESC q is Alt-Q, 16). An ESC with nothing
// behind it when the Esc delay runs out is the Esc key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class KeyDecoder {
 public:
  KeyDecoder();  // xterm, VT and linux console sequences built in
  // Adds or overrides a sequence (for example one read from terminfo) for a scan code.
  // Only sequences that start with ESC and have at least one byte after it are taken.
  void AddSequence(const std::string& Seq, uint8_t ScanCode);
  // Feeds bytes; returns the PC key bytes that are complete.
  std::vector<uint8_t> Feed(const std::string& Bytes);
  // The Esc delay has passed without more input: a lone ESC is given out as 27, ESC and
  // one character as above, any other unfinished prefix as it stands.
  std::vector<uint8_t> Timeout();
  bool Pending() const;  // bytes held back waiting for the rest of a sequence
  // The terminal types UTF-8 (the locale's character type): a character beyond ASCII is
  // given out as its code page 437 byte, or not at all when the code page lacks it. Off,
  // bytes of 128 and above are given out as they stand.
  void SetUtf8(bool On) { Utf8 = On; }

  // Longest held prefix; anything longer is not a sequence any terminal sends.
  static constexpr size_t MaxSeqLen = 32;

 private:
  void Decode(std::vector<uint8_t>& Out, bool TimedOut);
  // False while the character at P waits for the rest of its bytes; else P is past it.
  bool DecodeUtf8Char(std::vector<uint8_t>& Out, size_t& P, bool TimedOut);
  bool Utf8 = false;
  std::vector<std::pair<std::string, uint8_t>> Seqs;      // sequence -> scan code
  std::vector<std::pair<std::string, uint8_t>> CharSeqs;  // sequence -> plain byte (keypad)
  std::string Held;
};

// The PC Alt scan code of ESC followed by Ch, or 0 when the PC has no such Alt key.
uint8_t AltScanCode(uint8_t Ch);

}  // namespace plat
