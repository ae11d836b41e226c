// Fuzz target for the key decoder: any bytes, fed in any slices, with Esc delays between
// them, must give well-formed PC key bytes and never hold more than one sequence's worth.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/term/KeyDecoder.h"

namespace {

// Every 0 handed out is followed by its scan code in the same batch: a reader that gets a
// 0 can always read the scan code at once.
void CheckBatch(const std::vector<uint8_t>& Out) {
  for (size_t I = 0; I < Out.size(); ++I) {
    if (Out[I] == 0) {
      if (I + 1 >= Out.size()) std::abort();
      ++I;
    }
  }
}

// One run of the decoder over the input, with or without UTF-8.
void Run(const uint8_t* Data, size_t Size, bool Utf8) {
  plat::KeyDecoder Dec;
  Dec.SetUtf8(Utf8);
  // The first byte of each slice says how long it is and whether the Esc delay runs out
  // after it; the rest are terminal bytes.
  size_t P = 0;
  while (P < Size) {
    const uint8_t Ctl = Data[P++];
    const size_t Len = Ctl & 0x3F;
    const size_t Take = Len < Size - P ? Len : Size - P;
    const std::string Bytes(reinterpret_cast<const char*>(Data + P), Take);
    P += Take;
    CheckBatch(Dec.Feed(Bytes));
    if (Ctl & 0x40) {
      CheckBatch(Dec.Timeout());
      if (Dec.Pending()) std::abort();
    }
    if (Ctl & 0x80) Dec.AddSequence(Bytes, static_cast<uint8_t>(Ctl | 1));
  }
  CheckBatch(Dec.Timeout());
  if (Dec.Pending()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Run(Data, Size, false);
  Run(Data, Size, true);
  return 0;
}
