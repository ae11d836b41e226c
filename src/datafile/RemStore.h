// The record store: single-record access to TAVOK.DAT through one buffered stream that
// stays open between operations, and the three record buffers.
#pragma once
#include <cstdint>
#include <cstdio>

#include "datafile/RemRecord.h"
#include "platform/dos/DosFs.h"

struct FileInfo {
  char FileName[40];
  FILE* FilePtr;
  uint8_t Status;    // 0 closed, 3 append, 4 read and write
  uint8_t Presence;  // 1 once OpenRemFile created the file in this run
  int32_t NumRecs;
  int32_t NumActiveRecs;
  int32_t RecSize;
};

extern FileInfo NoticeFile;
extern plat::ffblk FileFndStruct;  // the one find-first result of the program
extern RemRecordInfo RemReadBuf, RemWriteBuf, RemBuf;

// Paths, built by start-up from the command line.
extern char ProgPath[30];
extern char DatabaseName[10];  // "TAVOK.DAT"
extern char DatPath[30];

int16_t OpenRemFile(int16_t Func);
int16_t ReadRemRec(int32_t RecNum);
// ReadRemRec for passes over the whole file (the count, the check, the search start):
// the same result in RemReadBuf, but the records come from the store's open stream a block
// at a time, where a look-up and a seek for each record would cost many times the reading.
// Falls back to ReadRemRec when the stream is not open for reading and writing.
int16_t ReadRemRecSeq(int32_t RecNum);
// ReadRemRecSeq without the copy, for a pass that looks at every record and keeps few (the
// check): record RecNum where the store holds it and the records after it held with it,
// Count in all (at least 1), or nullptr when record RecNum cannot be read. Valid until the
// next operation of the store.
const RemRecordInfo* PeekRemRecsSeq(int32_t RecNum, int32_t& Count);
// Writes and marks go into the file now at DatPath: when another file was copied or
// renamed over it since the stream was opened, the stream is opened afresh on the new one
// first, so that nothing lands unseen in a file nobody will read again.
// An append to a file that already holds MaxRemRecs records is refused with RemFileFull.
constexpr int16_t RemFileFull = -4;
int16_t WriteRemRec(int16_t Append, int32_t RecNum);
int16_t MarkRecForDelete(int32_t RecNum);
// The in-place changes that act on a note the caller has read (Modify, Delete, the check's
// mark): made only while record RecNum still holds AsRead, the bytes as they were read.
// RecChanged, and nothing written, when another run changed or moved the note since.
constexpr int16_t RecChanged = -3;
int16_t WriteRemRecIfSame(int32_t RecNum, const RemRecordInfo& AsRead);
int16_t MarkRecForDeleteIfSame(int32_t RecNum, const RemRecordInfo& AsRead);
// The marks of a pass over the file (the check's), made in one go: each record Marks[I].RecNum
// (ascending) that still holds Marks[I].AsRead is marked deleted as MarkRecForDelete marks
// it; the others are left. The number marked, or -1 when the file cannot be opened (said on
// standard error). Failed, when given, is set when the file could not be opened, read or
// written, errno telling why; the marks made before a failure stand.
struct RemMark {
  int32_t RecNum;
  RemRecordInfo AsRead;
};
int32_t MarkRecsForDeleteIfSame(const RemMark* Marks, int32_t Count, bool* Failed = nullptr);
// True when the store's open stream is on the file now at DatPath.
bool RemFileIsAtPath();
// The last write or mark made durable: flushed, on the disk, and the stream still on the file
// at DatPath. When that fails after the record went out, the file as read now may hold it
// while the disk does not, and the store keeps where it went until a commit succeeds: an
// append then writes that same record again instead of a second one, and WriteRemRecIfSame
// and MarkRecForDeleteIfSame on it also take the bytes the failed change left there.
bool CommitRemWrite();
// The change whose commit failed is given up: its record gets back what it held before (an
// appended one is marked deleted), so that the file holds what the user was told. Best
// effort, on a disk that has just failed; RemWriteBuf is left as it was.
void TakeBackRemWrite();
void FlushStr();
// NumRecs from the file's size as it now stands (every write flushed first), and
// NumActiveRecs = NumRecs for a caller that counts the deleted ones on its own pass.
// 0, or -1 when the file is not there.
int16_t UpDateRemFileSize();
int16_t UpDateNumRemRecs();  // UpDateRemFileSize, then a pass that counts the live records
void CloseRemFile();         // the editor's quit: close the stream if open, Status 0
// Every count stops at MaxRemRecs records. A file that holds more is said once a run, on
// standard error (plat::HostMessage): only its first MaxRemRecs records are read.
void SayRemFileOverBound();
// Looks the data file up and says so now if it holds more (the editor, before its screen).
void CkRemFileBound();

void ResetStoreGlobals();  // test seam: start state (closes a stream left open, no fault hook)

// Test seam: called before each file operation of the data-file module (open, block write,
// commit, temporary file, link, replace) with its running number from 1; true makes
// that operation fail (a block write then stores only half of its bytes, as a full disk
// does). nullptr: no hook.
using DfFaultHookFn = bool (*)(int32_t OpNo);
void SetDfFaultHook(DfFaultHookFn Hook);
