// The BIOS tick counter: 32 bits, 18.2 ticks a second since local midnight, back to 0 at
// midnight (1,573,040 ticks a day).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

constexpr uint32_t TicksPerDay = 1573040;

uint32_t GetTickCount();
// Sleeps until the counter is due to move on (just past the next tick), so that a wait
// on the counter costs no processor time. With the fake counter it returns at once.
void SleepTillNextTick();

// Test seam: every read returns the next value of the list and then, once the list is used
// up, goes on from the last value by one tick per read (back to 0 at midnight), so no wait
// can hang. An empty list starts at 0.
void TicksSetFake(const std::vector<uint32_t>& Values);
size_t TicksFakeReads();  // reads of the fake counter since it was set
void ResetTicks();        // back to the host clock (and the steady clock too)

// Milliseconds of a clock that only moves forward (not the time of day): for the
// platform's own waits that a change of the host's clock must not lengthen or cut short.
uint64_t SteadyMs();
// Test seam: the steady clock stands still at Ms until moved on. SteadyFakeTo moves it
// on to Ms (never back); it does nothing while the host clock is in use.
void SteadySetFake(uint64_t Ms);
void SteadyFakeTo(uint64_t Ms);
bool SteadyIsFake();

}  // namespace plat
