// The reminder record: 115 bytes of NUL-terminated text fields, the unit of TAVOK.DAT.
#pragma once
#include <cstddef>
#include <cstdint>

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
extern const char DelStr[9];  // "////////"

// A field read as text: at most its width, never running on into the next field.
size_t FieldLen(const char* Field, size_t Width);
bool RecIsDeleted(const RemRecordInfo& Rec);  // ID equals DelStr exactly
