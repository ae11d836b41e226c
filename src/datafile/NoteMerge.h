// Notes added to the notes already in a data file, as the daily commands add them (one note
// typed on the command line, a whole list imported): none of the notes there is lost, and
// a note that is there already is not added twice.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "datafile/RemRecord.h"

struct MergeCounts {
  size_t Added = 0;
  size_t Skipped = 0;  // equal to a note already there
};

// Two notes are the same note when their yearly flags, dates, days of notice and events
// read alike (each up to its terminator); ID and LastModDate are not the user's.
bool SameNote(const RemRecordInfo& A, const RemRecordInfo& B);

// Out: the records of Former with the notes of New behind them, as the editor's quit after
// an addition leaves them (deleted records gone, sorted). A note of New that is the same
// note as a live one of Former is skipped; the deleted records of New are no notes and
// count as neither. Notes repeated within New are all added: the list may hold the same
// note twice on purpose.
MergeCounts MergeNotes(const std::vector<RemRecordInfo>& Former,
                       const std::vector<RemRecordInfo>& New, std::vector<RemRecordInfo>& Out);
// The same, the merged notes given as where they are in Former and New, for a writer that
// makes the new file from them without a copy of them all.
MergeCounts MergeNotes(const std::vector<RemRecordInfo>& Former,
                       const std::vector<RemRecordInfo>& New,
                       std::vector<const RemRecordInfo*>& Out);

// The same merge for a writer that reads the former file once, a record at a time: each
// record of the former file is seen in turn, by its place there, and Finish gives the order
// of the new file, each entry a place in the former file (0 on) or -1 - I for New[I]. The
// notes to add must outlive the merger.
class NoteMerger {
 public:
  explicit NoteMerger(const std::vector<RemRecordInfo>& New);
  void See(const RemRecordInfo& Former, int32_t At);
  MergeCounts Finish(std::vector<int32_t>& Order);

  static constexpr int FilterLog2 = 16;  // the filter's bits, 8 KB of them

 private:
  const std::vector<RemRecordInfo>& New;
  std::vector<std::pair<uint64_t, uint32_t>> Wanted;  // hash, place in New
  std::vector<uint8_t> There;                         // New[I] is there already
  std::vector<uint64_t> Filter;     // a bit for each note to add, by the heads of its fields
  std::vector<int32_t> Live, Keys;  // the live notes seen, and their keys
};
