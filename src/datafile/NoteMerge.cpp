#include "datafile/NoteMerge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "datafile/RemSort.h"
#include "dates/DateStr.h"

namespace {

// The fields that make a note the user's, each up to its terminator, in one hash: the notes
// there are each looked at once against the hashes of the notes to add, and only a hash
// that matches is compared field by field.
template <size_t N>
void Mix(uint64_t& H, const char (&Field)[N]) {
  const size_t Len = FieldLen(Field, N);
  for (size_t I = 0; I < Len; ++I) H = (H ^ static_cast<uint8_t>(Field[I])) * 0x100000001b3ull;
  H = (H ^ (Len + 0x100)) * 0x100000001b3ull;  // where one field ends and the next begins
}

uint64_t NoteHash(const RemRecordInfo& R) {
  uint64_t H = 0xcbf29ce484222325ull;
  Mix(H, R.RemindEveryYear);
  Mix(H, R.Date);
  Mix(H, R.AdvanceNotice);
  Mix(H, R.Event);
  return H;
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

MergeCounts MergeNotes(const std::vector<RemRecordInfo>& Former,
                       const std::vector<RemRecordInfo>& New,
                       std::vector<const RemRecordInfo*>& Out) {
  // The live notes to add by their hashes, then each note there looked up among them.
  std::vector<std::pair<uint64_t, uint32_t>> Wanted;
  Wanted.reserve(New.size());
  for (size_t I = 0; I < New.size(); ++I)
    if (!RecIsDeleted(New[I])) Wanted.push_back({NoteHash(New[I]), static_cast<uint32_t>(I)});
  std::sort(Wanted.begin(), Wanted.end());
  std::vector<uint8_t> There(New.size(), 0);
  if (!Wanted.empty())
    for (const RemRecordInfo& R : Former) {
      if (RecIsDeleted(R)) continue;
      const uint64_t H = NoteHash(R);
      auto At = std::lower_bound(Wanted.begin(), Wanted.end(), std::pair<uint64_t, uint32_t>{H, 0});
      for (; At != Wanted.end() && At->first == H; ++At)
        if (!There[At->second] && SameNote(R, New[At->second])) There[At->second] = 1;
    }
  // As the quit's pass: the live records in file order, then sorted among themselves.
  MergeCounts Counts;
  std::vector<const RemRecordInfo*> Live;
  Live.reserve(Former.size() + New.size());
  for (const RemRecordInfo& R : Former)
    if (!RecIsDeleted(R)) Live.push_back(&R);
  for (size_t I = 0; I < New.size(); ++I) {
    if (RecIsDeleted(New[I])) continue;
    if (There[I]) {
      ++Counts.Skipped;
      continue;
    }
    Live.push_back(&New[I]);
    ++Counts.Added;
  }
  const int32_t Kept = static_cast<int32_t>(Live.size());
  std::vector<int32_t> Keys(Live.size()), Order(Live.size());
  const std::vector<uint8_t> NoneDeleted(Live.size(), 0);
  for (size_t J = 0; J < Live.size(); ++J) Keys[J] = ConvDayMoToLong(Live[J]->Date);
  if (Kept >= 2)
    PlanRemSort(Keys.data(), NoneDeleted.data(), Kept, Order.data());
  else if (Kept == 1)
    Order[0] = 0;
  Out.clear();
  Out.reserve(Live.size());
  for (int32_t From : Order) Out.push_back(Live[static_cast<size_t>(From)]);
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
