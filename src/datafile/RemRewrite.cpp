// Reading the data file for the quit's passes and putting a new one in its place.
//
// The order of the steps is what keeps every note: the former file gets a second,
// temporary name first, so it is never without a name; the new content is durable under a
// temporary name before anything is renamed; and the former file takes the backup's name
// only once TAVOK.DAT is the new file. So neither a failure nor a kill at any step leaves
// TAVOK.BAK as a second name of TAVOK.DAT (every change made in place would then change
// the backup too, and copying the backup back would empty both). One sync of the folder
// at the end makes the renames durable.
#include "datafile/RemRewrite.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "datafile/DfIo.h"
#include "datafile/RemSort.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "platform/dos/DosFs.h"

namespace {

// The scan's buffer holds whole records, so that no record is ever split between two reads.
constexpr size_t ScanRecs = 1024;
constexpr size_t ScanBytes = ScanRecs * RemRecSize;
RemRecordInfo ScanBlock[ScanRecs];

// The pieces as the new content of Target, committed to the disk in New: they go from the
// former file to the new one in large writes by the host, never read into the program a
// second time. Nothing is left of New when any of it fails.
bool WritePieces(FILE* Src, const std::vector<DatPiece>& Pieces, const char* Target,
                 plat::FileReplacement& New) {
  if (DfBeginReplace(New, Target) &&
      DfCopyRanges(Src, Pieces.data(), Pieces.size(), New.Stream()) && DfCommit(New))
    return true;
  New.Abandon();
  return false;
}

// Takes the temporary name away; the file it names keeps any other name it has.
void DropTemp(std::string& TmpPath) {
  if (!TmpPath.empty()) plat::DosRemove(TmpPath.c_str());
  TmpPath.clear();
}

// The new file as the records leave the sort goes out in writes of whole pages, each
// beginning at a page of the new file, so that none touches a page that an earlier write
// began and that may be on its way to the disk already. The block holds the tail not yet
// written (less than a page) at its front, then the records read next.
constexpr size_t PageBytes = 4096;
constexpr size_t StreamRecs = 8192;
char StreamBlock[PageBytes + StreamRecs * RemRecSize];

bool PutPages(const char* Buf, size_t Len, FILE* Tmp) {
  if (!DfWrite(Buf, Len, Tmp, false)) return false;
  plat::StartStreamWriteBack(Tmp);
  return true;
}

// The former file's records 0 .. Recs-2 read in turn and written to Tmp as they leave the
// sort, Carried (the added note at first) passed along, the deleted ones left out. False
// with Res NotThisCase when a live key is below the one before it.
bool StreamOneAdded(FILE* Src, int32_t Recs, RemRecordInfo& Carried, FILE* Tmp,
                    OneAddedResult& Res) {
  int32_t CarriedKey = ConvDayMoToLong(Carried.Date);
  int32_t PrevKey = INT32_MIN;
  int32_t Left = Recs - 1;
  size_t Pending = 0;  // bytes at the front of the block not yet written
  if (std::fseek(Src, 0, SEEK_SET) != 0) return false;
  while (Left > 0) {
    const size_t Want = std::min<size_t>(StreamRecs, static_cast<size_t>(Left));
    char* const In = StreamBlock + Pending;
    if (std::fread(In, RemRecSize, Want, Src) != Want) return false;
    Left -= static_cast<int32_t>(Want);
    char* Out = In;  // the records kept close up behind the tail, in place
    for (size_t I = 0; I < Want; ++I) {
      RemRecordInfo& Rec = *reinterpret_cast<RemRecordInfo*>(In + I * RemRecSize);
      if (RecIsDeleted(Rec)) continue;
      const int32_t Key = ConvDayMoToLong(Rec.Date);
      if (Key < PrevKey) {
        Res.Outcome = OneAddedResult::NotThisCase;
        return false;
      }
      PrevKey = Key;
      if (CarriedKey < Key) {
        // The carried record takes this place, and this one is carried on.
        std::swap(Carried, Rec);
        CarriedKey = Key;
      }
      if (Out != In + I * RemRecSize) std::memcpy(Out, &Rec, RemRecSize);
      Out += RemRecSize;
      ++Res.Kept;
    }
    if (Out != In) std::memcpy(&Res.Last[1], Out - RemRecSize, RemRecSize);
    Pending = static_cast<size_t>(Out - StreamBlock);
    const size_t Pages = Pending / PageBytes * PageBytes;
    if (Pages > 0 && !PutPages(StreamBlock, Pages, Tmp)) return false;
    std::memmove(StreamBlock, StreamBlock + Pages, Pending - Pages);
    Pending -= Pages;
  }
  Res.Last[0] = Res.Last[1];
  Res.Last[1] = Carried;
  ++Res.Kept;
  std::memcpy(StreamBlock + Pending, &Carried, RemRecSize);
  return DfWrite(StreamBlock, Pending + RemRecSize, Tmp, false);
}

// A file in no order (right after an import, say) shows it in its first records nearly
// always: looked at before any file is made for the one pass, which would then be undone.
bool StartsInOrder(FILE* Src, int32_t Recs) {
  constexpr int32_t Look = 256;
  const size_t Want = static_cast<size_t>(std::min(Recs, Look));
  if (std::fseek(Src, 0, SEEK_SET) != 0 || std::fread(ScanBlock, RemRecSize, Want, Src) != Want)
    return true;  // the pass itself meets what cannot be read
  int32_t PrevKey = INT32_MIN;
  for (size_t I = 0; I < Want; ++I) {
    if (RecIsDeleted(ScanBlock[I])) continue;
    const int32_t Key = ConvDayMoToLong(ScanBlock[I].Date);
    if (Key < PrevKey) return false;
    PrevKey = Key;
  }
  return true;
}

// The committed New in the place of the data file, and then a FormerTmp (if any) as
// TAVOK.BAK. False when TAVOK.DAT is still the former file, or is the new one but its
// folder could not be synced (said); both temporary names are gone either way.
bool PutInPlace(plat::FileReplacement& New, std::string& FormerTmp) {
  if (!DfPutInPlace(New)) {
    DropTemp(FormerTmp);
    return false;
  }
  bool Ok = true;
  if (!FormerTmp.empty()) {
    // Into TAVOK.BAK as into every file of a fixed name: a link there stays, and the file
    // it leads to is replaced. The backup is the former file, its mode and all.
    if (DfReplace(FormerTmp, SecPath, false)) {
      FormerTmp.clear();
    } else if (DfReplace(FormerTmp, DatPath)) {
      // The backup cannot take its name (a folder in its place, say): the former file has
      // gone back in place of the new one, so the failure is told with TAVOK.DAT as it was.
      FormerTmp.clear();
      Ok = false;
    }
    // Should even that fail, the new file stays, whole, and the former one goes.
    DropTemp(FormerTmp);
  }
  // Renamed but not durable is no success: the former file may come back after a power
  // cut, and the quit says that the notes could not be put in order.
  return DfSyncFolder(DatPath) && Ok;
}

// The keys and marks of the mapped records, each record looked at in place.
struct KeysOut {
  int32_t* Keys;
  uint8_t* Deleted;
};
void LookAtRecords(const char* Bytes, size_t Len, void* Ctx) {
  const KeysOut& Out = *static_cast<const KeysOut*>(Ctx);
  const size_t Recs = Len / RemRecSize;
  for (size_t I = 0; I < Recs; ++I) {
    const RemRecordInfo& Rec = *reinterpret_cast<const RemRecordInfo*>(Bytes + I * RemRecSize);
    Out.Keys[I] = ConvDayMoToLong(Rec.Date);
    Out.Deleted[I] = RecIsDeleted(Rec) ? 1 : 0;
  }
}

bool ScanMapped(DatScan& Scan) {
  Scan.Len = std::min<int64_t>(Scan.Map.Size(), MaxRemFileBytes);
  Scan.Over = Scan.Map.Size() > MaxRemFileBytes;
  const size_t Recs =
      static_cast<size_t>(std::min<int64_t>(Scan.Len / RemRecSize, int64_t{MaxRemRecs}));
  Scan.Keys.resize(Recs);
  Scan.Deleted.resize(Recs);
  KeysOut Out{Scan.Keys.data(), Scan.Deleted.data()};
  return Scan.Map.Look(0, static_cast<int64_t>(Recs * RemRecSize), LookAtRecords, &Out);
}

}  // namespace

