// Key reading with a click, function-key menus, input filters and tones. TAVOK and
// TAVSETUP both read every key through here.
#include "console/Keys.h"

#include <cstdint>

#include "platform/pc/Speaker.h"
#include "platform/pc/Ticks.h"
#include "platform/term/Keyboard.h"
#include "platform/term/StdOut.h"

namespace {

constexpr float TicksPerSec = 18.2f;
constexpr float MenuPause = 0.1f;
constexpr int32_t TimerDividend = 1190000;
constexpr int32_t SpinsPerUnit = 123;
constexpr uint8_t TimerCtlWord = 0xB6;  // channel 2, low then high byte, square wave
constexpr uint8_t SpeakerOnBits = 0x4F;

}  // namespace

unsigned char PlainKey() { return plat::ReadKeyByte(); }

unsigned char AnyKey() {
  // Keys that came while the program was busy do not count: a user who leaned on a key
  // while a notice was drawn must not have answered it unseen. Keys typed while it waited
  // are kept, however fast they came.
  plat::DiscardTypeAhead();
  unsigned char Cmd = plat::ReadKeyByte();
  Click();
  return Cmd;
}

int FuncKeyRdr(int NumFuncKeysEnabled) {
  // The pause lets a user who held a key down let go before the menu listens; what comes
  // during it is type-ahead. Keys from a pipe were written in advance and cannot be typed
  // ahead, so they do not wait for it.
  if (!plat::KbdIsPiped()) {
    plat::KbdMarkBusy();
    Wait(MenuPause);
  }
  for (;;) {
    unsigned char Cmd = AnyKey();
    if (Cmd == 0) {
      unsigned char Cmd2 = PlainKey();
      if (Cmd2 > 58 && Cmd2 < NumFuncKeysEnabled + 59) return Cmd2 - 58;
    } else if (Cmd == 27) {
      return 27;  // also what an ended key source gives
    }
  }
}

int ComKeyFilter(unsigned char Cmd) { return (Cmd == 8 || Cmd == 13 || Cmd == 27) ? Cmd : -1; }

int NumericFilter(unsigned char Cmd) { return (Cmd >= '0' && Cmd <= '9') ? Cmd : -1; }

int YesNo() {
  for (;;) {
    unsigned char Cmd = PlainKey();
    if (Cmd == 'Y' || Cmd == 'y') return 'Y';
    if (Cmd == 'N' || Cmd == 'n') return 'N';
    // With the keys gone nobody can say yes; "no" changes nothing.
    if (plat::KbdAtEnd()) return 'N';
  }
}

void Beep() { plat::StdWrite("\a", 1); }

void Click() {
  SOUND(400, 2);
  SOUND(50, 3);
  SOUND(200, 2);
  SOUND(800, 1);
}

void SOUND(int Freq, int Time) {
  if (Freq <= 0) return;  // no tone has a divisor for it, and dividing would trap
  int32_t Divisor = TimerDividend / Freq;
  int32_t LoByt = Divisor % 256;
  int32_t HiByt = Divisor / 256;
  int32_t Count = static_cast<int32_t>(Time) * SpinsPerUnit;
  plat::OutPort(0x43, TimerCtlWord);
  plat::OutPort(0x42, static_cast<uint8_t>(LoByt & 0xFF));
  plat::OutPort(0x42, static_cast<uint8_t>(HiByt & 0xFF));
  uint8_t Port = plat::InPort(0x61);
  plat::OutPort(0x61, SpeakerOnBits);
  for (int32_t i = 0; i < Count; ++i) plat::SpinOnce();
  plat::OutPort(0x61, Port);
}

void Wait(float NumSeconds) {
  float TimeSpan = TicksPerSec * NumSeconds;
  uint32_t Time1 = plat::GetTickCount();
  for (;;) {
    uint32_t Time2 = plat::GetTickCount();
    int32_t TimeDiff = static_cast<int32_t>(Time2 - Time1);
    // The counter starts again at 0 at midnight; count the ticks of the old day too.
    if (TimeDiff < 0) TimeDiff += static_cast<int32_t>(plat::TicksPerDay);
    if (static_cast<float>(TimeDiff) >= TimeSpan) return;
    plat::SleepTillNextTick();
  }
}
