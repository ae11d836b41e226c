// The record store: one buffered stream to TAVOK.DAT that stays open between operations,
// reopened only when another mode is asked for, and the three record buffers.
#include "datafile/RemStore.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "datafile/DfIo.h"
#include "platform/dos/HostMessage.h"

FileInfo NoticeFile;
plat::ffblk FileFndStruct;
RemRecordInfo RemReadBuf, RemWriteBuf, RemBuf;

char ProgPath[30];
char DatabaseName[10] = "TAVOK.DAT";
char DatPath[30];

void SayRemFileOverBound() { plat::HostMessage(OnlyFirstReadText(DatPath)); }

// A size past 2 GiB is reported as the largest DOS size, so it too counts as over the bound.
static int32_t RecsFromSize(int32_t Size) {
  const int32_t Recs = Size >= RemRecSize ? Size / RemRecSize : 0;
  if (Recs <= MaxRemRecs) return Recs;
  SayRemFileOverBound();
  return MaxRemRecs;
}

void CkRemFileBound() {
  plat::ffblk Found;
  if (plat::FindFirst(DatPath, Found, plat::FA_NORMAL) == 0) RecsFromSize(Found.ff_fsize);
}

// Records read ahead by ReadRemRecSeq: valid only until the stream is written, closed or
// reopened. A block of about 128 KB takes a file of 32,767 notes in 29 reads.
namespace {
constexpr int32_t AheadRecs = 1140;
RemRecordInfo AheadBlock[AheadRecs];
int32_t AheadFirst = 0;
int32_t AheadCount = 0;
}  // namespace

static void ForgetReadAhead() { AheadCount = 0; }

// The count of the live records, kept from the last pass that counted them for as long as
// the file is as that pass, or the store's own writes since, left it: the editor counts
// before every browsing step, and a pass over a large file for each would cost a step many
// times its one record. Another file renamed in is another file; one written in place by
// another program has another size or time of change.
namespace {
struct KeptCountInfo {
  bool Valid = false;
  int32_t Recs = 0;
  int32_t Active = 0;
  plat::FileStamp Stamp;
};
KeptCountInfo Kept;
}  // namespace

// The last record written since the last commit, and the one whose commit failed (see
// CommitRemWrite): where it went, what it holds now and what it held before.
namespace {
struct PutInfo {
  bool Valid = false;
  bool Appended = false;
  bool WasKnown = false;
  int32_t RecNum = 0;
  RemRecordInfo Now{}, Was{};
};
PutInfo LastPut, Unsure;
}  // namespace

static bool StampNow(plat::FileStamp& Out) {
  return NoticeFile.Status != 0 && plat::StreamStamp(NoticeFile.FilePtr, Out);
}

static void CloseStream() {
  ForgetReadAhead();
  Kept.Valid = false;
  if (NoticeFile.Status != 0 && NoticeFile.FilePtr) std::fclose(NoticeFile.FilePtr);
  NoticeFile.FilePtr = nullptr;
  NoticeFile.Status = 0;
}

// After a failed write the stream may hold bytes it could not deliver; start the next
// operation on a fresh stream rather than let them land later at a surprise.
static int16_t WriteFailed() {
  CloseStream();
  return -1;
}

// ---------------------------------------------------------------- opening

// The check and a piped editor show nothing when the notes cannot be had, so the reason
// goes to standard error; a file that is not a regular one has been named already.
static void SayNotesFailed(const char* What) {
  const int Err = errno;
  if (Err == plat::ERR_NOT_A_FILE) return;
  plat::HostMessage(std::string("the notes in ") + DatPath + " (" + plat::DosHostPath(DatPath) +
                    ") could not be " + What + ": " + std::strerror(Err));
}

int16_t OpenRemFile(int16_t Func) {
  if (NoticeFile.Presence != 1) {
    if (plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL) != 0) {
      CloseStream();  // the file went away under an open stream
      NoticeFile.FilePtr = DfOpen(DatPath, "wb");
      if (!NoticeFile.FilePtr) {
        SayNotesFailed("made");
        return -1;
      }
      NoticeFile.Presence = 1;
      std::fclose(NoticeFile.FilePtr);
      NoticeFile.FilePtr = nullptr;
      NoticeFile.Status = 0;
      plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL);
    }
  }
  NoticeFile.RecSize = RemRecSize;
  // Once the store made the file itself, no look-up is made here: the count comes from the
  // size that the last look-up of any operation left.
  NoticeFile.NumRecs = RecsFromSize(FileFndStruct.ff_fsize);

  if (NoticeFile.Status == Func) return 0;
  CloseStream();
  const char* Mode = Func == 4 ? "r+b" : Func == 3 ? "ab" : nullptr;
  if (!Mode) return -2;
  NoticeFile.FilePtr = DfOpen(DatPath, Mode);
  // A data file that may be read but not written still shows its notes: it is opened for
  // reading, and every write to it fails (and is told) instead of the whole file going
  // unread.
  if (!NoticeFile.FilePtr && Func == 4) NoticeFile.FilePtr = DfOpen(DatPath, "rb");
  if (!NoticeFile.FilePtr) {
    SayNotesFailed("read");
    return -1;
  }
  NoticeFile.Status = static_cast<uint8_t>(Func);
  return 0;
}

