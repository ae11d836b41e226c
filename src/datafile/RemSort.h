// Sorting the data file by month and day, in the order of the exchange sort, with
// TAVOK.DAT replaced atomically.
#pragma once
#include <cstdint>
#include <vector>

#include "datafile/RemClean.h"
#include "datafile/RemRecord.h"

// 0 when the file is sorted (or needed nothing), -1 when the data file stayed as it was
// because a step failed, RemTooLarge as in RemClean.h.
int16_t SortRemFile();

// The order that the exchange sort of the file gives, worked out in memory: Order[P] is the
// position before sorting of the record that ends up at P. Keys are ConvDayMoToLong of the
// records' dates, Deleted 1 for a deleted record.
void PlanRemSort(const int32_t* Keys, const uint8_t* Deleted, int32_t N, int32_t* Order);

// What CleanUpSortRemFile leaves of these records, worked out in memory for a writer that
// makes the whole file at once: the deleted ones gone, the rest in the order of the sort.
std::vector<RemRecordInfo> QuitOrderRecs(const std::vector<RemRecordInfo>& Recs);
