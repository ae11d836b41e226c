// What a listing works out from a note's date, days of notice and yearly flag alone, worked
// out once for each of them that the file holds: thousands of notes hold a few hundred
// dates, and reading a date is most of what a listing does with a note it does not show.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "datafile/RemRecord.h"

namespace cli {

template <class Value>
class NoteMemo {
 public:
  NoteMemo() = default;
  NoteMemo(const NoteMemo&) = delete;  // Last points into this one's own table
  NoteMemo& operator=(const NoteMemo&) = delete;
  // Work(Rec)'s value, which must come of those fields alone (as the check reads them).
  template <class Work>
  Value Get(const RemRecordInfo& Rec, Work&& Make) {
    // The key in two words: the date's first eight bytes, then its ninth, the notice's four
    // and the yearly flag. Every note passes here, so nothing of it goes through memory.
    uint64_t A;
    uint32_t Notice;
    std::memcpy(&A, Rec.Date, sizeof A);
    std::memcpy(&Notice, Rec.AdvanceNotice, sizeof Notice);
    // Bit 63 marks a slot in use: the key's own bits end at 47.
    const uint64_t B = uint64_t{static_cast<unsigned char>(Rec.Date[8])} | uint64_t{Notice} << 8 |
                       uint64_t{static_cast<unsigned char>(Rec.RemindEveryYear[0])} << 40 |
                       uint64_t{1} << 63;
    // A file sorted by day holds its notes of one date one after another.
    if (B == Last->B && A == Last->A) return Last->V;
    const size_t Slot = static_cast<size_t>(
        ((A * 0x9E3779B97F4A7C15ull) ^ (B * 0xC2B2AE3D27D4EB4Full)) >> (64 - Bits));
    Entry& E = Table[Slot];
    Last = &E;
    if (E.B == B && E.A == A) return E.V;
    E.A = A;
    E.B = B;
    E.V = Make(Rec);
    return E.V;
  }

 private:
  // 512 slots of 32 bytes: four pages, touched on the first notes. A file sorted by day, as
  // the editor leaves it, meets its dates one run after another, so a slot that two dates
  // share is seldom taken back and forth.
  static constexpr int Bits = 9;
  static_assert(sizeof(RemRecordInfo::Date) == 9 && sizeof(RemRecordInfo::AdvanceNotice) == 4);
  struct Entry {
    uint64_t A = 0, B = 0;  // B 0: free
    Value V{};
  };
  std::vector<Entry> Table = std::vector<Entry>(size_t{1} << Bits);
  const Entry* Last = Table.data();  // the slot of the last note asked for
};

}  // namespace cli
