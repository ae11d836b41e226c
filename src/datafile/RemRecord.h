// The reminder record: 115 bytes of NUL-terminated text fields, the unit of TAVOK.DAT.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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
// What a reader takes of a data file: MaxRemRecs whole records and a fragment behind them.
constexpr int64_t MaxRemFileBytes = int64_t{MaxRemRecs} * RemRecSize + RemRecSize - 1;
// "<Path> holds more than 32767 records, the most a data file holds": the same words from
// every reader and writer that meets such a file.
std::string OverBoundText(const std::string& Path);
// The same, and what a reader does with such a file: only its first MaxRemRecs are read.
std::string OnlyFirstReadText(const std::string& Path);
inline constexpr char DelStr[9] = "////////";

// A field read as text: at most its width, never running on into the next field.
size_t FieldLen(const char* Field, size_t Width);
// The marker with its terminator, nothing else decides: "/////////" or "////////x" are
// live notes. Inline: the check and the count ask it of every record.
inline bool RecIsDeleted(const RemRecordInfo& Rec) {
  return std::memcmp(Rec.ID, DelStr, sizeof DelStr) == 0;
}
