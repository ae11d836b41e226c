// The readers of the installed notes: the whole file, or only the notes a listing keeps,
// read through one block.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "cli/Cli.h"
#include "cli/NoteBlock.h"
#include "cli/NoteFile.h"
#include "cli/Subcommands.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/DosFs.h"

namespace cli {

namespace {

// The data file's records and fragment; false when it cannot be opened or read.
bool ReadDataFile(const std::string& DatPath, std::vector<RemRecordInfo>& Recs,
                  std::string& Fragment, bool& More) {
  FILE* In = plat::DosOpen(DatPath.c_str(), "rb");
  if (!In) return false;
  std::setvbuf(In, nullptr, _IONBF, 0);  // the reads go straight into Recs
  const bool Ok = ReadRecords(In, Recs, Fragment, More);
  std::fclose(In);
  return Ok;
}

// The records and the fragment of the data file as the programs read them: at most
// MaxRecords records, a larger file said. WaitForCheck: read under the lock, once a check
// has made its mark.
bool ReadNotes(const Installation& Inst, bool WaitForCheck, std::vector<RemRecordInfo>& Recs,
               std::string& Fragment) {
  const std::string DatPath = DatPathOf(Inst);
  const int Lock =
      WaitForCheck ? plat::LockDataWithin(DatPath.c_str(), LockWaitMs) : plat::LOCK_FAILED;
  bool More = false;
  const bool Read = ReadDataFile(DatPath, Recs, Fragment, More);
  plat::UnlockData(Lock);  // an id not held is ignored
  if (!Read) {
    Complain("cannot read the notes " + BothPaths(DatPath));
    return false;
  }
  if (More) {
    Complain(OnlyFirstReadText(DatPath));
    Fragment.clear();
  }
  return true;
}

// The whole records of In up to the bound that Keep marks, appended to Kept. More: the file
// holds bytes past the bound.
bool ReadKept(FILE* In, const BlockFilter& Keep, std::vector<RemRecordInfo>& Kept, bool& More) {
  More = false;
  std::setvbuf(In, nullptr, _IONBF, 0);
  int64_t Total = 0;
  size_t Got = 0;
  std::vector<uint8_t> Marks(BlockRecs);
  while (Total < MaxRemFileBytes) {
    const size_t Want = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(sizeof Block), MaxRemFileBytes - Total));
    Got = std::fread(Block, 1, Want, In);
    Total += static_cast<int64_t>(Got);
    const size_t Whole = Got / RemRecSize;
    Keep(Block, Whole, Marks);
    for (size_t I = 0; I < Whole; ++I)
      if (Marks[I] != 0) Kept.push_back(Block[I]);
    if (Got < Want) break;
  }
  char One;
  More = Total == MaxRemFileBytes && std::fread(&One, 1, 1, In) == 1;
  return std::ferror(In) == 0;
}

}  // namespace

bool ReadInstalledNotes(const Installation& Inst, std::vector<RemRecordInfo>& Recs) {
  std::string Fragment;
  return ReadNotes(Inst, true, Recs, Fragment);
}

bool ReadInstalledNotesByBlock(const Installation& Inst, const BlockFilter& Keep,
                               std::vector<RemRecordInfo>& Kept) {
  Kept.clear();
  const std::string DatPath = DatPathOf(Inst);
  const int Lock = plat::LockDataWithin(DatPath.c_str(), LockWaitMs);
  bool More = false, Read = false;
  if (FILE* In = plat::DosOpen(DatPath.c_str(), "rb")) {
    Read = ReadKept(In, Keep, Kept, More);
    std::fclose(In);
  }
  plat::UnlockData(Lock);  // an id not held is ignored
  if (!Read) {
    Complain("cannot read the notes " + BothPaths(DatPath));
    return false;
  }
  if (More) Complain(OnlyFirstReadText(DatPath));
  return true;
}

bool ReadNotesAsTheyStand(const Installation& Inst, std::vector<RemRecordInfo>& Recs,
                          std::string& Fragment) {
  return ReadNotes(Inst, false, Recs, Fragment);
}

}  // namespace cli
