// The notes a TEXT picks, as search finds them (the text anywhere in a note's event, in any
// case), narrowed by a DATE: for search, remove and change.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/Installation.h"
#include "cli/NoteLines.h"
#include "datafile/RemRecord.h"
#include "dates/DateWords.h"

namespace cli {

struct NotePick {
  std::u32string Wanted;  // the text folded
  // Where the search looks first: the place in Wanted of its least common letter, and the
  // bytes that read as that letter (none: every place is tried).
  size_t AnchorAt = 0;
  std::string AnchorBytes;
  bool Dated = false;
  DateWord On;
  std::chrono::sys_days Day;  // On's day, when it has a year
};

// Text and, unless null, Date (a date word) as a pick; false with Why when the text holds a
// character that no note can hold, or the date is none.
bool MakePick(const std::string& Text, const std::string* Date, std::chrono::sys_days Today,
              NotePick& Out, std::string& Why);

// A live note picked: its event holds the text and, when the pick is dated, it occurs on
// that day (a date without a year: on that month and day, in any year).
bool Picks(const NotePick& Pick, const RemRecordInfo& Rec);
// Its whole event is the text, in any case.
bool PicksWhole(const NotePick& Pick, const RemRecordInfo& Rec);

// Marks[I] 1 for each of the Count records at Recs that Pick picks, else 0: the same notes
// as Picks, found by the anchor's bytes through the whole block.
void PickBlock(const NotePick& Pick, const RemRecordInfo* Recs, size_t Count,
               std::vector<uint8_t>& Marks);
// The numbers of the notes of Recs that Pick picks, in file order.
std::vector<size_t> PickedNotes(const NotePick& Pick, const std::vector<RemRecordInfo>& Recs);
// The notes of the installation that Pick picks, in file order, read without a copy of any
// other: into Recs, with Picked their numbers there. False when they could not be read
// (said).
bool ReadPickedNotes(const Installation& Inst, const NotePick& Pick,
                     std::vector<RemRecordInfo>& Recs, std::vector<size_t>& Picked);

// Those notes of Recs for a listing, by the day each stands for (see SortByDay).
std::vector<ListedNote> ListedByDay(const std::vector<size_t>& Picked,
                                    const std::vector<RemRecordInfo>& Recs,
                                    std::chrono::sys_days Today);

}  // namespace cli
