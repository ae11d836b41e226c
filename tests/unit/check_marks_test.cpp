// The check's marks of past one-time notes: byte for byte, on disk before each notice
// waits, and beside other runs that hold or replace the data file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "check/CkRem.h"
#include "check_run_fixture.h"
#include "datafile/RemStore.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostMessage.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Notice.h"
#include "platform/term/StdOut.h"
#include "support/ScreenAsText.h"

namespace {

using namespace checktest;
using twtest::ScrText;

// What a record deleted by the check holds: zero bytes and the three markers, nothing of
// the note itself. Yearly notes, lower-case y included as one-time, are judged apart.
TEST_F(CheckRun, ExpiredOneTimeNotesMarkedByteForByte) {
  RemRecordInfo Old = Note("N", "05/05/92", "7", "Long past");
  std::strcpy(Old.ID, "abcdefghij");
  std::strcpy(Old.LastModDate, "01/01/92");
  RemRecordInfo LowY = Note("y", "01/03/93", "5", "Lower-case y is one-time");
  RemRecordInfo Yearly = Note("Y", "05/05/92", "7", "Yearly stays");
  WriteNotes({Old, Yearly, LowY});

  EXPECT_EQ(RunCheck(1993, 12, 30, ""), 1);
  EXPECT_TRUE(plat::ScrIsBlank());  // none of them was due

  RemRecordInfo Marked;
  std::memset(&Marked, 0, sizeof Marked);
  std::memcpy(Marked.ID, "////////", 9);
  std::memcpy(Marked.Date, "////////", 9);
  std::memcpy(Marked.Event, "////////", 9);
  EXPECT_EQ(ReadFile(), Bytes(Marked) + Bytes(Yearly) + Bytes(Marked));
  EXPECT_EQ(NoticeFile.NumActiveRecs, 1);  // counted on the check's own pass
}

TEST_F(CheckRun, KeysEndingEarlyStillMarkExpired) {
  WriteNotes({Note("N", "12/30/93", "0", "Due today"), Note("Y", "12/31/93", "2", "Due too"),
              Note("N", "11/11/93", "0", "Expired")});
  EXPECT_EQ(RunCheck(1993, 12, 30, ""), 1);
  EXPECT_TRUE(plat::KbdAtEnd());
  EXPECT_EQ(ScrText(10, 6, 12), "Due too");
  std::string File = ReadFile();
  ASSERT_EQ(File.size(), 3u * 115);
  EXPECT_EQ(File.substr(0, 115), Bytes(Note("N", "12/30/93", "0", "Due today")));
  EXPECT_EQ(File.substr(230, 9), std::string("////////\0", 9));
}

TEST_F(CheckRun, DeletedRecordsAndShortFilesAreSkipped) {
  // A live note behind a deleted one, and the deleted one's fields look due.
  // Bytes after the marker's NUL are whatever the editor's write buffer held.
  RemRecordInfo Del = Note("Y", "12/30/93", "0", "deleted, must not show");
  std::memcpy(Del.ID, "////////\0XY", 11);
  RemRecordInfo NineSlashes = Note("Y", "12/30/93", "0", "nine slashes is live");
  std::memcpy(NineSlashes.ID, "/////////", 10);
  WriteNotes({Del, NineSlashes});
  EXPECT_EQ(RunCheck(1993, 12, 30, "k"), 0);
  EXPECT_EQ(ScrText(10, 6, 25), "nine slashes is live");
  EXPECT_EQ(NoticeFile.NumActiveRecs, 1);

  for (size_t Size : {20u, 114u}) {
    TearDown();
    SetUp();
    WriteFile(std::string(Size, 'Y'));
    EXPECT_EQ(RunCheck(1993, 12, 30, "k"), 0) << Size;
    EXPECT_TRUE(plat::ScrIsBlank()) << Size;
    EXPECT_EQ(ReadFile(), std::string(Size, 'Y'));
  }
}

// The marks of the notes judged before a notice are written before it, in one go: when one
// fails (a full disk) the notice is shown all the same, and the marks after the failed one
// in that go are not tried. The failed write leaves half of its bytes, as a full disk does.
// The notes judged after the notice get a go of their own at the end; the notes left are
// marked at the next check. The first expired note stands inside a block of the read-ahead
// or at the end of one (1,140 records a block); each of the others far enough behind the
// one before to be written on its own.
TEST_F(CheckRun, FailedMarkLeavesTheRestForTheNextCheck) {
  const RemRecordInfo NotDue = Note("Y", "07/04/93", "3", "Not due");
  for (size_t Before : {511u, 1139u}) {
    SCOPED_TRACE(Before);
    TearDown();
    SetUp();
    std::vector<RemRecordInfo> Notes(Before, NotDue);
    Notes.push_back(Note("N", "05/05/92", "7", "First past"));
    Notes.insert(Notes.end(), 40, NotDue);
    Notes.push_back(Note("N", "05/06/92", "7", "Middle past"));
    const size_t Middle = Notes.size() - 1;
    Notes.push_back(Note("Y", "12/30/93", "0", "Still shown"));
    Notes.insert(Notes.end(), 40, NotDue);
    Notes.push_back(Note("N", "06/06/92", "7", "Second past"));
    const size_t Second = Notes.size() - 1;
    WriteNotes(Notes);
    // Operations of the data-file module: the open, the first mark's write, which fails.
    SetDfFaultHook([](int32_t OpNo) { return OpNo == 2; });
    std::string Said;
    plat::HostMessageCapture(&Said);
    EXPECT_EQ(RunCheck(1993, 12, 30, "k"), 1);
    plat::HostMessageCapture(nullptr);
    // Said once for both goes of marks, and the run ends as one that failed.
    EXPECT_TRUE(CkFailed());
    EXPECT_EQ(Said, std::string(program_invocation_short_name) +
                        ": the past notes in C:\\TAVO\\TAVOK.DAT (" + DatFile.string() +
                        ") could not be marked deleted (No space left on device); the next "
                        "check tries again\n");
    EXPECT_EQ(ScrText(10, 6, 16), "Still shown");
    EXPECT_EQ(plat::KbdScriptLeft(), 0u);
    std::string File = ReadFile();
    ASSERT_EQ(File.size(), Notes.size() * 115);
    EXPECT_EQ(File.substr((Before - 1) * 115, 115), Bytes(Notes[Before - 1]));
    EXPECT_EQ(File.substr(Before * 115 + 57, 58), Bytes(Notes[Before]).substr(57));
    std::string Rest;
    for (size_t I = Before + 1; I < Second; ++I) Rest += Bytes(Notes[I]);
    EXPECT_EQ(File.substr((Before + 1) * 115, Rest.size()), Rest);
    const std::string Marker("////////\0\0\0////////\0////////\0", 29);
    EXPECT_EQ(File.substr(Second * 115, 29), Marker);
    EXPECT_EQ(NoticeFile.NumActiveRecs, static_cast<int32_t>(Notes.size()) - 1);

    SetDfFaultHook(nullptr);
    ResetStoreGlobals();
    EXPECT_EQ(RunCheck(1993, 12, 30, "k"), 1);
    EXPECT_FALSE(CkFailed());
    File = ReadFile();
    EXPECT_EQ(File.substr(Middle * 115, 29), Marker);
    EXPECT_EQ(File.substr((Middle + 1) * 115, 115), Bytes(Notes[Middle + 1]));
  }
}

// While a notice waits, every note judged before it is marked in the file; those after it
// are judged, and marked, only once it has been answered. A check stopped at the notice
// leaves the earlier marks behind. Each notice's state is taken as it goes out.
std::string MarksOf(const std::string& File) {
  std::string Marks;
  for (size_t At = 0; At + 115 <= File.size(); At += 115)
    Marks += File.compare(At, 9, DelStr, 9) == 0 ? 'm' : '-';
  return Marks;
}
fs::path MarkedFile;
std::vector<std::string> MarksAtNotice;
bool TakeMarksAtNotice(const std::string&, const std::string&) {
  std::ifstream In(MarkedFile, std::ios::binary);
  MarksAtNotice.push_back(MarksOf(std::string(std::istreambuf_iterator<char>(In), {})));
  return true;
}

TEST_F(CheckRun, MarksJudgedBeforeANoticeAreInTheFileWhileItWaits) {
  const RemRecordInfo Past = Note("N", "06/01/93", "0", "Past");
  const RemRecordInfo Due = Note("Y", "06/16/93", "3", "Due");
  const RemRecordInfo Later = Note("Y", "07/04/93", "3", "Later");
  struct {
    std::vector<RemRecordInfo> Notes;
    std::vector<std::string> AtNotices;
    std::string AtEnd;
  } Cases[] = {
      {{Past, Due, Note("N", "06/02/93", "0", "Past too")}, {"m--"}, "m-m"},
      {{Due, Past}, {"--"}, "-m"},
      {{Past, Due, Past, Past, Due, Later, Past}, {"m------", "m-mm---"}, "m-mm--m"},
  };
  MarkedFile = DatFile;
  plat::NoticeSetFake(TakeMarksAtNotice);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.AtEnd);
    ResetStoreGlobals();
    WriteNotes(C.Notes);
    MarksAtNotice.clear();
    EXPECT_EQ(RunCheck(1993, 6, 15, ""), 1);
    EXPECT_EQ(MarksAtNotice, C.AtNotices);
    EXPECT_EQ(MarksOf(ReadFile()), C.AtEnd);
  }
  plat::NoticeSetFake(nullptr);
}

