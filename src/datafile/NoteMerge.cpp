#include "datafile/NoteMerge.h"

#include <set>
#include <string>
#include <tuple>

#include "datafile/RemSort.h"

namespace {

using NoteKey = std::tuple<std::string, std::string, std::string, std::string>;

template <size_t N>
std::string Value(const char (&Field)[N]) {
  return std::string(Field, FieldLen(Field, N));
}

NoteKey KeyOf(const RemRecordInfo& R) {
  return {Value(R.RemindEveryYear), Value(R.Date), Value(R.AdvanceNotice), Value(R.Event)};
}

}  // namespace

bool SameNote(const RemRecordInfo& A, const RemRecordInfo& B) { return KeyOf(A) == KeyOf(B); }

MergeCounts MergeNotes(const std::vector<RemRecordInfo>& Former,
                       const std::vector<RemRecordInfo>& New, std::vector<RemRecordInfo>& Out) {
  std::set<NoteKey> There;
  for (const RemRecordInfo& R : Former)
    if (!RecIsDeleted(R)) There.insert(KeyOf(R));
  MergeCounts Counts;
  std::vector<RemRecordInfo> All = Former;
  for (const RemRecordInfo& R : New) {
    if (RecIsDeleted(R)) continue;
    if (There.count(KeyOf(R)) != 0) {
      ++Counts.Skipped;
      continue;
    }
    All.push_back(R);
    ++Counts.Added;
  }
  Out = QuitOrderRecs(All);
  return Counts;
}