void CloseRemFile() { CloseStream(); }

bool RemFileIsAtPath() {
  return NoticeFile.Status != 0 && plat::DosStreamIsFileAt(NoticeFile.FilePtr, DatPath);
}

// Another program may put a new data file in place while the editor runs (the backup copied
// back by hand, a sync tool renaming its copy in). A stream on the former file would write
// where nobody reads again; the next open takes the file now at the path.
static void FollowReplacedFile() {
  if (NoticeFile.Status != 0 && !RemFileIsAtPath()) CloseStream();
}

// ---------------------------------------------------------------- single records

static bool SeekRec(int32_t RecNum) {
  if (RecNum < 0) return false;  // a failed seek would leave the stream elsewhere
  long Pos = static_cast<long>(RecNum) * RemRecSize;
  return std::fseek(NoticeFile.FilePtr, Pos, SEEK_SET) == 0;
}

// For a write in place: record RecNum must already be in the file. Writing further on
// would leave blank records before it (for example when the file was removed while the
// editor ran and has just been made afresh), and they would read as notes.
static bool SeekExistingRec(int32_t RecNum) {
  FILE* Fp = NoticeFile.FilePtr;
  if (RecNum < 0 || std::fseek(Fp, 0, SEEK_END) != 0) return false;
  long End = std::ftell(Fp);
  if (End < 0 || static_cast<long>(RecNum) * RemRecSize >= End) return false;
  return SeekRec(RecNum);
}

int16_t ReadRemRec(int32_t RecNum) {
  int16_t Res = OpenRemFile(4);
  if (Res < 0) return Res;
  if (!SeekRec(RecNum)) return -1;
  return std::fread(&RemReadBuf, RemRecSize, 1, NoticeFile.FilePtr) == 1 ? 1 : -1;
}

// Writes RemWriteBuf at the stream's position, record RecNum (Appended: a new one behind
// the others), and flushes it: a note the user saved is in the file before the call
// returns, whatever happens to the program afterwards (LastPut keeps where it went, for
// CommitRemWrite). A kept count follows the write when nothing else changed the file since.
static int16_t PutWriteBuf(int32_t RecNum, bool Appended) {
  ForgetReadAhead();
  RemRecordInfo Former{};
  const bool HaveFormer =
      !Appended && plat::ReadStreamAt(NoticeFile.FilePtr, static_cast<int64_t>(RecNum) * RemRecSize,
                                      &Former, sizeof Former) == static_cast<long>(sizeof Former);
  const bool WasLive = HaveFormer && !RecIsDeleted(Former);
  bool Follow = false;
  if (Kept.Valid) {
    plat::FileStamp Now;
    Follow = StampNow(Now) && Now == Kept.Stamp && (Appended ? RecNum == Kept.Recs : HaveFormer);
    Kept.Valid = false;
  }
  if (!DfWrite(&RemWriteBuf, RemRecSize, NoticeFile.FilePtr, true)) return WriteFailed();
  LastPut = {true, Appended, HaveFormer, RecNum, RemWriteBuf, Former};
  if (Follow && StampNow(Kept.Stamp)) {
    if (Appended) ++Kept.Recs;
    Kept.Active += (RecIsDeleted(RemWriteBuf) ? 0 : 1) - (WasLive ? 1 : 0);
    Kept.Valid = true;
  }
  return 1;
}

// Record RecNum as the file holds it now, past the read-ahead block and the stream's own
// buffer (either may hold bytes from before another run changed the file): 1 when it holds
// exactly AsRead, 0 when it differs or is not there, -1 when it cannot be read.
static int16_t RecHoldsNow(int32_t RecNum, const RemRecordInfo& AsRead) {
  ForgetReadAhead();
  FILE* Fp = NoticeFile.FilePtr;
  if (std::fflush(Fp) != 0 || !SeekRec(RecNum)) return -1;
  RemRecordInfo Now;
  size_t Got = std::fread(&Now, 1, sizeof Now, Fp);
  if (Got != sizeof Now) return std::ferror(Fp) ? -1 : 0;
  return std::memcmp(&Now, &AsRead, sizeof Now) == 0 ? 1 : 0;
}

