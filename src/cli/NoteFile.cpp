#include "cli/NoteFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "cli/Cli.h"
#include "cli/NoteBlock.h"
#include "cli/Subcommands.h"
#include "cli/WholeFiles.h"
#include "datafile/NoteText.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/DosReplace.h"
#include "platform/dos/StreamRanges.h"

namespace cli {

std::string DatPathOf(const Installation& Inst) { return std::string(Inst.ProgDir) + "TAVOK.DAT"; }

std::string BakPathOf(const Installation& Inst) { return std::string(Inst.ProgDir) + "TAVOK.BAK"; }

RemRecordInfo Block[BlockRecs];

// Sized from the file's length, so that a file of any size takes one read and no copy. A
// file that grows or shrinks while it is read is read as far as it then goes.
bool ReadRecords(FILE* In, std::vector<RemRecordInfo>& Recs, std::string& Fragment, bool& More) {
  Recs.clear();
  Fragment.clear();
  More = false;
  long Size = -1;
  if (std::fseek(In, 0, SEEK_END) == 0) Size = std::ftell(In);
  if (std::fseek(In, 0, SEEK_SET) != 0) return false;
  const int64_t Hint = std::min<int64_t>(Size < 0 ? 0 : Size, MaxRemFileBytes);
  Recs.resize(static_cast<size_t>(Hint / RemRecSize));
  const size_t Bulk = Recs.size() * RemRecSize;
  const size_t Got = Bulk == 0 ? 0 : std::fread(Recs.data(), 1, Bulk, In);
  if (Got < Bulk) {
    const size_t Whole = Got / RemRecSize;
    Fragment.assign(reinterpret_cast<const char*>(Recs.data()) + Whole * RemRecSize,
                    Got - Whole * RemRecSize);
    Recs.resize(Whole);
    return std::ferror(In) == 0;
  }
  // What stands behind: the fragment, or records the file gained since its length was read.
  int64_t Total = static_cast<int64_t>(Got);
  char Buf[RemRecSize * 64];
  size_t Part;
  while (Total < MaxRemFileBytes &&
         (Part = std::fread(Buf, 1,
                            static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(sizeof Buf),
                                                                  MaxRemFileBytes - Total)),
                            In)) > 0) {
    Total += static_cast<int64_t>(Part);
    Fragment.append(Buf, Part);
    size_t Used = 0;
    for (; Fragment.size() - Used >= RemRecSize; Used += RemRecSize) {
      Recs.emplace_back();
      std::memcpy(&Recs.back(), Fragment.data() + Used, RemRecSize);
    }
    Fragment.erase(0, Used);
  }
  More = Total == MaxRemFileBytes && std::fread(Buf, 1, 1, In) == 1;
  return std::ferror(In) == 0;
}

