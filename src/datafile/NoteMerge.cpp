#include "datafile/NoteMerge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "datafile/RemSort.h"
#include "dates/DateStr.h"

namespace {

uint64_t Mixed(uint64_t H, uint64_t V) {
  H ^= V + 0x9e3779b97f4a7c15ull + (H << 6) + (H >> 2);
  return H * 0xff51afd7ed558ccdull;
}

// A field's bytes up to its terminator mixed into H, eight at a time: every note there is
// hashed once against the hashes of the notes to add, and only a hash that matches is
// compared field by field. A word's first zero byte is found without a branch a byte (the
// borrow of the subtraction can mark a byte above the first zero, never one below it), and
// the bytes from it on are masked off; the bytes past a field's width read as zeros.
uint64_t ZeroBytes(uint64_t V) { return (V - 0x0101010101010101ull) & ~V & 0x8080808080808080ull; }
uint64_t BeforeZero(uint64_t V, uint64_t Zero) { return V & (((Zero & (0 - Zero)) >> 7) - 1); }

template <size_t W>
uint64_t MixField(uint64_t H, const char (&Field)[W]) {
  for (size_t At = 0; At + 8 <= W; At += 8) {
    uint64_t V;
    std::memcpy(&V, Field + At, 8);
    if (const uint64_t Zero = ZeroBytes(V)) return Mixed(H, BeforeZero(V, Zero));
    H = Mixed(H, V);
  }
  if constexpr (W % 8 != 0) {
    uint64_t V = 0;
    std::memcpy(&V, Field + W / 8 * 8, W % 8);
    return Mixed(H, BeforeZero(V, ZeroBytes(V)));
  }
  return Mixed(H, 0);
}

// The fields that make a note the user's in one hash.
uint64_t NoteHash(const RemRecordInfo& R) {
  uint64_t H = MixField(0, R.RemindEveryYear);
  H = MixField(H, R.Date);
  H = MixField(H, R.AdvanceNotice);
  return MixField(H, R.Event);
}

// A field's first eight bytes up to its terminator.
template <size_t W>
uint64_t Head(const char (&Field)[W]) {
  uint64_t V = 0;
  std::memcpy(&V, Field, W < 8 ? W : 8);
  return BeforeZero(V, ZeroBytes(V));
}

// Where a note falls among the filter's bits: by the heads of its fields alone, so that
// most notes there are passed over by a few instructions and one bit. (The notice's four
// bytes and the flag's two share a word.)
size_t FilterBit(const RemRecordInfo& R) {
  const uint64_t H =
      Head(R.Date) * 0x9e3779b97f4a7c15ull ^ Head(R.Event) * 0xff51afd7ed558ccdull ^
      (Head(R.AdvanceNotice) | Head(R.RemindEveryYear) << 32) * 0xc4ceb9fe1a85ec53ull;
  return static_cast<size_t>(H >> (64 - NoteMerger::FilterLog2));
}

template <size_t N>
bool SameField(const char (&A)[N], const char (&B)[N]) {
  const size_t Len = FieldLen(A, N);
  return Len == FieldLen(B, N) && std::memcmp(A, B, Len) == 0;
}

}  // namespace

bool SameNote(const RemRecordInfo& A, const RemRecordInfo& B) {
  return SameField(A.RemindEveryYear, B.RemindEveryYear) && SameField(A.Date, B.Date) &&
         SameField(A.AdvanceNotice, B.AdvanceNotice) && SameField(A.Event, B.Event);
}

NoteMerger::NoteMerger(const std::vector<RemRecordInfo>& New)
    : New(New), There(New.size(), 0), Filter(size_t{1} << FilterLog2 >> 6, 0) {
  // The live notes to add by their hashes; each note there is then looked up among them,
  // once the filter has let it through.
  Wanted.reserve(New.size());
  for (size_t I = 0; I < New.size(); ++I) {
    if (RecIsDeleted(New[I])) continue;
    Wanted.push_back({NoteHash(New[I]), static_cast<uint32_t>(I)});
    const size_t Bit = FilterBit(New[I]);
    Filter[Bit >> 6] |= uint64_t{1} << (Bit & 63);
  }
  std::sort(Wanted.begin(), Wanted.end());
}

void NoteMerger::See(const RemRecordInfo& R, int32_t At) {
  if (RecIsDeleted(R)) return;
  int32_t Key, Year;
  ConvDateFieldToLongs(R.Date, Key, Year);  // Key as ConvDayMoToLong reads it
  Live.push_back(At);
  Keys.push_back(Key);
  if (const size_t Bit = FilterBit(R); (Filter[Bit >> 6] >> (Bit & 63) & 1) == 0) return;
  const uint64_t H = NoteHash(R);
  auto It = std::lower_bound(Wanted.begin(), Wanted.end(), std::pair<uint64_t, uint32_t>{H, 0});
  for (; It != Wanted.end() && It->first == H; ++It)
    if (!There[It->second] && SameNote(R, New[It->second])) There[It->second] = 1;
}

MergeCounts NoteMerger::Finish(std::vector<int32_t>& Order) {
  // As the quit's pass: the live records in file order, then sorted among themselves.
  MergeCounts Counts;
  for (size_t I = 0; I < New.size(); ++I) {
    if (RecIsDeleted(New[I])) continue;
    if (There[I]) {
      ++Counts.Skipped;
      continue;
    }
    Live.push_back(-1 - static_cast<int32_t>(I));
    Keys.push_back(ConvDayMoToLong(New[I].Date));
    ++Counts.Added;
  }
  const int32_t Kept = static_cast<int32_t>(Live.size());
  std::vector<int32_t> Places(Live.size());
  if (Kept >= 2) {
    const std::vector<uint8_t> NoneDeleted(Live.size(), 0);
    PlanRemSort(Keys.data(), NoneDeleted.data(), Kept, Places.data());
  } else if (Kept == 1) {
    Places[0] = 0;
  }
  Order.clear();
  Order.reserve(Live.size());
  for (int32_t From : Places) Order.push_back(Live[static_cast<size_t>(From)]);
  return Counts;
}

MergeCounts MergeNotes(const std::vector<RemRecordInfo>& Former,
                       const std::vector<RemRecordInfo>& New,
                       std::vector<const RemRecordInfo*>& Out) {
  NoteMerger Merger(New);
  for (size_t I = 0; I < Former.size(); ++I) Merger.See(Former[I], static_cast<int32_t>(I));
  std::vector<int32_t> Order;
  const MergeCounts Counts = Merger.Finish(Order);
  Out.clear();
  Out.reserve(Order.size());
  for (int32_t At : Order)
    Out.push_back(At >= 0 ? &Former[static_cast<size_t>(At)] : &New[static_cast<size_t>(-1 - At)]);
  return Counts;
}

MergeCounts MergeNotes(const std::vector<RemRecordInfo>& Former,
                       const std::vector<RemRecordInfo>& New, std::vector<RemRecordInfo>& Out) {
  std::vector<const RemRecordInfo*> Order;
  const MergeCounts Counts = MergeNotes(Former, New, Order);
  Out.clear();
  Out.reserve(Order.size());
  for (const RemRecordInfo* R : Order) Out.push_back(*R);
  return Counts;
}