int16_t WriteRemRec(int16_t Append, int32_t RecNum) {
  FollowReplacedFile();
  int16_t Res = OpenRemFile(4);
  if (Res < 0) return Res;
  if (Append == 1) {
    // The new record goes on the record boundary: a fragment left by an earlier failed
    // write is overwritten instead of shifting the new note off its place.
    FILE* Fp = NoticeFile.FilePtr;
    if (std::fseek(Fp, 0, SEEK_END) != 0) return -1;
    long End = std::ftell(Fp);
    if (End < 0) return -1;
    // An append whose commit failed is tried again in its own record, not behind it.
    if (Unsure.Valid && Unsure.Appended && RecHoldsNow(Unsure.RecNum, Unsure.Now) == 1)
      return SeekRec(Unsure.RecNum) ? PutWriteBuf(Unsure.RecNum, true) : int16_t{-1};
    // Behind the last record a data file can hold, a note would never be read again.
    if (End / RemRecSize >= MaxRemRecs) return RemFileFull;
    if (std::fseek(Fp, End - End % RemRecSize, SEEK_SET) != 0) return -1;
    return PutWriteBuf(static_cast<int32_t>(End / RemRecSize), true);
  }
  if (!SeekExistingRec(RecNum)) return -1;
  return PutWriteBuf(RecNum, false);
}

int16_t MarkRecForDelete(int32_t RecNum) {
  FollowReplacedFile();
  int16_t Res = OpenRemFile(4);
  if (Res < 0) return Res;
  // Only the three markers change; the rest of RemWriteBuf goes out as it stands.
  std::memcpy(RemWriteBuf.ID, DelStr, sizeof DelStr);
  std::memcpy(RemWriteBuf.Date, DelStr, sizeof DelStr);
  std::memcpy(RemWriteBuf.Event, DelStr, sizeof DelStr);
  if (!SeekExistingRec(RecNum)) return -1;
  return PutWriteBuf(RecNum, false);
}

static int16_t OpenForChangeOf(int32_t RecNum, const RemRecordInfo& AsRead) {
  FollowReplacedFile();
  int16_t Res = OpenRemFile(4);
  if (Res < 0) return Res;
  Res = RecHoldsNow(RecNum, AsRead);
  // A change tried again after its commit failed finds its own bytes there.
  if (Res == 0 && Unsure.Valid && !Unsure.Appended && Unsure.RecNum == RecNum)
    Res = RecHoldsNow(RecNum, Unsure.Now);
  return Res == 1 ? int16_t{1} : (Res == 0 ? RecChanged : Res);
}

int16_t WriteRemRecIfSame(int32_t RecNum, const RemRecordInfo& AsRead) {
  int16_t Res = OpenForChangeOf(RecNum, AsRead);
  return Res == 1 ? WriteRemRec(0, RecNum) : Res;
}

int16_t MarkRecForDeleteIfSame(int32_t RecNum, const RemRecordInfo& AsRead) {
  int16_t Res = OpenForChangeOf(RecNum, AsRead);
  return Res == 1 ? MarkRecForDelete(RecNum) : Res;
}

// ---------------------------------------------------------------- commits

// A failed fsync says nothing of what the disk holds: the record may be there, in part, or
// not at all, while the file as read now shows the new bytes. Trying again rewrites the very
// same record, which makes its pages go out afresh, so the commit that then succeeds covers
// it whatever the first one left; a second record is never made for the same change. A
// change tried again keeps what its record held before the first try.
bool CommitRemWrite() {
  const bool Ok = NoticeFile.Status != 0 && NoticeFile.FilePtr != nullptr &&
                  DfCommit(NoticeFile.FilePtr) && RemFileIsAtPath();
  if (Ok) {
    Unsure.Valid = false;
  } else if (LastPut.Valid) {
    if (Unsure.Valid && Unsure.RecNum == LastPut.RecNum) {
      LastPut.WasKnown = Unsure.WasKnown;
      LastPut.Was = Unsure.Was;
    }
    Unsure = LastPut;
  }
  LastPut.Valid = false;
  return Ok;
}

