// The calendar sync's memory of its last run, and the merge of the notes with the vdir
// against it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datafile/RemRecord.h"

namespace calendar {

// What a note and its event were when they were last in step.
struct SyncedItem {
  std::string Id;      // the note's ID field
  std::string Fields;  // the note's date, text, notice and yearly flag (NoteFields)
  std::string File;    // the item's name in the vdir
  std::string Hash;    // of the item's bytes (ItemHash)
};

struct SyncState {
  std::map<std::string, SyncedItem> Items;  // by UID
  int64_t LastRun = 0;                      // the host clock at the end of the last sync
  std::string LastSaid;                     // its summary line
  size_t Untouched = 0;                     // vdir items a note cannot hold, at the last run
};

std::string StatePath();
bool LoadState(SyncState& State);  // false when there is a file that cannot be read
bool SaveState(const SyncState& State);

std::string NoteFields(const RemRecordInfo& Rec);
std::string ItemHash(const std::string& Bytes);

struct MergeSaid {
  size_t Sent = 0, Received = 0, Changed = 0, Removed = 0;
  std::vector<std::string> BothChanged;  // the notes changed on both sides, named
  std::vector<std::string> Skipped;      // vdir files that are no calendar, named
  std::string Failed;                    // a vdir file that could not be written, said
  std::string Line() const;              // "Sent 2 notes, received 1, changed 1, removed 1"
};

// The notes of Recs (the data file's records) and the vdir brought into step against
// State: the vdir's files written there and then, Recs changed in place, State made what
// both now are.
void MergeNotes(std::vector<RemRecordInfo>& Recs, SyncState& State, MergeSaid& Said);

}  // namespace calendar