bool ScanDatFile(FILE* Src, DatScan& Scan) {
  Scan.Len = 0;
  Scan.Over = false;
  Scan.Keys.clear();
  Scan.Deleted.clear();
  if (std::fseek(Src, 0, SEEK_SET) != 0) return false;
  // The size looked up now only sizes the lists; the reading goes on to the file's end.
  const bool Found = plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL) == 0;
  if (Scan.Map.Map(Src)) return ScanMapped(Scan);
  if (Found) {
    const size_t Recs =
        static_cast<size_t>(std::min<int32_t>(FileFndStruct.ff_fsize / RemRecSize, MaxRemRecs));
    Scan.Keys.reserve(Recs);
    Scan.Deleted.reserve(Recs);
  }
  // Whole records up to the bound, then what stands behind the last of them, if it is less
  // than a record.
  size_t Got;
  while (Scan.Len < MaxRemFileBytes) {
    const size_t Want = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(ScanBytes), MaxRemFileBytes - Scan.Len));
    Got = std::fread(ScanBlock, 1, Want, Src);
    if (Got == 0) break;
    const size_t Whole =
        std::min<size_t>(Got / RemRecSize, static_cast<size_t>(MaxRemRecs) - Scan.Keys.size());
    Scan.Len += static_cast<int64_t>(Got);
    for (size_t I = 0; I < Whole; ++I) {
      Scan.Keys.push_back(ConvDayMoToLong(ScanBlock[I].Date));
      Scan.Deleted.push_back(RecIsDeleted(ScanBlock[I]) ? 1 : 0);
    }
    if (Got < Want) break;
  }
  if (std::ferror(Src)) return false;
  if (Scan.Len >= MaxRemFileBytes) {
    char One;
    Scan.Over = std::fread(&One, 1, 1, Src) == 1;
    if (std::ferror(Src)) return false;
  }
  return true;
}