namespace {

// All of In from its start.
bool ReadWhole(FILE* In, std::string& Bytes) {
  Bytes.clear();
  if (std::fseek(In, 0, SEEK_SET) != 0) return false;
  char Buf[8192];
  size_t Got;
  while ((Got = std::fread(Buf, 1, sizeof Buf, In)) > 0) Bytes.append(Buf, Got);
  return std::ferror(In) == 0;
}

// Why Dat could not be begun for DatPath, said as every writer says it.
std::string DatRefusal(const plat::FileReplacement& Dat, const std::string& DatPath) {
  return (Dat.Refusal().empty() ? "cannot write " + BothPaths(DatPath)
                                : BothPaths(DatPath) + " " + Dat.Refusal()) +
         ". Nothing written";
}

// What Write puts into it as the whole content of the file New has begun; false when it is
// not in place.
bool PutWhole(plat::FileReplacement& New, const NotesWriter& Write) {
  return Write(New.Stream()) && New.Commit() && New.PutInPlace();
}

bool PutWhole(plat::FileReplacement& New, const std::string& Bytes) {
  return PutWhole(New, [&](FILE* Out) {
    return std::fwrite(Bytes.data(), 1, Bytes.size(), Out) == Bytes.size();
  });
}

// The former notes into TAVOK.BAK (when there were any), then the new ones into TAVOK.DAT,
// each in one step, where no second name of the former file can be had: both are begun
// before a byte is written, so that a data file this user may not write, as the editor may
// not, or a file whose owner a new one cannot be given, is refused with nothing written. A
// folder that could not be synced after a rename has been said by the platform; the run
// fails all the same.
int WriteNotesFilesCopying(const std::string& DatPath, const std::string& BakPath, bool HadNotes,
                           const std::string& Former, const NotesWriter& New) {
  plat::FileReplacement Bak, Dat;
  if (HadNotes && !Bak.Begin(BakPath.c_str())) {
    Complain((Bak.Refusal().empty() ? "cannot write the backup " + BothPaths(BakPath)
                                    : "the backup " + BothPaths(BakPath) + " " + Bak.Refusal()) +
             ". Nothing written");
    return ExitFailed;
  }
  if (!Dat.Begin(DatPath.c_str(), {.OnlyWritable = true})) {
    Complain(DatRefusal(Dat, DatPath));
    return ExitFailed;
  }
  if (HadNotes && !PutWhole(Bak, Former)) {
    if (Bak.InPlace())
      Complain(BothPaths(DatPath) + " is as it was: only the backup was written");
    else
      Complain("cannot write the backup " + BothPaths(BakPath) + ". Nothing written");
    return ExitFailed;
  }
  if (PutWhole(Dat, New)) return ExitOk;
  if (!Dat.InPlace())
    Complain("cannot write " + BothPaths(DatPath) + "; it is as it was" +
             (HadNotes ? " (and " + BakPath + " holds a copy of it)" : std::string()));
  return ExitFailed;
}

// The new notes into TAVOK.DAT in one step, the former file kept as TAVOK.BAK by a second
// name, as the editor's quit keeps it: the new file is begun first (so that what may not be
// written is refused with nothing written), the former one then gets a temporary second
// name, the new one is written once and put in place, and only then does the former one
// take the backup's name, so that TAVOK.BAK is never a second name of TAVOK.DAT; one sync of
// the folder makes the renames durable. Where no second name can be had (a FAT drive, a
// data file linked from another disk) the backup is a copy, as before.
int WriteNotesFiles(const std::string& DatPath, const std::string& BakPath, FILE* Former,
                    const NotesWriter& New) {
  const bool HadNotes = Former != nullptr;
  std::string FormerTmp;
  if (HadNotes && plat::DosLinkTemp(DatPath.c_str(), FormerTmp) != 0) {
    std::string Bytes;
    if (!ReadWhole(Former, Bytes)) {
      Complain("cannot read " + BothPaths(DatPath) + ". Nothing written");
      return ExitFailed;
    }
    return WriteNotesFilesCopying(DatPath, BakPath, HadNotes, Bytes, New);
  }
  plat::FileReplacement Dat;
  auto DropFormer = [&] {
    if (!FormerTmp.empty()) plat::DosRemove(FormerTmp.c_str());
  };
  if (!Dat.Begin(DatPath.c_str(), {.SyncFolder = false, .OnlyWritable = true})) {
    DropFormer();
    Complain(DatRefusal(Dat, DatPath));
    return ExitFailed;
  }
  if (!PutWhole(Dat, New)) {
    DropFormer();
    Complain("cannot write " + BothPaths(DatPath) + "; it is as it was");
    return ExitFailed;
  }
  if (HadNotes && plat::DosReplaceFile(FormerTmp.c_str(), BakPath.c_str(), false) != 0) {
    // The backup cannot take its name (a folder in its place, say): the former file goes
    // back in place of the new one, and the run fails with TAVOK.DAT as it was.
    const bool Back = plat::DosReplaceFile(FormerTmp.c_str(), DatPath.c_str()) == 0;
    DropFormer();
    plat::SyncFolderOf(DatPath.c_str());
    Complain("cannot write the backup " + BothPaths(BakPath) +
             (Back ? ". Nothing written" : "; the new notes are in place"));
    return ExitFailed;
  }
  return plat::SyncFolderOf(DatPath.c_str()) ? ExitOk : ExitFailed;
}

}  // namespace

