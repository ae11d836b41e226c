// The reminder record: 115 bytes of NUL-terminated text fields, the unit of TAVOK.DAT.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

struct RemRecordInfo {
  char ID[11];
  char Date[9];
  char Event[80];
  char AdvanceNotice[4];
  char RemindEveryYear[2];
  char LastModDate[9];
};
static_assert(sizeof(RemRecordInfo) == 115);
static_assert(offsetof(RemRecordInfo, ID) == 0);
static_assert(offsetof(RemRecordInfo, Date) == 11);
static_assert(offsetof(RemRecordInfo, Event) == 20);
static_assert(offsetof(RemRecordInfo, AdvanceNotice) == 100);
static_assert(offsetof(RemRecordInfo, RemindEveryYear) == 104);
static_assert(offsetof(RemRecordInfo, LastModDate) == 106);

constexpr int32_t RemRecSize = 115;
// The most records a data file holds: the format's record loops count in 16 bits. Every
// pass reads at most this many; what a larger file holds behind them is not read.
constexpr int32_t MaxRemRecs = 32767;
inline constexpr char DelStr[9] = "////////";

// A field read as text: at most its width, never running on into the next field.
size_t FieldLen(const char* Field, size_t Width);
// The marker with its terminator, nothing else decides: "/////////" or "////////x" are
// live notes. Inline: the check and the count ask it of every record.
inline bool RecIsDeleted(const RemRecordInfo& Rec) {
  return std::memcmp(Rec.ID, DelStr, sizeof DelStr) == 0;
}
