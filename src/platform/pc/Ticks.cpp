// The tick counter from the host's local clock. The count is scaled so that a whole day is
// exactly TicksPerDay ticks (the PC's timer gives 18.2065 a second), which keeps the count
// below TicksPerDay at every moment of the day.
#include "platform/pc/Ticks.h"

#include <cerrno>
#include <ctime>

namespace plat {

namespace {

struct FakeTicks {
  bool On = false;
  std::vector<uint32_t> Values;
  size_t Reads = 0;
  uint32_t Last = 0;
};

FakeTicks& Fake() {
  static FakeTicks F;
  return F;
}

struct FakeSteady {
  bool On = false;
  uint64_t Ms = 0;
};

FakeSteady& SteadyFake() {
  static FakeSteady F;
  return F;
}

constexpr uint64_t MsPerDay = 86400000u;

// Milliseconds since local midnight; false when the clock cannot be read.
bool HostMsOfDay(uint64_t& Ms) {
  struct timespec Now;
  if (clock_gettime(CLOCK_REALTIME, &Now) != 0) return false;
  struct tm Local;
  if (localtime_r(&Now.tv_sec, &Local) == nullptr) return false;
  Ms = (static_cast<uint64_t>(Local.tm_hour) * 3600 + static_cast<uint64_t>(Local.tm_min) * 60 +
        static_cast<uint64_t>(Local.tm_sec)) *
           1000 +
       static_cast<uint64_t>(Now.tv_nsec / 1000000);
  return true;
}

uint32_t HostTicks() {
  uint64_t Ms = 0;
  if (!HostMsOfDay(Ms)) return 0;
  uint64_t T = Ms * TicksPerDay / MsPerDay;
  return T >= TicksPerDay ? TicksPerDay - 1 : static_cast<uint32_t>(T);  // a leap second
}

}  // namespace

uint32_t GetTickCount() {
  FakeTicks& F = Fake();
  if (!F.On) return HostTicks();
  if (F.Reads < F.Values.size())
    F.Last = F.Values[F.Reads];
  else if (F.Reads > 0)
    F.Last = (F.Last + 1) % TicksPerDay;
  ++F.Reads;
  return F.Last;
}

void SleepTillNextTick() {
  if (Fake().On) return;
  uint64_t Ms = 0;
  // A tick lasts 55 ms; without a clock a short nap still keeps the wait off the processor.
  uint64_t Left = 5;
  if (HostMsOfDay(Ms)) {
    const uint64_t Tick = Ms * TicksPerDay / MsPerDay;
    const uint64_t NextMs = ((Tick + 1) * MsPerDay + TicksPerDay - 1) / TicksPerDay;
    Left = NextMs > Ms ? NextMs - Ms : 1;
    if (Left > 60) Left = 60;
  }
  struct timespec Nap {
    0, static_cast<long>(Left * 1000000)
  };
  // A signal (a resize) cuts the nap short; the caller looks at the counter again.
  nanosleep(&Nap, nullptr);
}

void TicksSetFake(const std::vector<uint32_t>& Values) {
  FakeTicks& F = Fake();
  F.On = true;
  F.Values = Values;
  F.Reads = 0;
  F.Last = 0;
}

size_t TicksFakeReads() { return Fake().Reads; }

void ResetTicks() {
  Fake() = FakeTicks();
  SteadyFake() = FakeSteady();
}

uint64_t SteadyMs() {
  if (SteadyFake().On) return SteadyFake().Ms;
  struct timespec Now;
  if (clock_gettime(CLOCK_MONOTONIC, &Now) != 0) return 0;
  return static_cast<uint64_t>(Now.tv_sec) * 1000 + static_cast<uint64_t>(Now.tv_nsec / 1000000);
}

void SteadySetFake(uint64_t Ms) { SteadyFake() = FakeSteady{true, Ms}; }

void SteadyFakeTo(uint64_t Ms) {
  FakeSteady& F = SteadyFake();
  if (F.On && Ms > F.Ms) F.Ms = Ms;
}

bool SteadyIsFake() { return SteadyFake().On; }

}  // namespace plat
