// Pure decoder from terminal input bytes to PC key bytes: escape sequences become 0 and a
// scan code, plain bytes pass through. No I/O: bytes and timeouts in, key bytes out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class KeyDecoder {
 public:
  KeyDecoder();  // xterm, VT and linux console sequences built in
  // Adds or overrides a sequence (for example one read from terminfo) for a scan code.
  void AddSequence(const std::string& Seq, uint8_t ScanCode);
  // Feeds bytes; returns the PC key bytes that are complete.
  std::vector<uint8_t> Feed(const std::string& Bytes);
  // The Esc delay has passed without more input: a lone ESC (or an unknown prefix) is
  // given out as it stands.
  std::vector<uint8_t> Timeout();
  bool Pending() const;  // bytes held back waiting for the rest of a sequence

 private:
  std::vector<std::pair<std::string, uint8_t>> Seqs;
  std::string Held;
};

}  // namespace plat
