// The whole check on small data files: notice screens, keys, marks left in the file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "check/CkRem.h"
#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostMessage.h"
#include "platform/pc/SysDate.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Notice.h"
#include "platform/term/Presenter.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"
#include "support/ScreenAsText.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;
using twtest::Bg;
using twtest::Fg;
using twtest::ScrText;

namespace {

// A text into a record field, cut to leave room for its NUL.
template <size_t N>
void PutField(char (&Field)[N], const char* Text) {
  const size_t Len = strnlen(Text, N - 1);
  std::memcpy(Field, Text, Len);
  Field[Len] = '\0';
}

RemRecordInfo Note(const char* Yearly, const char* Date, const char* Notice, const char* Event) {
  RemRecordInfo R;
  std::memset(&R, 0, sizeof R);
  PutField(R.Date, Date);
  PutField(R.AdvanceNotice, Notice);
  PutField(R.RemindEveryYear, Yearly);
  PutField(R.Event, Event);
  return R;
}

std::string Bytes(const RemRecordInfo& R) {
  return std::string(reinterpret_cast<const char*>(&R), sizeof R);
}

// The drive C: of one test: a fresh host folder holding \TAVO\TAVOK.DAT, and every global
// at its start state with today's date set.
class CheckRun : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"check-unit"};
  fs::path Root = Tmp.Root;
  fs::path DatFile = Root / "TAVO" / "TAVOK.DAT";

  void SetUp() override {
    fs::create_directory(Tmp.Map('C') / "TAVO");
    plat::ResetScreen();
    plat::ResetKeyboard();
    plat::EquipSetFake(2);  // 80 x 25 colour
    ResetWindowGlobals();
    ResetStoreGlobals();
    ResetDateGlobals();
  }
  void TearDown() override {
    ResetStoreGlobals();  // closes the data file
    plat::ResetKeyboard();
    plat::PresSetFakeTerm(0, 0);
    plat::EquipSetFake(-1);
    plat::ResetSysDate();
    Tmp.Empty();
  }

  void WriteFile(const std::string& Content) {
    std::ofstream(DatFile, std::ios::binary) << Content;
  }
  void WriteNotes(const std::vector<RemRecordInfo>& Notes) {
    std::string All;
    for (const RemRecordInfo& R : Notes) All += Bytes(R);
    WriteFile(All);
  }
  std::string ReadFile() {
    std::ifstream In(DatFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }

  // Start-up's part: today's date, the colours and the path, then the check.
  int16_t RunCheck(int Y, int M, int D, const std::string& Keys) {
    plat::ResetSysDate(Y, M, D);
    EXPECT_EQ(GetASCDate(), 1);
    EquipCk();
    std::strcpy(ProgPath, "C:\\TAVO\\");
    std::strcpy(DatPath, "C:\\TAVO\\TAVOK.DAT");
    plat::KbdSetScript(Keys);
    int16_t Result = CkReminders();
    FlushStr();
    return Result;
  }
};

// Window 1 is screen columns 5 to 75 and rows 6 to 15; its text starts at column 6.
TEST_F(CheckRun, NoticeScreenTextPositionsAndColours) {
  WriteNotes({Note("N", "01/03/94", "5", "Dentist at nine")});
  EXPECT_EQ(RunCheck(1993, 12, 30, "x"), 0);
  EXPECT_EQ(plat::KbdScriptLeft(), 0u);

  EXPECT_EQ(ScrText(7, 6, 40), "Today is Thursday December 30, 1993");
  EXPECT_EQ(ScrText(8, 6, 41), "  You wished to be reminded about - ");
  EXPECT_EQ(ScrText(10, 6, 45), "Dentist at nine" + std::string(25, ' '));
  EXPECT_EQ(ScrText(11, 6, 45), std::string(40, ' '));
  EXPECT_EQ(ScrText(13, 6, 43), "That occurs on Monday  January 3, 1994");
  EXPECT_EQ(ScrText(17, 5, 63), "Press any key to check for additional reminder messages ...");

  EXPECT_EQ(Fg(6, 7), 14);  // "Today is" in yellow
  EXPECT_EQ(Fg(6, 8), 14);
  EXPECT_EQ(Fg(6, 10), 15);   // the event in white
  EXPECT_EQ(Fg(6, 13), 14);   // "That occurs on " in yellow
  EXPECT_EQ(Fg(21, 13), 15);  // the date in white
  for (int Row : {7, 10, 13}) EXPECT_EQ(Bg(6, Row), 1);
  EXPECT_EQ(Bg(5, 17), 7);
  EXPECT_EQ(Fg(5, 17), 0);

  // The frame and the title came with the notice.
  EXPECT_EQ(plat::GetScrCell(4, 4).Ch, 0xC9);
  EXPECT_EQ(plat::GetScrCell(76, 20).Ch, 0xBC);
  EXPECT_NE(ScrText(5, 5, 75), std::string(71, ' '));
  // A one-time note shown on a day before its date stays.
  EXPECT_EQ(ReadFile(), Bytes(Note("N", "01/03/94", "5", "Dentist at nine")));
}

