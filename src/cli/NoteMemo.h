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
  // Work(Rec)'s value, which must come of those fields alone (as the check reads them).
  template <class Work>
  Value Get(const RemRecordInfo& Rec, Work&& Make) {
    Key K{};
    std::memcpy(K.Bytes, Rec.Date, sizeof Rec.Date);
    std::memcpy(K.Bytes + sizeof Rec.Date, Rec.AdvanceNotice, sizeof Rec.AdvanceNotice);
    K.Bytes[sizeof Rec.Date + sizeof Rec.AdvanceNotice] =
        static_cast<unsigned char>(Rec.RemindEveryYear[0]);
    uint64_t A, B;
    std::memcpy(&A, K.Bytes, sizeof A);
    std::memcpy(&B, K.Bytes + sizeof A, sizeof B);
    const size_t Slot = static_cast<size_t>(
        ((A * 0x9E3779B97F4A7C15ull) ^ (B * 0xC2B2AE3D27D4EB4Full)) >> (64 - Bits));
    Entry& E = Table[Slot];
    if (E.Full && std::memcmp(E.K.Bytes, K.Bytes, sizeof K.Bytes) == 0) return E.V;
    E.K = K;
    E.V = Make(Rec);
    E.Full = true;
    return E.V;
  }

 private:
  static constexpr int Bits = 10;
  struct Key {
    unsigned char Bytes[16];
  };
  static_assert(sizeof(RemRecordInfo::Date) + sizeof(RemRecordInfo::AdvanceNotice) + 1 <=
                sizeof(Key::Bytes));
  struct Entry {
    Key K;
    Value V{};
    bool Full = false;
  };
  std::vector<Entry> Table = std::vector<Entry>(size_t{1} << Bits);
};

}  // namespace cli
