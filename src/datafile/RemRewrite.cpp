// Reading the data file whole and putting a new one in its place, for the quit's passes.
//
// The order of the steps is what keeps every note: the new content is durable under a
// temporary name before anything is renamed; the former file gets a second, temporary
// name before the new one takes TAVOK.DAT, so it is never without a name; and it takes the
// backup's name only once TAVOK.DAT is the new file. So neither a failure nor a kill at any
// step leaves TAVOK.BAK as a second name of TAVOK.DAT (every change made in place would
// then change the backup too, and copying the backup back would empty both). One sync of
// the folder at the end makes the renames durable.
#include "datafile/RemRewrite.h"

#include <cstdio>

#include "datafile/DfIo.h"
#include "datafile/RemFileOps.h"
#include "datafile/RemStore.h"
#include "platform/DosFs.h"

bool ReadDatFile(std::string& Bytes) {
  Bytes.clear();
  FILE* Src = DfOpen(DatPath, "rb");
  if (!Src) return false;
  // The size looked up now sizes the buffer; the reading itself goes on to the file's end.
  size_t Guess = 0;
  if (plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL) == 0 && FileFndStruct.ff_fsize > 0)
    Guess = static_cast<size_t>(FileFndStruct.ff_fsize);
  constexpr size_t MinBlock = 64 * 1024;
  size_t Have = 0;
  Bytes.resize(Guess + 1 > MinBlock ? Guess + 1 : MinBlock);
  for (;;) {
    size_t Got = std::fread(&Bytes[Have], 1, Bytes.size() - Have, Src);
    Have += Got;
    if (Have < Bytes.size()) break;
    Bytes.resize(Bytes.size() * 2);
  }
  bool Ok = !std::ferror(Src);
  std::fclose(Src);
  Bytes.resize(Ok ? Have : 0);
  return Ok;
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

bool ReplaceDatFile(const char* New, size_t Len, const std::string* Former) {
  std::string NewTmp, FormerTmp;
  if (!WriteTemp(New, Len, NewTmp)) return false;
  if (Former != nullptr && !DfLinkTemp(DatPath, FormerTmp) &&
      !WriteTemp(Former->data(), Former->size(), FormerTmp)) {
    // Where links cannot be made (a FAT drive, a data file linked from another disk), the
    // backup is a copy of the bytes just read; without either nothing has changed.
    plat::DosRemove(NewTmp.c_str());
    return false;
  }
  if (!DfReplace(NewTmp, DatPath)) {
    plat::DosRemove(NewTmp.c_str());
    // Only the second name goes: the data file keeps its own.
    if (!FormerTmp.empty()) plat::DosRemove(FormerTmp.c_str());
    return false;
  }
  bool Ok = true;
  if (!FormerTmp.empty() && !DfRename(FormerTmp.c_str(), SecPath)) {
    // The backup cannot take its name (a folder in its place, say): the former file goes
    // back in place of the new one, so that the failure is told with TAVOK.DAT as it was.
    // Should even that fail, the new file stays, whole, and the former one goes.
    Ok = !DfReplace(FormerTmp, DatPath);
    if (Ok) plat::DosRemove(FormerTmp.c_str());
  }
  plat::SyncFolderOf(DatPath);
  return Ok;
}