void TakeBackRemWrite() {
  const PutInfo Gone = Unsure;
  Unsure.Valid = false;
  if (!Gone.Valid || (!Gone.Appended && !Gone.WasKnown)) return;
  FollowReplacedFile();
  // Only a record that still holds what the failed change wrote is the store's to put back.
  if (OpenRemFile(4) < 0 || RecHoldsNow(Gone.RecNum, Gone.Now) != 1) return;
  const RemRecordInfo Keep = RemWriteBuf;
  RemWriteBuf = Gone.Appended ? Gone.Now : Gone.Was;
  const int16_t Res = Gone.Appended ? MarkRecForDelete(Gone.RecNum) : WriteRemRec(0, Gone.RecNum);
  RemWriteBuf = Keep;
  LastPut.Valid = false;
  if (Res < 1 || !DfCommit(NoticeFile.FilePtr)) CloseStream();
}

// The marks of a whole pass. Each window of the file that holds marks close together is
// read once, from its first mark to its last; each record that still holds what the pass
// read gets the marker record in that copy, and the window goes back in one write.
constexpr int32_t MarkGapRecs = 4096 / RemRecSize;

int32_t MarkRecsForDeleteIfSame(const RemMark* Marks, int32_t Count, bool* Failed) {
  bool Unused = false;
  bool& Fail = Failed ? *Failed : Unused;
  Fail = false;
  if (Count <= 0) return 0;
  FollowReplacedFile();
  if (OpenRemFile(4) < 0) {
    Fail = true;
    return -1;
  }
  ForgetReadAhead();
  Kept.Valid = false;
  FILE* Fp = NoticeFile.FilePtr;
  std::memcpy(RemWriteBuf.ID, DelStr, sizeof DelStr);
  std::memcpy(RemWriteBuf.Date, DelStr, sizeof DelStr);
  std::memcpy(RemWriteBuf.Event, DelStr, sizeof DelStr);

  int32_t Marked = 0;
  int32_t I = 0;
  while (I < Count) {
    const int32_t First = Marks[I].RecNum;
    // The marks of this window, I .. End-1: neighbours closer than a page of the file apart
    // are read together; a record far from the one before it is read on its own, so that
    // the file is not read a second time between the marks.
    int32_t End = I;
    while (End < Count && Marks[End].RecNum >= First && Marks[End].RecNum - First < AheadRecs &&
           (End == I || Marks[End].RecNum - Marks[End - 1].RecNum <= MarkGapRecs))
      ++End;
    if (First < 0 || End == I) {  // out of order or negative: never guessed at
      ++I;
      continue;
    }
    const int32_t Span = Marks[End - 1].RecNum - First + 1;
    const long Got = plat::ReadStreamAt(Fp, static_cast<int64_t>(First) * RemRecSize, AheadBlock,
                                        static_cast<size_t>(Span) * RemRecSize);
    if (Got < 0) {
      Fail = true;
      return Marked;
    }
    const int32_t Have = static_cast<int32_t>(Got / RemRecSize);
    bool Take[AheadRecs] = {};
    for (int32_t M = I; M < End; ++M) {
      const int32_t At = Marks[M].RecNum - First;
      if (At < Have && std::memcmp(&AheadBlock[At], &Marks[M].AsRead, RemRecSize) == 0) {
        AheadBlock[At] = RemWriteBuf;
        Take[At] = true;
      }
    }
    // One write from the first mark to the last: the records between them go back with the
    // bytes just read, under the same hold of the lock, so none of them changes.
    int32_t Lo = 0, Hi = Have;
    while (Lo < Have && !Take[Lo]) ++Lo;
    while (Hi > Lo && !Take[Hi - 1]) --Hi;
    if (Lo < Hi) {
      if (!DfWriteAt(Fp, static_cast<int64_t>(First + Lo) * RemRecSize, &AheadBlock[Lo],
                     static_cast<size_t>(Hi - Lo) * RemRecSize)) {
        const int Err = errno;
        WriteFailed();
        errno = Err;
        Fail = true;
        return Marked;
      }
      for (int32_t At = Lo; At < Hi; ++At) Marked += Take[At] ? 1 : 0;
    }
    I = End;
  }
  return Marked;
}

// ---------------------------------------------------------------- counting

void FlushStr() {
  if (NoticeFile.Status == 0 || !NoticeFile.FilePtr) return;
  // Makes the size that the next look-up reports include every record written so far.
  // Every write is flushed as it is made, so this is cheap; no sync to the disk here, as
  // the check runs it at every boot on a file it may never change.
  std::fflush(NoticeFile.FilePtr);
}

int16_t UpDateRemFileSize() {
  FollowReplacedFile();  // count and read the same file: the one at the path
  OpenRemFile(4);
  FlushStr();
  if (plat::FindFirst(DatPath, FileFndStruct, plat::FA_NORMAL) != 0) return -1;
  NoticeFile.RecSize = RemRecSize;
  NoticeFile.NumRecs = RecsFromSize(FileFndStruct.ff_fsize);
  NoticeFile.NumActiveRecs = NoticeFile.NumRecs;
  return 0;
}

