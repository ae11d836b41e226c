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
#include <cstring>
#include <memory>

#include "datafile/DfIo.h"
#include "datafile/RemFileOps.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "platform/DosFs.h"

namespace {

// The scan's buffer holds whole records, so that no record is ever split between two
// reads; the copy's buffers are whole disk blocks.
constexpr size_t ScanRecs = 1024;
constexpr size_t ScanBytes = ScanRecs * RemRecSize;
RemRecordInfo ScanBlock[ScanRecs];
constexpr size_t BlockBytes = 128 * 1024;
char WinBlock[BlockBytes];
char OutBlock[BlockBytes];

constexpr int64_t BigPiece = 64 * 1024;

// Pieces of the former file copied into the new one through two small buffers: the former
// file is read a window at a time where the pieces are, and the new one written a full
// buffer at a time. An order far from the file's (the first sort of a file never sorted)
// would read window after window for single records: once the windows read pass what a
// few passes over the file would take, the whole file is read into memory once instead.
struct Gather {
  FILE* Src = nullptr;
  FILE* Tmp = nullptr;
  const char* Win = WinBlock;
  int64_t WinFrom = 0;
  int64_t WinLen = 0;
  size_t OutLen = 0;
  int64_t ReadSoFar = 0;
  int64_t ReadLimit = 0;
  std::unique_ptr<char[]> Whole;
};

bool LoadWindow(Gather& G, int64_t At) {
  if (G.Whole) return false;  // the whole file is in memory already: At lies past its end
  if (G.ReadSoFar > G.ReadLimit) {
    // From here on every piece comes from memory.
    long Len = 0;
    if (std::fseek(G.Src, 0, SEEK_END) != 0 || (Len = std::ftell(G.Src)) < 0 ||
        std::fseek(G.Src, 0, SEEK_SET) != 0)
      return false;
    G.Whole = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(Len) + 1);
    G.Win = G.Whole.get();
    G.WinFrom = 0;
    G.WinLen = static_cast<int64_t>(std::fread(G.Whole.get(), 1, static_cast<size_t>(Len), G.Src));
    return G.WinLen == Len && At < G.WinLen;
  }
  if (std::fseek(G.Src, static_cast<long>(At), SEEK_SET) != 0) return false;
  G.WinLen = static_cast<int64_t>(std::fread(WinBlock, 1, BlockBytes, G.Src));
  G.WinFrom = At;
  G.ReadSoFar += G.WinLen;
  return G.WinLen > 0;
}

bool FlushOut(Gather& G) {
  bool Ok = G.OutLen == 0 || DfWrite(OutBlock, G.OutLen, G.Tmp, false);
  G.OutLen = 0;
  return Ok;
}

bool PutPiece(Gather& G, int64_t From, int64_t Len) {
  // A long piece goes from file to file by the host itself, past both buffers.
  if (Len >= BigPiece) return FlushOut(G) && DfCopy(G.Src, From, Len, G.Tmp);
  while (Len > 0) {
    if ((From < G.WinFrom || From >= G.WinFrom + G.WinLen) && !LoadWindow(G, From))
      return false;  // a read error, or the file ends before the piece does
    size_t N = static_cast<size_t>(std::min(Len, G.WinFrom + G.WinLen - From));
    N = std::min(N, BlockBytes - G.OutLen);
    std::memcpy(OutBlock + G.OutLen, G.Win + (From - G.WinFrom), N);
    G.OutLen += N;
    From += static_cast<int64_t>(N);
    Len -= static_cast<int64_t>(N);
    if (G.OutLen == BlockBytes && !FlushOut(G)) return false;
  }
  return true;
}

// The pieces in a fresh temporary file beside the data file, on the disk. The file is gone
// again when any of it fails.
bool WriteTemp(FILE* Src, const std::vector<DatPiece>& Pieces, int64_t SrcLen,
               std::string& TmpPath) {
  FILE* Tmp = DfCreateTemp(DatPath, TmpPath);
  if (!Tmp) return false;
  // The blocks are written as they stand, each in one write.
  std::setvbuf(Tmp, nullptr, _IONBF, 0);
  Gather G;
  G.Src = Src;
  G.Tmp = Tmp;
  G.ReadLimit = 3 * SrcLen + static_cast<int64_t>(BlockBytes);
  bool Ok = true;
  for (size_t P = 0; Ok && P < Pieces.size(); ++P)
    Ok = PutPiece(G, Pieces[P].From, Pieces[P].Len);
  Ok = Ok && FlushOut(G);
  Ok = DfCommit(Tmp) && Ok;
  Ok = std::fclose(Tmp) == 0 && Ok;
  if (!Ok) plat::DosRemove(TmpPath.c_str());
  return Ok;
}

// Takes the temporary name away; the file it names keeps any other name it has.
void DropTemp(std::string& TmpPath) {
  if (!TmpPath.empty()) plat::DosRemove(TmpPath.c_str());
  TmpPath.clear();
}

}  // namespace

bool ScanDatFile(FILE* Src, DatScan& Scan) {
  Scan = DatScan{};
  if (std::fseek(Src, 0, SEEK_SET) != 0) return false;
  // The size looked up now only sizes the lists; the reading goes on to the file's end.
  if (plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL) == 0) {
    Scan.Keys.reserve(static_cast<size_t>(FileFndStruct.ff_fsize / RemRecSize));
    Scan.Deleted.reserve(static_cast<size_t>(FileFndStruct.ff_fsize / RemRecSize));
  }
  size_t Got;
  while ((Got = std::fread(ScanBlock, 1, ScanBytes, Src)) > 0) {
    Scan.Len += static_cast<int64_t>(Got);
    for (size_t I = 0; I < Got / RemRecSize; ++I) {
      Scan.Keys.push_back(ConvDayMoToLong(ScanBlock[I].Date));
      Scan.Deleted.push_back(RecIsDeleted(ScanBlock[I]) ? 1 : 0);
    }
    if (Got < ScanBytes) break;
  }
  return !std::ferror(Src);
}

bool ReadRecAt(FILE* Src, int32_t I, RemRecordInfo& Rec) {
  return I >= 0 && std::fseek(Src, static_cast<long>(I) * RemRecSize, SEEK_SET) == 0 &&
         std::fread(&Rec, RemRecSize, 1, Src) == 1;
}

void AddRecPieces(const std::vector<int32_t>& At, std::vector<DatPiece>& Pieces) {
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
  return WriteTemp(Src, {{0, Len}}, Len, FormerTmp);
}

bool ReplaceDatFile(FILE* Src, int64_t SrcLen, const std::vector<DatPiece>& Pieces,
                    std::string& FormerTmp) {
  std::string NewTmp;
  if (!WriteTemp(Src, Pieces, SrcLen, NewTmp)) {
    DropTemp(FormerTmp);
    return false;
  }
  if (!DfReplace(NewTmp, DatPath)) {
    DropTemp(NewTmp);
    DropTemp(FormerTmp);
    return false;
  }
  bool Ok = true;
  if (!FormerTmp.empty()) {
    if (DfRename(FormerTmp.c_str(), SecPath)) {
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
  plat::SyncFolderOf(DatPath);
  return Ok;
}
