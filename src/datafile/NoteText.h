// The notes as readable text, one record a line, and back: the form of `remdat` and of
// `tickwell export` / `tickwell import`. Strings in, records and error lines out.
//
// One record a line; blank lines and lines starting with '#' are skipped:
//
//   Y 01/01/93 7 New Year's Day       RemindEveryYear, Date, AdvanceNotice, Event to the end
//   id=<text> lmd=<text> N ...        leading tokens set ID and LastModDate
//   raw Y 13/45/93 7 ...              a note as it stands, even one the editor could not
//                                     have stored (without "raw" such a line is refused)
//   deleted                           zero bytes and the three "////////" markers
//   fragment <bytes>                  last line only: bytes behind the last whole record
//
// The text is UTF-8: bytes 128 to 255 of an event are written as their code page 437
// characters, and any character of code page 437 beyond ASCII reads back as its byte.
// A field written "-" is empty. Bytes may be escaped \xHH and \\. A field's text is all of
// its stored bytes up to the last one that is not zero, so a terminator inside it shows as
// \x00 and whatever stands behind it comes after: a written list always gives back the
// exact bytes when it is read again. A field takes at most its width in bytes.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "datafile/RemRecord.h"

// A byte that a note's event may hold without "raw": the blank to } (what the editor
// takes from the keyboard) and the letters and signs of code page 437 beyond ASCII.
bool NoteEventByte(unsigned char B);

// Reads a whole list. Records go to Out in order, the bytes of a "fragment" line to
// Fragment. Each refused line adds "<line number>: <why>" to Errors; false when there is
// any, and then Out and Fragment are not to be used.
bool ReadNoteList(const std::string& Text, std::vector<RemRecordInfo>& Out, std::string& Fragment,
                  std::vector<std::string>& Errors);

// The list of the records (and the fragment, if not empty), one line each, every line
// ending in '\n'; ReadNoteList gives back exactly these records and this fragment.
std::string WriteNoteList(const std::vector<RemRecordInfo>& Recs, const std::string& Fragment);
// The same list appended to Out; of Count records at Recs, for a list written a part at a
// time (a fragment only with the last part).
void AppendNoteList(std::string& Out, const std::vector<RemRecordInfo>& Recs,
                    const std::string& Fragment);
void AppendNoteList(std::string& Out, const RemRecordInfo* Recs, size_t Count,
                    const std::string& Fragment);

// The comment line that heads a written list: "# NAME: N records, D deleted[, and a
// fragment]\n".
std::string NoteListHeader(const std::string& Name, const std::vector<RemRecordInfo>& Recs,
                           const std::string& Fragment);
// The same from the counts alone.
std::string NoteListHeader(const std::string& Name, size_t Records, size_t Deleted, bool Fragment);

// The data file's bytes as whole records and the bytes behind the last one, and back.
void SplitDataBytes(const std::string& Bytes, std::vector<RemRecordInfo>& Recs,
                    std::string& Fragment);
std::string JoinDataBytes(const std::vector<RemRecordInfo>& Recs, const std::string& Fragment);