int16_t UpDateNumRemRecs() {
  if (UpDateRemFileSize() != 0) return -1;
  if (NoticeFile.Status != 4) return 0;  // nothing can be read: the count is not reliable
  // Stamped before the pass: a change made while it reads shows at the next count.
  plat::FileStamp Now;
  const bool Stamped = StampNow(Now);
  if (Stamped && Kept.Valid && Kept.Recs == NoticeFile.NumRecs && Kept.Stamp == Now) {
    NoticeFile.NumActiveRecs = Kept.Active;
    if (NoticeFile.NumRecs > 0) ReadRemRecSeq(NoticeFile.NumRecs - 1);  // as a pass leaves it
    return 0;
  }
  // The file as it is now, not as a block read ahead before it changed. As before, the last
  // record read is left in RemReadBuf. A record that cannot be read is not judged on the
  // bytes of the one before it, and the count is then not kept.
  ForgetReadAhead();
  bool AllRead = true;
  for (int32_t N = 0; N < NoticeFile.NumRecs; ++N) {
    if (ReadRemRecSeq(N) != 1)
      AllRead = false;
    else if (RecIsDeleted(RemReadBuf))
      --NoticeFile.NumActiveRecs;
  }
  Kept = {Stamped && AllRead, NoticeFile.NumRecs, NoticeFile.NumActiveRecs, Now};
  return 0;
}

static const RemRecordInfo* PeekRemRecSeq(int32_t RecNum) {
  if (RecNum < 0) return nullptr;
  if (RecNum < AheadFirst || RecNum >= AheadFirst + AheadCount) {
    AheadFirst = RecNum;
    AheadCount = 0;
    FILE* Fp = NoticeFile.FilePtr;
    if (NoticeFile.Status != 4 || Fp == nullptr)
      return ReadRemRec(RecNum) == 1 ? &RemReadBuf : nullptr;
    // Straight from the file into the block: a pass makes one read a block, with no seek
    // and no copy through the stream's buffer. Within the counted records the block stops
    // at the last one, so the pass ends without a read that finds nothing.
    int32_t Want = AheadRecs;
    if (RecNum < NoticeFile.NumRecs && NoticeFile.NumRecs - RecNum < Want)
      Want = NoticeFile.NumRecs - RecNum;
    long Got = plat::ReadStreamAt(Fp, static_cast<int64_t>(RecNum) * RemRecSize, AheadBlock,
                                  static_cast<size_t>(Want) * RemRecSize);
    if (Got < 0) return ReadRemRec(RecNum) == 1 ? &RemReadBuf : nullptr;
    AheadCount = static_cast<int32_t>(Got / RemRecSize);
    if (AheadCount == 0) return nullptr;
  }
  return &AheadBlock[RecNum - AheadFirst];
}

const RemRecordInfo* PeekRemRecsSeq(int32_t RecNum, int32_t& Count) {
  const RemRecordInfo* Rec = PeekRemRecSeq(RecNum);
  Count = 0;
  if (Rec == nullptr) return nullptr;
  // A record read on its own (no stream to read ahead from) comes alone.
  Count = Rec == &RemReadBuf ? 1 : AheadFirst + AheadCount - RecNum;
  return Rec;
}

int16_t ReadRemRecSeq(int32_t RecNum) {
  const RemRecordInfo* Rec = PeekRemRecSeq(RecNum);
  if (Rec == nullptr) return -1;
  if (Rec != &RemReadBuf) std::memcpy(&RemReadBuf, Rec, sizeof RemReadBuf);
  return 1;
}

// ---------------------------------------------------------------- test seam

void ResetStoreGlobals() {
  CloseStream();
  std::memset(&NoticeFile, 0, sizeof NoticeFile);
  NoticeFile.FilePtr = nullptr;
  FileFndStruct = plat::ffblk{};
  std::memset(&RemReadBuf, 0, sizeof RemReadBuf);
  std::memset(&RemWriteBuf, 0, sizeof RemWriteBuf);
  std::memset(&RemBuf, 0, sizeof RemBuf);
  std::memset(ProgPath, 0, sizeof ProgPath);
  std::memset(DatPath, 0, sizeof DatPath);
  std::memcpy(DatabaseName, "TAVOK.DAT", sizeof DatabaseName);
  SetDfFaultHook(nullptr);
  LastPut = Unsure = PutInfo{};
}