TEST_F(CheckRun, ThreeDueNotesNeedThreeKeysInFileOrder) {
  WriteNotes({Note("Y", "01/01/93", "7", "First"), Note("N", "05/05/92", "3", "Gone"),
              Note("Y", "12/31/80", "3", "Second"), Note("N", "01/02/94", "9", "Third")});
  EXPECT_EQ(RunCheck(1993, 12, 30, std::string("a\0;b", 4) + "zz"), 1);
  // F1 is two bytes but answers one prompt; the two spare keys are left over.
  EXPECT_EQ(plat::KbdScriptLeft(), 2u);
  EXPECT_EQ(ScrText(10, 6, 10), "Third");
  EXPECT_EQ(ScrText(13, 6, 44), "That occurs on Sunday  January 2, 1994 ");
  EXPECT_EQ(plat::GetScrCell(4, 4).Ch, 0xC9);
}

TEST_F(CheckRun, NothingDueDrawsNothing) {
  WriteNotes({Note("Y", "07/04/93", "3", "Later"), Note("N", "06/01/89", "7", "2089")});
  EXPECT_EQ(RunCheck(1993, 12, 30, "k"), 0);
  EXPECT_TRUE(plat::ScrIsBlank());
  EXPECT_EQ(plat::KbdScriptLeft(), 1u);
  EXPECT_EQ(WinX1[0], 0);  // the window table was never filled
}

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

// Fields without a NUL must be read within their width: an 80-byte event shows 80
// characters and nothing of the notice days behind it.
TEST_F(CheckRun, FieldsWithoutTerminatorStayInTheirWidth) {
  RemRecordInfo R = Note("Y", "12/30/93", "0", "");
  std::memset(R.Event, 'E', sizeof R.Event);
  std::memcpy(R.AdvanceNotice, "0000", 4);
  std::memcpy(R.Date, "12/30/93X", 9);
  WriteNotes({R});
  EXPECT_EQ(RunCheck(1993, 12, 30, "k"), 0);
  EXPECT_EQ(ScrText(10, 6, 45), std::string(40, 'E'));
  EXPECT_EQ(ScrText(11, 6, 46), std::string(40, 'E') + " ");
}

// Random bytes, control bytes and escape sequences: the check judges them like any note and
// never crashes or reads outside a record.
TEST_F(CheckRun, GarbageFileIsSurvived) {
  std::string Noise;
  uint32_t Seed = 12345;
  for (int i = 0; i < 401 * 115; ++i) {
    Seed = Seed * 1103515245u + 12345u;
    Noise += static_cast<char>(Seed >> 16);
  }
  // The note with escape sequences comes last, so its notice is the one left on screen;
  // a trailing fragment follows it.
  RemRecordInfo Esc = Note("Y", "12/30/93", "0",
                           "\x1b[2J\x1b]0;title\x07\x9b"
                           "31m");
  std::string All = Noise.substr(0, 400 * 115) + Bytes(Esc) + Noise.substr(0, 57);
  WriteFile(All);
  EXPECT_GE(RunCheck(1993, 12, 30, ""), 0);
  EXPECT_EQ(plat::GetScrCell(6, 10).Ch, 0x1B);  // a glyph on the screen, nothing more
  EXPECT_EQ(ReadFile().size(), All.size());
}

// Notes that do not open (an I/O error): nothing is shown or written, the store's one line
// says why, and the check ends as one that failed. The check after it starts clean.
TEST_F(CheckRun, NotesThatDoNotOpenFailTheCheck) {
  const RemRecordInfo Due = Note("Y", "12/31/93", "3", "New Year's Eve");
  WriteNotes({Note("N", "11/11/93", "0", "Long past"), Due});
  const std::string Before = ReadFile();
  SetDfFaultHook([](int32_t) { return true; });
  std::string Said;
  plat::HostMessageCapture(&Said);
  EXPECT_EQ(RunCheck(1993, 12, 30, "k"), 0);
  plat::HostMessageCapture(nullptr);
  SetDfFaultHook(nullptr);
  EXPECT_TRUE(CkFailed());
  EXPECT_TRUE(plat::ScrIsBlank());
  EXPECT_EQ(plat::KbdScriptLeft(), 1u);
  EXPECT_EQ(ReadFile(), Before);
  EXPECT_EQ(Said, std::string(program_invocation_short_name) +
                      ": the notes in C:\\TAVO\\TAVOK.DAT (" + DatFile.string() +
                      ") could not be read: Input/output error\n");

  ResetStoreGlobals();
  EXPECT_EQ(RunCheck(1993, 12, 30, "k"), 1);
  EXPECT_FALSE(CkFailed());
  EXPECT_EQ(ScrText(10, 6, 19), "New Year's Eve");
}