namespace {

// ChangeInstalledNotes, the new file made by the writer that Change gives from the former
// file, open for reading at its start (nullptr: there is none), which it reads as it needs.
// A file past the bound is left as it is before Change is asked.
// Quiet: a lock not had, no data file, one that cannot be read or one past the bound is left
// to the caller (NotTried), nothing said.
using StreamedChange = std::function<NotesStep(FILE* Former, NotesWriter& Write)>;
int ChangeNotes(const Installation& Inst, const char* Verb, const StreamedChange& Change,
                bool& KeptBak, bool Quiet = false) {
  const std::string DatPath = DatPathOf(Inst);
  const std::string BakPath = BakPathOf(Inst);
  KeptBak = false;
  const int Lock = plat::LockDataWithin(DatPath.c_str(), LockWaitMs);
  if (Quiet && Lock < 0) return NotTried;
  if (Lock == plat::LOCK_BUSY) {
    Complain("the notes in " + DatPath +
             " are open in the reminder editor (or being "
             "checked); close the editor and " +
             Verb + " again. Nothing written");
    return ExitFailed;
  }
  if (Lock < 0) {
    Complain("cannot lock the notes in " + BothPaths(DatPath) + ". Nothing written");
    return ExitFailed;
  }
  int Rc = ExitOk;
  FILE* Former = nullptr;
  long Size = 0;
  if (DosFileExists(DatPath)) {
    Former = plat::DosOpen(DatPath.c_str(), "rb");
    if (Former != nullptr) std::setvbuf(Former, nullptr, _IONBF, 0);
    if (Former == nullptr || std::fseek(Former, 0, SEEK_END) != 0 ||
        (Size = std::ftell(Former)) < 0 || std::fseek(Former, 0, SEEK_SET) != 0) {
      if (!Quiet) Complain("cannot read " + BothPaths(DatPath) + ". Nothing written");
      Rc = Quiet ? NotTried : ExitFailed;
    }
  } else if (Quiet) {
    Rc = NotTried;
  }
  if (Quiet && Rc == ExitOk && Size > MaxRemFileBytes) Rc = NotTried;
  NotesWriter New;
  if (Rc != ExitOk) {
  } else if (Size > MaxRemFileBytes) {
    Complain(OverBoundText(DatPath) +
             "; it is left as it is, as the editor leaves it. "
             "Nothing written");
    Rc = ExitFailed;
  } else {
    switch (Change(Former, New)) {
      case NotesStep::Write:
        break;
      case NotesStep::Nothing:
        if (Former != nullptr) std::fclose(Former);
        plat::UnlockData(Lock);
        return ExitOk;
      case NotesStep::Refuse:
        Rc = ExitFailed;
        break;
    }
  }
  if (Rc == ExitOk) Rc = WriteNotesFiles(DatPath, BakPath, Former, New);
  KeptBak = Rc == ExitOk && Former != nullptr;
  if (Former != nullptr) std::fclose(Former);
  plat::UnlockData(Lock);
  return Rc;
}

// The records of the former file and the fragment behind them; false, said, when they
// cannot be read.
bool ReadFormer(const std::string& DatPath, FILE* Former, std::vector<RemRecordInfo>& Recs,
                std::string& Frag) {
  bool More = false;
  if (Former == nullptr || ReadRecords(Former, Recs, Frag, More)) return true;
  Complain("cannot read " + BothPaths(DatPath) + ". Nothing written");
  return false;
}

// Runs of neighbours of at least this many bytes on average (a note or two added, changed
// or taken out) are copied a run at a time, each sent on to the disk as it goes; shorter
// ones many to a write.
constexpr int64_t LongRuns = 64 << 10;

// The new file in Order (NewNotes'), the records of the former file copied by the host in
// runs of neighbours, those of Extra gathered through the block between them.
bool WriteMerged(FILE* Former, const std::vector<int32_t>& Order,
                 const std::vector<RemRecordInfo>& Extra, FILE* Out) {
  std::setvbuf(Out, nullptr, _IONBF, 0);
  std::vector<plat::FileRange> Runs;
  int64_t InRuns = 0;
  size_t InBlock = 0;
  auto PutRuns = [&] {
    bool Ok = true;
    if (InRuns >= LongRuns * static_cast<int64_t>(Runs.size())) {
      for (const plat::FileRange& Run : Runs)
        Ok = Ok && plat::CopyStreamRangeSendingOn(Former, Run.From, Run.Len, Out) == 0;
    } else {
      Ok = plat::CopyStreamRanges(Former, Runs.data(), Runs.size(), Out) == 0;
    }
    Runs.clear();
    InRuns = 0;
    return Ok;
  };
  auto PutBlock = [&] {
    const bool Ok = std::fwrite(Block, RemRecSize, InBlock, Out) == InBlock;
    InBlock = 0;
    return Ok;
  };
  for (const int32_t At : Order) {
    if (At >= 0) {
      if (InBlock > 0 && !PutBlock()) return false;
      const int64_t From = int64_t{At} * RemRecSize;
      if (!Runs.empty() && Runs.back().From + Runs.back().Len == From)
        Runs.back().Len += RemRecSize;
      else
        Runs.push_back({From, RemRecSize});
      InRuns += RemRecSize;
      continue;
    }
    if (!PutRuns()) return false;
    Block[InBlock++] = Extra[static_cast<size_t>(-1 - At)];
    if (InBlock == BlockRecs && !PutBlock()) return false;
  }
  return PutRuns() && PutBlock();
}

// The stream of the new file: the former file's records in New's order, copied by the host
// in runs, New's own records between them, then its fragment.
NotesWriter WriterOf(FILE* Former, const NewNotes& New) {
  return [Former, &New](FILE* Out) {
    return WriteMerged(Former, New.Order, New.Extra, Out) &&
           std::fwrite(New.Fragment.data(), 1, New.Fragment.size(), Out) == New.Fragment.size();
  };
}

}  // namespace