// The walk goes a block of the read-ahead at a time (1,140 records): deleted records at the
// end of one block and the start of the next are counted once each, and the notes acted on
// at the edges of blocks are found where the original walk, a record at a time, found them.
TEST_F(CheckRun, BlockEdgesKeepTheCountAndTheNotes) {
  RemRecordInfo Deleted = Note("Y", "12/30/93", "0", "deleted, must not show");
  std::memcpy(Deleted.ID, DelStr, sizeof DelStr);
  std::vector<RemRecordInfo> Notes(2300, Note("Y", "07/04/93", "3", "Not due"));
  for (size_t At : {1138u, 1139u, 1140u, 2299u}) Notes[At] = Deleted;
  Notes[1141] = Note("Y", "12/31/93", "1", "After the deleted");
  Notes[2279] = Note("N", "05/05/92", "7", "Past, last of a block");
  Notes[2280] = Note("N", "12/30/93", "0", "First of a block");
  WriteNotes(Notes);
  EXPECT_EQ(RunCheck(1993, 12, 30, "ab"), 1);
  EXPECT_EQ(plat::KbdScriptLeft(), 0u);  // two notices, one key each
  EXPECT_EQ(ScrText(10, 6, 21), "First of a block");
  const std::string File = ReadFile();
  ASSERT_EQ(File.size(), 2300u * 115);
  EXPECT_EQ(File.substr(2279 * 115, 9), std::string(DelStr, 9));
  EXPECT_EQ(File.substr(2280 * 115, 115), Bytes(Notes[2280]));
  EXPECT_EQ(NoticeFile.NumActiveRecs, 2300 - 4 - 1);
}

