#include "datafile/NoteMerge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "datafile/RemSort.h"
#include "dates/DateStr.h"

namespace {

// The fields that make a note the user's in one hash: the notes there are each looked at
// once against the hashes of the notes to add, and only a hash that matches is compared field
// by field. So the hash need not take in every byte, only what tells most notes apart: each
// field's length and its first eight bytes up to its terminator.
template <size_t N>
uint64_t Head(const char (&Field)[N], size_t& Len) {
  Len = FieldLen(Field, N);
  uint64_t V = 0;
  std::memcpy(&V, Field, N < sizeof V ? N : sizeof V);
  if (Len < sizeof V) V &= (uint64_t{1} << (8 * Len)) - 1;
  return V;
}

uint64_t Mixed(uint64_t H, uint64_t V) {
  H ^= V + 0x9e3779b97f4a7c15ull + (H << 6) + (H >> 2);
  return H * 0xff51afd7ed558ccdull;
}

uint64_t NoteHash(const RemRecordInfo& R) {
  size_t FlagLen, DateLen, NoticeLen, EventLen;
  uint64_t H = Mixed(0, Head(R.RemindEveryYear, FlagLen));
  H = Mixed(H, Head(R.Date, DateLen));
  H = Mixed(H, Head(R.AdvanceNotice, NoticeLen));
  H = Mixed(H, Head(R.Event, EventLen));
  return Mixed(H, FlagLen | DateLen << 8 | NoticeLen << 16 | EventLen << 24);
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

NoteMerger::NoteMerger(const std::vector<RemRecordInfo>& New) : New(New), There(New.size(), 0) {
  // The live notes to add by their hashes; each note there is then looked up among them.
  Wanted.reserve(New.size());
  for (size_t I = 0; I < New.size(); ++I)
    if (!RecIsDeleted(New[I])) Wanted.push_back({NoteHash(New[I]), static_cast<uint32_t>(I)});
  std::sort(Wanted.begin(), Wanted.end());
}

void NoteMerger::See(const RemRecordInfo& R, int32_t At) {
  if (RecIsDeleted(R)) return;
  Live.push_back(At);
  Keys.push_back(ConvDayMoToLong(R.Date));
  if (Wanted.empty()) return;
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
