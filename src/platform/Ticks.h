// The BIOS tick counter: 32 bits, 18.2 ticks a second since local midnight, back to 0 at
// midnight (1,573,040 ticks a day).
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

constexpr uint32_t TicksPerDay = 1573040;

uint32_t GetTickCount();

// Test seam: every read returns the next value of the list (the last one repeats) and then,
// once the list is used up, advances by one tick per read so no wait can hang.
void TicksSetFake(const std::vector<uint32_t>& Values);
void ResetTicks();  // back to the host clock

}  // namespace plat
