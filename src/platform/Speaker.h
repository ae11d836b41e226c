// The PC speaker: ports 0x43 and 0x42 (timer channel 2) and the system control port 0x61,
// as a small model that records each tone. This host plays nothing.
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

void OutPort(uint16_t Port, uint8_t Value);
uint8_t InPort(uint16_t Port);
// One iteration of a busy wait. The model counts the iterations of the tone that is
// sounding; being an opaque call, the loop that calls it is never optimised away.
void SpinOnce();

struct ToneRec {
  uint16_t Divisor;
  int32_t Iterations;
};
std::vector<ToneRec> TakeTones();  // tones finished since the last call
void ResetSpeaker();

}  // namespace plat
