// Compaction: the deleted records leave the data file, and the file as it was stays behind
// as TAVOK.BAK, byte for byte. After an addition the quit also sorts, and then both are one
// pass: the file is read once, and the new one, compacted and sorted, written once.
#include "datafile/RemClean.h"

#include <cstring>
#include <string>
#include <vector>

#include "datafile/DfIo.h"
#include "datafile/RemRewrite.h"
#include "datafile/RemSort.h"
#include "datafile/RemStore.h"

char SecPath[30];

namespace {

// The store reopened for the next step and counted from what was just written, where every
// record is live: no pass over the file is needed for the count.
void ReopenCounted() {
  plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL);
  OpenRemFile(4);
  NoticeFile.NumActiveRecs = NoticeFile.NumRecs;
}

// The store as the quit leaves it, the new file holding Kept records, the last two of them
// in Last: sorted, it is closed with the last two places' records in the buffers; else
// the last record written is in both and the store is open again.
void LeaveStore(bool Sorted, int32_t Kept, const RemRecordInfo& LastButOne,
                const RemRecordInfo& Last) {
  if (Sorted) {
    NoticeFile.NumRecs = NoticeFile.NumActiveRecs = Kept;
    RemWriteBuf = LastButOne;
    RemReadBuf = Last;
    return;
  }
  if (Kept > 0) RemWriteBuf = RemReadBuf = Last;
  ReopenCounted();
}

int16_t CleanUpFrom(FILE* Src, bool AlsoSort) {
  if (AlsoSort) {
    const OneAddedResult One = ReplaceOneAddedDatFile(Src);
    if (One.Outcome != OneAddedResult::NotThisCase) {
      NoticeFile.NumRecs = One.Recs;
      if (One.Outcome == OneAddedResult::Failed) return -1;  // TAVOK.DAT is as it was
      LeaveStore(One.Kept >= 2, One.Kept, One.Last[0], One.Last[1]);
      return 1;
    }
  }
  DatScan Scan;
  if (!ScanDatFile(Src, Scan)) return -1;
  if (Scan.Over) return RemTooLarge;  // it grew past the bound since it was looked at
  const int32_t NumRecs = Scan.Recs();
  NoticeFile.NumRecs = NumRecs;
  // Even a file with nothing to drop is written anew: the backup is the former file
  // itself, and the data file must not go on as a second name of it.
  std::string FormerTmp;
  if (!NameFormerDatFile(Src, Scan.Len, FormerTmp)) return -1;  // TAVOK.DAT is untouched
  // Every record read went through RemReadBuf; the last one stays there.
  if (NumRecs > 0) ReadRecAt(Src, NumRecs - 1, RemReadBuf);

  // The live records in their order; a fragment behind the last whole record is left out.
  std::vector<int32_t> At;
  int32_t Kept = 0;
  for (int32_t I = 0; I < NumRecs; ++I) Kept += Scan.Deleted[I] ? 0 : 1;
  const bool Sorting = AlsoSort && Kept >= 2;
  if (Sorting && Kept == NumRecs) {
    // None to drop: the order comes straight from the scan.
    At.resize(static_cast<size_t>(Kept));
    PlanRemSort(Scan.Keys.data(), Scan.Deleted.data(), Kept, At.data());
  } else {
    At.reserve(static_cast<size_t>(Kept));
    for (int32_t I = 0; I < NumRecs; ++I)
      if (!Scan.Deleted[I]) At.push_back(I);
  }
  if (Sorting && Kept < NumRecs) {
    std::vector<int32_t> Keys(static_cast<size_t>(Kept)), Order(static_cast<size_t>(Kept));
    const std::vector<uint8_t> NoneDeleted(static_cast<size_t>(Kept), 0);
    for (int32_t J = 0; J < Kept; ++J) Keys[J] = Scan.Keys[At[J]];
    PlanRemSort(Keys.data(), NoneDeleted.data(), Kept, Order.data());
    for (int32_t& O : Order) O = At[O];
    At.swap(Order);
  }
  const int64_t NoTail = Scan.Len;
  if (!ReplaceDatFile(Src, Scan, At, NoTail, FormerTmp)) return -1;  // TAVOK.DAT is as it was

  if (Sorting) {
    // As the sort leaves them: the store closed, the last two places' records.
    NoticeFile.NumRecs = NoticeFile.NumActiveRecs = Kept;
    ReadRecAt(Src, At[Kept - 2], RemWriteBuf);
    ReadRecAt(Src, At[Kept - 1], RemReadBuf);
  } else {
    // The last record written, and the last one the count reads.
    if (Kept > 0) ReadRecAt(Src, At[Kept - 1], RemWriteBuf);
    if (Kept > 0) std::memcpy(&RemReadBuf, &RemWriteBuf, RemRecSize);
    ReopenCounted();
  }
  return NumRecs > 0 ? 1 : 0;
}

int16_t CleanUp(bool AlsoSort) {
  MakeSidePath(SecPath, "BAK");
  // Every record the editor wrote was flushed as it was written; closing hands the file
  // over whole.
  CloseRemFile();
  FILE* Src = DfOpen(DatPath, "rb");
  if (!Src) return -1;
  // The passes read whole blocks of records: each is one read of the file, past the
  // stream's own small buffer.
  std::setvbuf(Src, nullptr, _IONBF, 0);
  int16_t Res = DatFileOverBound(Src) ? RemTooLarge : CleanUpFrom(Src, AlsoSort);
  std::fclose(Src);
  return Res;
}

}  // namespace

int16_t CleanUpRemFile() { return CleanUp(false); }

int16_t CleanUpSortRemFile() { return CleanUp(true); }
