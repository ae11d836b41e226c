// The whole check on small data files: notice screens, keys, marks left in the file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "check/CkRem.h"
#include "check_run_fixture.h"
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

using namespace checktest;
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
