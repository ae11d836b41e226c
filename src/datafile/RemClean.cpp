// Compaction: the deleted records leave the data file, and the file as it was stays behind
// as TAVOK.BAK. Neither file is ever rewritten in place: each new content is written to
// TAVOK.TMP beside it, made durable, and renamed into place, so TAVOK.DAT always exists
// whole with its old or its new content.
#include <cstring>

#include "datafile/DfIo.h"
#include "datafile/RemFileOps.h"
#include "datafile/RemStore.h"

char SecPath[30];

// Puts a finished temporary file in place of Dest.
static bool CommitAndRename(FILE* Tmp, const char* TmpPath, const char* Dest) {
  bool Ok = DfCommit(Tmp);
  Ok = std::fclose(Tmp) == 0 && Ok;
  if (!Ok || !DfRename(TmpPath, Dest)) return false;
  plat::SyncFolderOf(Dest);
  return true;
}

// What the backup copy saw of the file.
struct CopySeen {
  int64_t Bytes = 0;
  int32_t Deleted = 0;  // among the whole records
  RemRecordInfo Last;   // the last whole record
};

// TAVOK.BAK becomes a byte-for-byte copy of the data file, fragment and all.
static bool BackUpDatFile(const char* TmpPath, CopySeen& Seen) {
  FILE* Src = DfOpen(DatPath, "rb");
  if (!Src) return false;
  FILE* Tmp = DfOpen(TmpPath, "wb");
  if (!Tmp) {
    std::fclose(Src);
    return false;
  }
  // Whole records to a chunk, so that the records can be looked at on the way.
  static RemRecordInfo Chunk[570];
  bool Ok = true;
  size_t Got;
  while (Ok && (Got = std::fread(Chunk, 1, sizeof Chunk, Src)) > 0) {
    Ok = DfWrite(Chunk, Got, Tmp, false);
    size_t Whole = Got / RemRecSize;
    for (size_t I = 0; I < Whole; ++I)
      if (RecIsDeleted(Chunk[I])) ++Seen.Deleted;
    if (Whole > 0) std::memcpy(&Seen.Last, &Chunk[Whole - 1], RemRecSize);
    Seen.Bytes += static_cast<int64_t>(Got);
  }
  Ok = Ok && !std::ferror(Src);
  std::fclose(Src);
  if (!Ok) {
    std::fclose(Tmp);
    return false;
  }
  return CommitAndRename(Tmp, TmpPath, SecPath);
}

// The live records of the backup, in their order, become the new data file. Any short read
// or failed write abandons the new content.
static bool WriteCompacted(const char* TmpPath, int32_t NumRecs) {
  FILE* Bak = DfOpen(SecPath, "rb");
  if (!Bak) return false;
  FILE* Tmp = DfOpen(TmpPath, "wb");
  if (!Tmp) {
    std::fclose(Bak);
    return false;
  }
  bool Ok = true;
  for (int32_t Cnt = 0; Ok && Cnt < NumRecs; ++Cnt) {
    if (std::fread(&RemReadBuf, RemRecSize, 1, Bak) != 1) {
      Ok = false;
    } else if (!RecIsDeleted(RemReadBuf)) {
      std::memcpy(&RemWriteBuf, &RemReadBuf, RemRecSize);
      Ok = DfWrite(&RemWriteBuf, RemRecSize, Tmp, false);
    }
  }
  std::fclose(Bak);
  if (!Ok) {
    std::fclose(Tmp);
    return false;
  }
  return CommitAndRename(Tmp, TmpPath, DatPath);
}

int16_t CleanUpRemFile() {
  UpDateNumRemRecs();
  MakeSidePath(SecPath, "BAK");
  char TmpPath[30];
  MakeSidePath(TmpPath, "TMP");
  CloseRemFile();
  int32_t NumRecs = NoticeFile.NumRecs;

  // The older backup is replaced by the rename; until then it stays as it was.
  plat::DosRemove(TmpPath);  // a leftover of an interrupted run
  CopySeen Seen;
  bool Ok = BackUpDatFile(TmpPath, Seen);
  // With nothing deleted and no fragment the compacted file would be this one again, byte
  // for byte: the rewrite is left out, and the buffers get what it would have left.
  bool Same = Seen.Deleted == 0 && Seen.Bytes == static_cast<int64_t>(NumRecs) * RemRecSize;
  if (Ok && Same) {
    if (NumRecs > 0) std::memcpy(&RemReadBuf, &Seen.Last, RemRecSize);
    if (NumRecs > 0) std::memcpy(&RemWriteBuf, &Seen.Last, RemRecSize);
  } else if (Ok) {
    Ok = WriteCompacted(TmpPath, NumRecs);
  }
  if (!Ok) {
    plat::DosRemove(TmpPath);
    return -1;  // TAVOK.DAT is untouched
  }

  UpDateNumRemRecs();
  return NumRecs > 0 ? 1 : 0;
}
