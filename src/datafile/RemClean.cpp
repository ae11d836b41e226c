// Compaction: the deleted records leave the data file, and the file as it was stays behind
// as TAVOK.BAK, byte for byte. After an addition the quit also sorts, and then both are one
// pass: the file is read once and the compacted, sorted content written once.
#include <cstring>
#include <string>
#include <vector>

#include "datafile/DfIo.h"
#include "datafile/RemFileOps.h"
#include "datafile/RemRewrite.h"
#include "datafile/RemStore.h"

char SecPath[30];

namespace {

int32_t WholeRecs(const std::string& Bytes) {
  size_t N = Bytes.size() / RemRecSize;
  return N > INT32_MAX ? INT32_MAX : static_cast<int32_t>(N);
}

// The store reopened for the next step and counted from what was just written, where every
// record is live: no pass over the file is needed for the count.
void ReopenCounted() {
  plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL);
  OpenRemFile(4);
  NoticeFile.NumActiveRecs = NoticeFile.NumRecs;
}

int16_t CleanUp(bool AlsoSort) {
  MakeSidePath(SecPath, "BAK");
  // Every record the editor wrote was flushed as it was written; closing hands the file
  // over whole.
  CloseRemFile();
  std::string Former;
  if (!ReadDatFile(Former)) return -1;
  const int32_t NumRecs = WholeRecs(Former);
  NoticeFile.NumRecs = NumRecs;

  // The live records in their order; a fragment behind the last whole record is dropped.
  std::vector<RemRecordInfo> Kept;
  Kept.reserve(static_cast<size_t>(NumRecs));
  for (int32_t I = 0; I < NumRecs; ++I) {
    std::memcpy(&RemReadBuf, Former.data() + static_cast<size_t>(I) * RemRecSize, RemRecSize);
    if (!RecIsDeleted(RemReadBuf)) Kept.push_back(RemReadBuf);
  }
  const bool Sorted = AlsoSort && Kept.size() >= 2;
  std::vector<RemRecordInfo> Out;
  if (Sorted) SortRecs(Kept, Out);
  const std::vector<RemRecordInfo>& New = Sorted ? Out : Kept;

  // Written even when nothing changed: the backup is the former file itself, and the data
  // file must not go on as a second name of it.
  if (!ReplaceDatFile(reinterpret_cast<const char*>(New.data()), New.size() * RemRecSize,
                      &Former))
    return -1;  // TAVOK.DAT is as it was

  // The buffers as the passes leave them: the last record written, and the last read.
  if (!Kept.empty()) {
    std::memcpy(&RemWriteBuf, &Kept.back(), RemRecSize);
    std::memcpy(&RemReadBuf, &Kept.back(), RemRecSize);
  }
  ReopenCounted();
  if (Sorted) {
    CloseRemFile();
    std::memcpy(&RemWriteBuf, &New[New.size() - 2], RemRecSize);
    std::memcpy(&RemReadBuf, &New[New.size() - 1], RemRecSize);
  }
  return NumRecs > 0 ? 1 : 0;
}

}  // namespace

int16_t CleanUpRemFile() { return CleanUp(false); }

int16_t CleanUpSortRemFile() { return CleanUp(true); }