// ---------------------------------------------------------------------------------------
// Beside other runs
// ---------------------------------------------------------------------------------------

// An editor in another terminal holds the data file's lock: the check shows what is due,
// marks nothing and does not wait; a later check, with the editor gone, marks the note.
TEST_F(CheckRun, BesideAnOpenEditorShowsEverythingAndMarksLater) {
  const RemRecordInfo Due = Note("Y", "12/31/93", "3", "New Year's Eve");
  const RemRecordInfo Past = Note("N", "11/11/93", "0", "Long past");
  WriteNotes({Past, Due});
  int Editor = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  ASSERT_GE(Editor, 0);
  EXPECT_EQ(RunCheck(1993, 12, 30, "k"), 0);
  EXPECT_EQ(ScrText(10, 6, 19), "New Year's Eve");
  EXPECT_EQ(plat::KbdScriptLeft(), 0u);
  EXPECT_EQ(ReadFile(), Bytes(Past) + Bytes(Due));
  EXPECT_FALSE(CkFailed());  // the next check marks it: nothing failed
  plat::UnlockData(Editor);

  ResetStoreGlobals();
  EXPECT_EQ(RunCheck(1993, 12, 30, "k"), 1);
  EXPECT_EQ(ReadFile().substr(0, 9), std::string("////////\0", 9));
  EXPECT_EQ(ReadFile().substr(115), Bytes(Due));
  // The check let go of the lock after its mark.
  int After = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  EXPECT_GE(After, 0);
  plat::UnlockData(After);
}

// While a notice waited, an editor ran: it changed the note in place, or its quit renamed a
// new data file into place. The mark then lands nowhere, not even on identical bytes in the
// new file.
TEST_F(CheckRun, NoMarkAfterTheFileChangedWhileANoticeWaited) {
  const RemRecordInfo Past = Note("N", "11/11/93", "0", "Long past");
  const RemRecordInfo Other = Note("N", "01/05/94", "3", "Someone else");
  enum How { Untouched, ChangedInPlace, RenamedIn };
  for (How Change : {Untouched, ChangedInPlace, RenamedIn}) {
    SCOPED_TRACE(Change);
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVO\\TAVOK.DAT");
    WriteNotes({Other, Past});
    ASSERT_EQ(UpDateNumRemRecs(), 0);
    ASSERT_EQ(ReadRemRecSeq(1), 1);
    const RemRecordInfo AsRead = RemReadBuf;
    std::string Now = Bytes(Other) + Bytes(Past);
    if (Change == ChangedInPlace) {
      Now = Bytes(Past) + Bytes(Other);
      WriteFile(Now);
    }
    if (Change == RenamedIn) {
      std::ofstream(Root / "TAVO" / "NEW.DAT", std::ios::binary) << Now;
      fs::rename(Root / "TAVO" / "NEW.DAT", DatFile);
    }
    EXPECT_EQ(MarkExpiredNotes({{1, AsRead}}), Change == Untouched ? 1 : 0);
    if (Change == Untouched) {
      EXPECT_EQ(ReadFile().substr(115, 9), std::string("////////\0", 9));
    } else {
      EXPECT_EQ(ReadFile(), Now);
    }
  }
}

}  // namespace
