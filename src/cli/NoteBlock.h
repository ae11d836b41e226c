// What the readers and the writers of the notes file share: how long a run waits for a
// check's mark, the one block of records that a pass over the file goes through, and the
// reading of a whole file's records.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "datafile/RemRecord.h"

namespace cli {

// A check holds the lock only for the moment of its marks.
constexpr int LockWaitMs = 500;

// A page-sized multiple of records: the notes a pass does not keep are never copied out of
// it.
constexpr size_t BlockRecs = 1024;
extern RemRecordInfo Block[BlockRecs];

// The records of In and the bytes behind the last whole one, up to the bound, read straight
// into Recs (In unbuffered). More: the file holds bytes past the bound.
bool ReadRecords(FILE* In, std::vector<RemRecordInfo>& Recs, std::string& Fragment, bool& More);

}  // namespace cli
