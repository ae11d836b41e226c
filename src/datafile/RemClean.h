// The compaction at the editor's quit: deleted records removed, the former file kept as
// TAVOK.BAK, and TAVOK.DAT replaced atomically; with the sort of RemSort.h in the same pass
// after an addition.
#pragma once
#include <cstdint>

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
