// A model of timer channel 2 and the system control port, enough to tell which tones the
// programs would have played and for how long.
#include "platform/pc/Speaker.h"

namespace plat {

namespace {

constexpr uint8_t PowerOnPort61 = 0x30;  // speaker off; bits 4 and 5 as the PC reads them

struct SpeakerState {
  uint8_t Port61 = PowerOnPort61;
  // Channel 2 access mode from the last control word: 1 low byte only, 2 high byte only,
  // 3 low then high. The PC's power-on value is of no use, so start with low-then-high.
  uint8_t Access = 3;
  bool WantHigh = false;  // low byte written, high byte next
  uint8_t LowLatch = 0;
  uint16_t Divisor = 0;
  bool Sounding = false;
  ToneRec Current{0, 0};
  std::vector<ToneRec> Done;
};

SpeakerState& Spk() {
  static SpeakerState S;
  return S;
}

bool BitsOn(uint8_t V) { return (V & 0x03) == 0x03; }

void StartTone() {
  SpeakerState& S = Spk();
  S.Sounding = true;
  S.Current = ToneRec{S.Divisor, 0};
}

void EndTone() {
  SpeakerState& S = Spk();
  if (!S.Sounding) return;
  S.Done.push_back(S.Current);
  S.Sounding = false;
}

void LoadDivisor(uint16_t D) {
  SpeakerState& S = Spk();
  S.Divisor = D;
  if (S.Sounding) {
    EndTone();
    StartTone();
  }
}

void WriteChannel2(uint8_t V) {
  SpeakerState& S = Spk();
  switch (S.Access) {
    case 1:
      LoadDivisor(V);
      break;
    case 2:
      LoadDivisor(static_cast<uint16_t>(V << 8));
      break;
    default:
      if (!S.WantHigh) {
        S.LowLatch = V;
        S.WantHigh = true;
      } else {
        S.WantHigh = false;
        LoadDivisor(static_cast<uint16_t>(S.LowLatch | (V << 8)));
      }
      break;
  }
}

void WriteControl(uint8_t V) {
  SpeakerState& S = Spk();
  if ((V >> 6) != 2) return;  // another channel, or a read-back command
  uint8_t Access = (V >> 4) & 3;
  if (Access == 0) return;  // counter latch: no change to the count
  S.Access = Access;
  S.WantHigh = false;
}

}  // namespace

void OutPort(uint16_t Port, uint8_t Value) {
  SpeakerState& S = Spk();
  switch (Port) {
    case 0x43:
      WriteControl(Value);
      break;
    case 0x42:
      WriteChannel2(Value);
      break;
    case 0x61: {
      bool Was = BitsOn(S.Port61);
      bool Now = BitsOn(Value);
      S.Port61 = Value;
      if (!Was && Now) StartTone();
      if (Was && !Now) EndTone();
      break;
    }
    default:
      break;
  }
}

uint8_t InPort(uint16_t Port) {
  if (Port == 0x61) return Spk().Port61;
  return 0xFF;  // nothing else is modelled
}

void SpinOnce() {
  SpeakerState& S = Spk();
  if (S.Sounding) ++S.Current.Iterations;
}

std::vector<ToneRec> TakeTones() {
  std::vector<ToneRec> Out;
  Out.swap(Spk().Done);
  return Out;
}

bool SpeakerOn() { return Spk().Sounding; }

void ResetSpeaker() { Spk() = SpeakerState(); }

}  // namespace plat
