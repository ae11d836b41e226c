// The reminder check run at every start: notice screens for due notes, past one-time
// notes marked deleted.
#pragma once
#include <cstdint>

int16_t CkReminders();
