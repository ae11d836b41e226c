// Compaction: the deleted records leave the data file, and the file as it was stays behind
// as TAVOK.BAK, byte for byte. After an addition the quit also sorts, and then both are one
// pass: the file is read once, compacted and sorted where it lies in memory, and written
// once.
#include <cstring>
#include <string>

#include "datafile/DfIo.h"
#include "datafile/RemFileOps.h"
#include "datafile/RemRewrite.h"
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

int16_t CleanUp(bool AlsoSort) {
  MakeSidePath(SecPath, "BAK");
  // Every record the editor wrote was flushed as it was written; closing hands the file
  // over whole.
  CloseRemFile();
  DatImage Img;
  if (!ReadDatFile(Img)) return -1;
  const size_t NumRecs = Img.Recs();
  NoticeFile.NumRecs = NumRecs > INT32_MAX ? INT32_MAX : static_cast<int32_t>(NumRecs);
  // Even a file with nothing to drop is written anew: the backup is the former file
  // itself, and the data file must not go on as a second name of it.
  std::string FormerTmp;
  if (!NameFormerDatFile(Img, FormerTmp)) return -1;  // TAVOK.DAT is untouched
  // Every record read went through RemReadBuf; the last one stays there.
  if (NumRecs > 0) std::memcpy(&RemReadBuf, Img.Rec(NumRecs - 1), RemRecSize);

  // The live records move up over the deleted ones, in their order; a fragment behind the
  // last whole record is left out.
  size_t Kept = 0;
  for (size_t I = 0; I < NumRecs; ++I) {
    if (RecIsDeleted(*Img.Rec(I))) continue;
    if (Kept != I) std::memcpy(Img.Rec(Kept), Img.Rec(I), RemRecSize);
    ++Kept;
  }
  if (Kept > 0) {
    std::memcpy(&RemWriteBuf, Img.Rec(Kept - 1), RemRecSize);
    std::memcpy(&RemReadBuf, Img.Rec(Kept - 1), RemRecSize);
  }
  const bool Sorting = AlsoSort && Kept >= 2;
  if (Sorting) SortRecs(Img.Rec(0), static_cast<int32_t>(Kept));

  if (!ReplaceDatFile(Img.Bytes.get(), Kept * RemRecSize, FormerTmp))
    return -1;  // TAVOK.DAT is as it was
  if (Sorting) {
    // As the sort leaves them: the store closed, the last two places' records.
    NoticeFile.NumRecs = NoticeFile.NumActiveRecs = static_cast<int32_t>(Kept);
    std::memcpy(&RemWriteBuf, Img.Rec(Kept - 2), RemRecSize);
    std::memcpy(&RemReadBuf, Img.Rec(Kept - 1), RemRecSize);
  } else {
    ReopenCounted();
  }
  return NumRecs > 0 ? 1 : 0;
}

}  // namespace

int16_t CleanUpRemFile() { return CleanUp(false); }

int16_t CleanUpSortRemFile() { return CleanUp(true); }
