// Reading the data file whole and putting a new one in its place, for the quit's passes.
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
#include <cstdio>

#include "datafile/DfIo.h"
#include "datafile/RemFileOps.h"
#include "datafile/RemStore.h"
#include "platform/DosFs.h"

bool ReadDatFile(DatImage& Img) {
  Img.Bytes.reset();
  Img.Len = 0;
  FILE* Src = DfOpen(DatPath, "rb");
  if (!Src) return false;
  // The size looked up now sizes the buffer; the reading itself goes on to the file's end,
  // in one read where the guess was right.
  size_t Cap = 64 * 1024;
  if (plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL) == 0 &&
      static_cast<size_t>(FileFndStruct.ff_fsize) >= Cap)
    Cap = static_cast<size_t>(FileFndStruct.ff_fsize) + 1;
  auto Buf = std::make_unique_for_overwrite<char[]>(Cap);
  size_t Have = 0;
  for (;;) {
    Have += std::fread(&Buf[Have], 1, Cap - Have, Src);
    if (Have < Cap) break;
    auto Bigger = std::make_unique_for_overwrite<char[]>(Cap * 2);
    std::copy(&Buf[0], &Buf[0] + Have, &Bigger[0]);
    Buf = std::move(Bigger);
    Cap *= 2;
  }
  bool Ok = !std::ferror(Src);
  std::fclose(Src);
  if (!Ok) return false;
  Img.Bytes = std::move(Buf);
  Img.Len = Have;
  return true;
}

// Len bytes in a fresh temporary file beside the data file, on the disk. The file is gone
// again when any of it fails.
static bool WriteTemp(const char* Bytes, size_t Len, std::string& TmpPath) {
  FILE* Tmp = DfCreateTemp(DatPath, TmpPath);
  if (!Tmp) return false;
  bool Ok = DfWrite(Bytes, Len, Tmp, false);
  Ok = DfCommit(Tmp) && Ok;
  Ok = std::fclose(Tmp) == 0 && Ok;
  if (!Ok) plat::DosRemove(TmpPath.c_str());
  return Ok;
}

bool NameFormerDatFile(const DatImage& Former, std::string& FormerTmp) {
  if (DfLinkTemp(DatPath, FormerTmp)) return true;
  return WriteTemp(Former.Bytes.get(), Former.Len, FormerTmp);
}

// Takes the temporary name away; the file it names keeps any other name it has.
static void DropTemp(std::string& TmpPath) {
  if (!TmpPath.empty()) plat::DosRemove(TmpPath.c_str());
  TmpPath.clear();
}

bool ReplaceDatFile(const char* New, size_t Len, std::string& FormerTmp) {
  std::string NewTmp;
  if (!WriteTemp(New, Len, NewTmp)) {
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
