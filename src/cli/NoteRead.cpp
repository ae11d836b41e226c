// The readers of the installed notes: the whole file, or only the notes a listing keeps,
// read through one block.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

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
  const int Lock = WaitForCheck
                       ? plat::LockDataWithin(DatPath.c_str(), LockWaitMs, /*SweepStale=*/false)
                       : plat::LOCK_FAILED;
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
  // Room for every record the file holds, asked for once: only the pages the kept ones
  // fill are ever touched, and none is copied again as the list grows.
  if (std::fseek(In, 0, SEEK_END) == 0) {
    const long Size = std::ftell(In);
    if (Size > 0)
      Kept.reserve(Kept.size() +
                   static_cast<size_t>(std::min<int64_t>(Size, MaxRemFileBytes) / RemRecSize));
  }
  if (std::fseek(In, 0, SEEK_SET) != 0) return false;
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

// Up to Upto bytes of In from its start, a block at a time: Each is given the whole records
// of each block and, with the last (an empty one for an empty file), the bytes behind them.
// The number of bytes read, or -1 when In could not be read or Each said false.
template <class Fn>
int64_t PassOver(FILE* In, int64_t Upto, Fn&& Each) {
  if (std::fseek(In, 0, SEEK_SET) != 0) return -1;
  int64_t Total = 0;
  while (true) {
    const size_t Want =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(sizeof Block), Upto - Total));
    const size_t Got = Want == 0 ? 0 : std::fread(Block, 1, Want, In);
    if (std::ferror(In) != 0) return -1;
    Total += static_cast<int64_t>(Got);
    const size_t Whole = Got / RemRecSize;
    const bool Last = Got < Want || Total == Upto;
    const std::string Behind(reinterpret_cast<const char*>(Block) + Whole * RemRecSize,
                             Last ? Got - Whole * RemRecSize : 0);
    if (!Each(static_cast<const RemRecordInfo*>(Block), Whole, Last ? &Behind : nullptr)) return -1;
    if (Last) return Total;
  }
}

}  // namespace

bool PassOverNotesAsTheyStand(const Installation& Inst, const NotesHead& Head,
                              const NotesPart& Part) {
  const std::string DatPath = DatPathOf(Inst);
  FILE* In = plat::DosOpen(DatPath.c_str(), "rb");
  if (In != nullptr) std::setvbuf(In, nullptr, _IONBF, 0);
  size_t Recs = 0, Deleted = 0;
  std::string Fragment;
  const int64_t Read =
      In == nullptr ? -1
                    : PassOver(In, MaxRemFileBytes,
                               [&](const RemRecordInfo* R, size_t N, const std::string* Behind) {
                                 Recs += N;
                                 for (size_t I = 0; I < N; ++I)
                                   Deleted += RecIsDeleted(R[I]) ? 1 : 0;
                                 if (Behind != nullptr) Fragment = *Behind;
                                 return true;
                               });
  char One;
  const bool More = Read == MaxRemFileBytes && std::fread(&One, 1, 1, In) == 1;
  if (More) {
    Complain(OnlyFirstReadText(DatPath));
    Fragment.clear();
  }
  // The same records again, as many as the first pass found, so that the parts are what
  // the head counted (a note added in place meanwhile is not among them).
  bool PartFailed = false;
  bool Ok = Read >= 0;
  if (Ok) {
    Head(Recs, Deleted, !Fragment.empty());
    const int64_t Whole = static_cast<int64_t>(Recs) * RemRecSize;
    Ok = PassOver(In, Whole, [&](const RemRecordInfo* R, size_t N, const std::string* Last) {
           PartFailed = !Part(R, N, Last != nullptr ? Fragment : std::string());
           return !PartFailed;
         }) >= 0;
  }
  if (In != nullptr) std::fclose(In);
  if (!Ok && !PartFailed) Complain("cannot read the notes " + BothPaths(DatPath));
  return Ok;
}

bool ReadInstalledNotes(const Installation& Inst, std::vector<RemRecordInfo>& Recs) {
  std::string Fragment;
  return ReadNotes(Inst, true, Recs, Fragment);
}

bool ReadInstalledNotesByBlock(const Installation& Inst, const BlockFilter& Keep,
                               std::vector<RemRecordInfo>& Kept) {
  Kept.clear();
  const std::string DatPath = DatPathOf(Inst);
  const int Lock = plat::LockDataWithin(DatPath.c_str(), LockWaitMs, /*SweepStale=*/false);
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