TEST_F(CheckRun, UnusableTodayExaminesNothing) {
  WriteNotes({Note("N", "05/05/92", "7", "Long past")});
  plat::ResetSysDate(1993, 12, 30);
  std::strcpy(DatPath, "C:\\TAVO\\TAVOK.DAT");
  std::strcpy(StrCur.CompDate, "00/01/93");
  plat::KbdSetScript("");
  EXPECT_EQ(CkReminders(), -1);
  FlushStr();
  EXPECT_EQ(ReadFile(), Bytes(Note("N", "05/05/92", "7", "Long past")));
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

// With no terminal to show the screen, each due notice goes out before its key is awaited:
// as one desktop notification holding the event and when it next occurs (a yearly note in
// the coming year, not its stored one), or, without a notification service, as the
// screen's rows in glyphs on standard output. Expired notes are marked all the same.
std::vector<std::pair<std::string, std::string>> Notified;
bool NotifyTaken(const std::string& S, const std::string& B) {
  Notified.emplace_back(S, B);
  return true;
}
bool NoService(const std::string&, const std::string&) { return false; }

TEST_F(CheckRun, NoticesWithoutATerminalReachTheUser) {
  const std::vector<RemRecordInfo> Notes = {Note("Y", "01/01/93", "7", "New Year \x1b[2J"),
                                            Note("N", "11/11/93", "0", "Expired"),
                                            Note("N", "01/02/94", "9", "Dentist")};
  WriteNotes(Notes);
  Notified.clear();
  plat::NoticeSetFake(NotifyTaken);
  plat::StdCaptureStart();
  EXPECT_EQ(RunCheck(1993, 12, 30, ""), 1);
  EXPECT_EQ(plat::StdCaptureTake(), "");
  ASSERT_EQ(Notified.size(), 2u);
  EXPECT_EQ(Notified[0].first, "New Year \u2190[2J");
  EXPECT_EQ(Notified[0].second, "Sat 1994-01-01, in 2 days (yearly)");
  EXPECT_EQ(Notified[1].first, "Dentist");
  EXPECT_EQ(Notified[1].second, "Sun 1994-01-02, in 3 days");
  EXPECT_EQ(ReadFile().substr(115, 9), std::string("////////\0", 9));

  WriteNotes(Notes);
  plat::NoticeSetFake(NoService);
  plat::StdCaptureStart();
  EXPECT_EQ(RunCheck(1993, 12, 30, ""), 1);
  std::string Out = plat::StdCaptureTake();
  plat::NoticeSetFake(nullptr);
  EXPECT_EQ(Out.find('\x1b'), std::string::npos);
  size_t First = Out.find("New Year");
  size_t Second = Out.find("Dentist");
  ASSERT_NE(First, std::string::npos);
  ASSERT_NE(Second, std::string::npos);
  EXPECT_LT(First, Second);
  EXPECT_LT(First, Out.find("That occurs on Friday  January 1, 1993"));
  EXPECT_NE(Out.find("Today is Thursday December 30, 1993"), std::string::npos);
  EXPECT_EQ(Out.find("Expired"), std::string::npos);
  EXPECT_EQ(ReadFile().substr(115, 9), std::string("////////\0", 9));
}

// A terminal that just holds the notice screen shows it, prints nothing, and takes a key
// per notice (one too small for it: check_notice_test).
TEST_F(CheckRun, ATerminalThatHoldsTheNoticeShowsIt) {
  WriteNotes({Note("Y", "01/01/93", "7", "New Year"), Note("N", "11/11/93", "0", "Expired"),
              Note("N", "01/02/94", "9", "Dentist")});
  plat::PresSetFakeTerm(73, 17);
  EXPECT_EQ(RunCheck(1993, 12, 30, "xyz"), 1);
  EXPECT_EQ(plat::KbdScriptLeft(), 1u);
  EXPECT_EQ(plat::PresTakeFakePrinted(), "");
}

}  // namespace
