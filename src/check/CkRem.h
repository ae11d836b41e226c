// The reminder check run at every start: notice screens for due notes, past one-time
// notes marked deleted.
#pragma once
#include <cstdint>
#include <vector>

#include "datafile/RemRecord.h"
#include "datafile/RemStore.h"

int16_t CkReminders();

// Marks the records of Notes deleted, under one hold of the data file's lock, when the lock
// is free and the file at the path is still the one the check read: each record that still
// holds its AsRead. The number marked; a note left unmarked is marked at a later check.
// A lock that cannot be taken at all, or a file that cannot be opened, read or written,
// counts towards CkFailed; a lock that an editor holds does not.
int32_t MarkExpiredNotes(const std::vector<RemMark>& Notes);

// The last check left undone what it was there for: the data file did not open, or past
// notes could not be marked deleted (other than beside an editor, which holds them). It
// was said on standard error, in one line. The program then ends with 99.
bool CkFailed();

// The verdict on one note for today, the window arithmetic of the check on its own so it
// can be judged without a file or a screen. Day numbers as the date code gives them.
struct NoteVerdict {
  int16_t InWindowFlag;  // 1 when today lies in the note's notice window
  int16_t ExpiredFlag;   // 1 for a one-time note whose date has passed (never for yearly)
};
NoteVerdict JudgeNote(int32_t CurDayMoVal, int32_t CurYrVal, int32_t AlertDayMoVal,
                      int32_t AlertYrVal, int32_t AdvNotice, bool EveryYear);

// A note's day of the year, year number and days of notice, as the date code reads its
// Date and AdvanceNotice fields (never past either field).
void GetNoteDayNums(const RemRecordInfo& Rec, int32_t& AlertDayMoVal, int32_t& AlertYrVal,
                    int32_t& AdvNotice);
