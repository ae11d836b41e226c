// The PC speaker: ports 0x43 and 0x42 (timer channel 2) and the system control port 0x61,
// as a small model that records each tone. This host plays nothing.
//
// A tone lasts while bits 0 (timer 2 gate) and 1 (speaker data) of port 0x61 are both set;
// its record holds the channel-2 divisor loaded at the time (0 stands for 65536, as on the
// timer) and the SpinOnce calls made meanwhile. Loading a new divisor while the speaker is
// on ends one tone and starts the next.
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
bool SpeakerOn();                  // bits 0 and 1 of port 0x61 are both set
void ResetSpeaker();               // power-on state: port 0x61 holds 0x30, no tones

}  // namespace plat
