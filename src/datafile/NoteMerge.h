// Notes added to the notes already in a data file, as the daily commands add them (one note
// typed on the command line, a whole list imported): none of the notes there is lost, and
// a note that is there already is not added twice.
#pragma once
#include <cstddef>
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
