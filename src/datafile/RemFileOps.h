// File-wide passes at the editor's quit: compaction (deleted records removed, the former
// file kept as TAVOK.BAK) and sorting by month and day. Each replaces TAVOK.DAT atomically.
#pragma once
#include <cstdint>
#include <vector>

#include "datafile/RemRecord.h"

extern char SecPath[30];

// The result of the passes below for a file that holds more than MaxRemRecs records: it is
// left as it is, since a file made of the records read would lose the rest.
constexpr int16_t RemTooLarge = -2;

// -1 (or RemTooLarge) when TAVOK.DAT stayed as it was; else 1, or 0 when the file held no
// record.
int16_t CleanUpRemFile();
// The quit after an addition: what CleanUpRemFile and then SortRemFile leave, in one pass
// that reads the file once and writes it once. Results as CleanUpRemFile's.
int16_t CleanUpSortRemFile();
// 0 when the file is sorted (or needed nothing), -1 when the data file stayed as it was
// because a step failed, RemTooLarge as above.
int16_t SortRemFile();

// The order that the exchange sort of the file gives, worked out in memory: Order[P] is the
// position before sorting of the record that ends up at P. Keys are ConvDayMoToLong of the
// records' dates, Deleted 1 for a deleted record.
void PlanRemSort(const int32_t* Keys, const uint8_t* Deleted, int32_t N, int32_t* Order);

// What CleanUpSortRemFile leaves of these records, worked out in memory for a writer that
// makes the whole file at once: the deleted ones gone, the rest in the order of the sort.
std::vector<RemRecordInfo> QuitOrderRecs(const std::vector<RemRecordInfo>& Recs);