int ChangeInstalledNotes(const Installation& Inst, const char* Verb, const NotesChange& Change,
                         bool& KeptBak) {
  const std::string DatPath = DatPathOf(Inst);
  std::vector<RemRecordInfo> Recs;
  std::string Frag;
  NewNotes New;
  return ChangeNotes(
      Inst, Verb,
      [&](FILE* Former, NotesWriter& Write) {
        if (!ReadFormer(DatPath, Former, Recs, Frag)) return NotesStep::Refuse;
        const NotesStep Step = Change(Recs, Frag, New);
        Write = WriterOf(Former, New);
        return Step;
      },
      KeptBak);
}

int ChangePickedNotes(const Installation& Inst, const char* Verb, const NoteFilter& Keep,
                      const PickedChange& Change, bool& KeptBak, bool Quiet) {
  const std::string DatPath = DatPathOf(Inst);
  FormerPicks Picked;
  NewNotes New;
  return ChangeNotes(
      Inst, Verb,
      [&](FILE* Former, NotesWriter& Write) {
        if (Former != nullptr) {
          size_t Got = 0;
          do {
            Got = std::fread(Block, 1, sizeof Block, Former);
            const size_t Whole = Got / RemRecSize;
            for (size_t I = 0; I < Whole; ++I, ++Picked.Recs)
              if (Keep(Block[I])) {
                Picked.Kept.push_back(Block[I]);
                Picked.At.push_back(Picked.Recs);
              }
            if (Got < sizeof Block)
              Picked.Fragment.assign(reinterpret_cast<const char*>(Block) + Whole * RemRecSize,
                                     Got - Whole * RemRecSize);
          } while (Got == sizeof Block);
          if (std::ferror(Former)) {
            Complain("cannot read " + BothPaths(DatPath) + ". Nothing written");
            return NotesStep::Refuse;
          }
        }
        const NotesStep Step = Change(Picked, New);
        Write = WriterOf(Former, New);
        return Step;
      },
      KeptBak, Quiet);
}

int AddToInstalledNotes(const Installation& Inst, const char* Verb, const std::string& Source,
                        const std::vector<RemRecordInfo>& New, MergeCounts& Counts, bool& KeptBak) {
  Counts = MergeCounts{};
  const std::string DatPath = DatPathOf(Inst);
  std::vector<int32_t> Order;
  return ChangeNotes(
      Inst, Verb,
      [&](FILE* Former, NotesWriter& Write) {
        // One reading of the former file through the block: each record seen once.
        NoteMerger Merger(New);
        if (Former != nullptr) {
          int32_t At = 0;
          size_t Got = 0;
          do {
            Got = std::fread(Block, RemRecSize, BlockRecs, Former);
            for (size_t I = 0; I < Got; ++I) Merger.See(Block[I], At++);
          } while (Got == BlockRecs);
          if (std::ferror(Former)) {
            Complain("cannot read " + BothPaths(DatPath) + ". Nothing written");
            return NotesStep::Refuse;
          }
        }
        Counts = Merger.Finish(Order);
        if (Counts.Added == 0) return NotesStep::Nothing;
        if (Order.size() > MaxRecords) {
          Complain("the notes there and those of " + Source + " are " +
                   std::to_string(Order.size()) +
                   " notes together; a data file holds at "
                   "most 32767. Nothing written");
          return NotesStep::Refuse;
        }
        Write = [&, Former](FILE* Out) { return WriteMerged(Former, Order, New, Out); };
        return NotesStep::Write;
      },
      KeptBak);
}

}  // namespace cli
