// The installed notes for the daily commands: read for a listing, and changed in one step
// under the data file's lock, the former file kept as TAVOK.BAK. Every writer here is
// all or nothing: a refusal or a failure says why and leaves TAVOK.DAT as it was.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/Installation.h"
#include "datafile/NoteMerge.h"
#include "datafile/RemRecord.h"

namespace cli {

constexpr size_t MaxRecords = MaxRemRecs;  // the record loops count in 16 bits

std::string DatPathOf(const Installation& Inst);  // "D:\TAVO\TAVOK.DAT"
std::string BakPathOf(const Installation& Inst);

// The records of TAVOK.DAT, read while no other run writes them (a check's mark is waited
// for). An editor open elsewhere keeps the lock for its whole session; it saves every note
// as it is entered, so its notes are read as they stand then. At most MaxRecords of them
// are read; a larger file is said once on standard error. False, said, when the file
// cannot be read.
bool ReadInstalledNotes(const Installation& Inst, std::vector<RemRecordInfo>& Recs);
// The same records, only those that Keep takes (in file order), read through a small block
// so that a listing of a few notes out of many copies only those.
using NoteFilter = std::function<bool(const RemRecordInfo&)>;
// The same with the filter given a block of records at a time, to mark in Marks (1: kept)
// those it keeps: a filter that looks for bytes can look through the whole block at once.
using BlockFilter =
    std::function<void(const RemRecordInfo* Recs, size_t Count, std::vector<uint8_t>& Marks)>;
bool ReadInstalledNotesByBlock(const Installation& Inst, const BlockFilter& Keep,
                               std::vector<RemRecordInfo>& Kept);
// Keep is any callable taking a record (a NoteFilter or a lambda): it is called in the loop
// over each block, not through a function object for every note.
template <class Filter>
bool ReadInstalledNotes(const Installation& Inst, const Filter& Keep,
                        std::vector<RemRecordInfo>& Kept) {
  return ReadInstalledNotesByBlock(
      Inst,
      [&Keep](const RemRecordInfo* Recs, size_t Count, std::vector<uint8_t>& Marks) {
        for (size_t I = 0; I < Count; ++I) Marks[I] = Keep(Recs[I]) ? 1 : 0;
      },
      Kept);
}
// The same records and the fragment behind them, read as they stand without waiting for
// the lock (export).
bool ReadNotesAsTheyStand(const Installation& Inst, std::vector<RemRecordInfo>& Recs,
                          std::string& Fragment);
// The same, through the block and nothing kept: Head is told how many records there are,
// how many of them are deleted and whether a fragment follows; then Part is given them a
// block at a time, with the fragment (empty for none) as the last block's. The records are
// read twice, the same bytes both times, so that nothing need be held while the head is
// made. False, said, when the file cannot be read, or when Part said false (said by it).
using NotesHead = std::function<void(size_t Recs, size_t Deleted, bool Fragment)>;
using NotesPart =
    std::function<bool(const RemRecordInfo* Recs, size_t Count, const std::string& Fragment)>;
bool PassOverNotesAsTheyStand(const Installation& Inst, const NotesHead& Head,
                              const NotesPart& Part);

// A change of the whole notes file: given the records and fragment there now (none when
// there is no file yet), the new file in New and Write; Nothing to leave the file as it is;
// Refuse after saying why.
enum class NotesStep { Write, Nothing, Refuse };
// The new file's content put into the stream of its temporary file; false when it could not.
using NotesWriter = std::function<bool(FILE* Out)>;
// The new file: its records in Order, each a place in the former file (0 on) or -1 - I for
// Extra[I], then Fragment. The former file's records are copied by the host, runs of
// neighbours at a time, never through the program.
struct NewNotes {
  std::vector<int32_t> Order;
  std::vector<RemRecordInfo> Extra;
  std::string Fragment;
};
using NotesChange = std::function<NotesStep(const std::vector<RemRecordInfo>& Former,
                                            const std::string& FormerFragment, NewNotes& New)>;
// Runs Change under the lock and puts its file in place, written once and synced once, the
// former one kept as TAVOK.BAK by a second name (a copy where the disk gives none). A file of more
// than MaxRecords records is left as it is (a file made of the records read would lose the rest),
// and said. So is, before anything is written, a data file this user may not write (its mode, an
// immutable flag, a read-only disk: what stops the editor too) or whose owner, or its backup's, a
// new file cannot be given. A folder that cannot be synced after a rename fails the run, the new
// file in place. Verb names the command in the message for notes open in the editor ("import").
// ExitOk (KeptBak tells whether there was a former file to keep) or ExitFailed, said.
int ChangeInstalledNotes(const Installation& Inst, const char* Verb, const NotesChange& Change,
                         bool& KeptBak);

// The notes of the former file that a change of a few of them needs: those Keep takes, in
// file order, with their places there (0 on); how many records the file holds; and the
// fragment behind them.
struct FormerPicks {
  std::vector<RemRecordInfo> Kept;
  std::vector<int32_t> At;
  int32_t Recs = 0;
  std::string Fragment;
};
using PickedChange = std::function<NotesStep(const FormerPicks& Former, NewNotes& New)>;
// ChangeInstalledNotes for a change of the notes Keep takes: the former file is read through
// a small block and only those notes are copied out of it. Quiet: where the change would
// not come to Change (the lock not had, a check's mark waited for as ever; no data file;
// one that cannot be read or that holds more than MaxRecords records), nothing is said or
// written and the result is NotTried, for a caller that then goes another way.
constexpr int NotTried = -1;
int ChangePickedNotes(const Installation& Inst, const char* Verb, const NoteFilter& Keep,
                      const PickedChange& Change, bool& KeptBak, bool Quiet = false);

// The notes of New added to the installed notes, as MergeNotes adds them, all in one
// step under the lock: the file then stands as the editor's quit after an addition leaves
// it, and the former one is TAVOK.BAK. Nothing is written when every note was there
// already (Counts.Added 0), nor when the sum would pass MaxRecords (ExitFailed, said).
// Source names where the notes come from, for that message. The import of a text list,
// `add` and any other reader of notes share this.
int AddToInstalledNotes(const Installation& Inst, const char* Verb, const std::string& Source,
                        const std::vector<RemRecordInfo>& New, MergeCounts& Counts, bool& KeptBak);

}  // namespace cli