bool DatFileOverBound(FILE* Src) {
  if (std::fseek(Src, 0, SEEK_END) != 0) return false;
  const long Len = std::ftell(Src);
  return Len >= 0 && Len / RemRecSize > MaxRemRecs;
}

bool ReadRecAt(FILE* Src, int32_t I, RemRecordInfo& Rec) {
  return I >= 0 && std::fseek(Src, static_cast<long>(I) * RemRecSize, SEEK_SET) == 0 &&
         std::fread(&Rec, RemRecSize, 1, Src) == 1;
}

void AddRecPieces(const std::vector<int32_t>& At, std::vector<DatPiece>& Pieces) {
  // As many pieces as records at most: one block for them, not one for each doubling.
  Pieces.reserve(Pieces.size() + At.size() + 1);
  for (size_t P = 0; P < At.size(); ++P) {
    const int64_t From = static_cast<int64_t>(At[P]) * RemRecSize;
    if (!Pieces.empty() && Pieces.back().From + Pieces.back().Len == From)
      Pieces.back().Len += RemRecSize;
    else
      Pieces.push_back({From, RemRecSize});
  }
}

bool NameFormerDatFile(FILE* Src, int64_t Len, std::string& FormerTmp) {
  if (DfLinkTemp(DatPath, FormerTmp)) return true;
  // A copy, made where the backup is, whose name it is to take.
  plat::FileReplacement Copy;
  if (!WritePieces(Src, {{0, Len}}, SecPath, Copy)) return false;
  FormerTmp = Copy.Release();
  return true;
}

bool ReplaceDatFile(FILE* Src, const std::vector<DatPiece>& Pieces, std::string& FormerTmp) {
  plat::FileReplacement New;
  if (!WritePieces(Src, Pieces, DatPath, New)) {
    DropTemp(FormerTmp);
    return false;
  }
  return PutInPlace(New, FormerTmp);
}

bool ReplaceDatFile(FILE* Src, DatScan& Scan, const std::vector<int32_t>& At, int64_t TailFrom,
                    std::string& FormerTmp) {
  const DatPiece Tail{TailFrom, std::max<int64_t>(Scan.Len - TailFrom, 0)};
  if (!Scan.Map.Mapped()) {
    std::vector<DatPiece> Pieces;
    AddRecPieces(At, Pieces);
    if (Tail.Len > 0) Pieces.push_back(Tail);
    return ReplaceDatFile(Src, Pieces, FormerTmp);
  }
  plat::FileReplacement New;
  bool Ok = DfBeginReplace(New, DatPath) &&
            DfCopyRecords(Scan.Map, At.data(), At.size(), Tail, New.Stream());
  // Letting the mapping go takes a while, which the sync would spend waiting on the disk.
  Scan.Map.Unmap();
  if (!Ok || !DfCommit(New)) {
    New.Abandon();
    DropTemp(FormerTmp);
    return false;
  }
  return PutInPlace(New, FormerTmp);
}

OneAddedResult ReplaceOneAddedDatFile(FILE* Src) {
  OneAddedResult Res;
  long Len = 0;
  if (std::fseek(Src, 0, SEEK_END) != 0 || (Len = std::ftell(Src)) < 0) {
    Res.Outcome = OneAddedResult::Failed;
    return Res;
  }
  Res.Recs = static_cast<int32_t>(Len / static_cast<long>(RemRecSize));
  // The added note, read first: it is carried through the whole file.
  RemRecordInfo Carried;
  if (Res.Recs < 2 || !ReadRecAt(Src, Res.Recs - 1, Carried)) return Res;
  RemReadBuf = Carried;
  if (RecIsDeleted(Carried)) return Res;
  if (!StartsInOrder(Src, Res.Recs - 1)) return Res;

  std::string FormerTmp;
  if (!NameFormerDatFile(Src, Len, FormerTmp)) {
    Res.Outcome = OneAddedResult::Failed;
    return Res;
  }
  Res.Outcome = OneAddedResult::Failed;
  plat::FileReplacement New;
  bool Ok = DfBeginReplace(New, DatPath);
  if (Ok) {
    // Each block goes out in one write of its own.
    std::setvbuf(New.Stream(), nullptr, _IONBF, 0);
    Ok = StreamOneAdded(Src, Res.Recs, Carried, New.Stream(), Res) && DfCommit(New);
  }
  if (!Ok) {
    New.Abandon();
    DropTemp(FormerTmp);
    return Res;
  }
  Res.Outcome = PutInPlace(New, FormerTmp) ? OneAddedResult::Done : OneAddedResult::Failed;
  return Res;
}
