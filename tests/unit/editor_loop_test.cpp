// Scripted editor sessions: a start file, the keys, and what the screen, standard output
// and the data file show afterwards. Screens are taken as each menu or message waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/Windows.h"
#include "datafile/RemRecord.h"
#include "datafile/RemStore.h"
#include "datafile_fixture.h"
#include "dates/DateStr.h"
#include "editor/EdLoop.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostMessage.h"
#include "platform/pc/SysDate.h"
#include "platform/pc/Ticks.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------
// Keys, records, screens
// ---------------------------------------------------------------------------------------

std::string FKey(int N) { return std::string{'\0', static_cast<char>(58 + N)}; }
const std::string F1 = FKey(1), F2 = FKey(2), F3 = FKey(3), F4 = FKey(4), F5 = FKey(5);
const std::string Esc = "\x1b", Ent = "\r", Bs = "\b";

// The order of the text form: yearly flag, date, days of notice, event.
RemRecordInfo Note(const char* Yearly, const char* Date, const char* Days, const char* Event) {
  return MakeRec(Date, Event, Days, Yearly);
}

struct Snap {
  int Where;
  std::vector<plat::ScrCell> Cells;
  const plat::ScrCell& At(int Col, int Row) const { return Cells[(Row - 1) * 80 + (Col - 1)]; }
  std::string Text(int Row, int From = 1, int To = 80) const {
    std::string S;
    for (int C = From; C <= To; ++C) S += static_cast<char>(At(C, Row).Ch);
    return S;
  }
  int Fg(int Col, int Row) const { return At(Col, Row).Attr & 0x0F; }
  // Fields of the data window in screen cells: window 1 starts at column 5, row 6.
  std::string DateField() const { return Text(7, 6, 15); }
  std::string EventRow1() const { return Text(10, 6, 45); }
  std::string MenuLine() const { return Text(16, 5, 75); }
  std::string MsgLine(int N) const { return Text(15 + N, 5, 75); }
  bool ModifyDeleteGreyed() const { return Fg(14, 16) == DarkGrey && Fg(25, 16) == DarkGrey; }
};

std::vector<Snap> Snaps;
std::function<void(int Where, size_t Index)> OnWait;

void TakeSnap(int Where) {
  Snap S{Where, {}};
  for (int R = 1; R <= 25; ++R)
    for (int C = 1; C <= 80; ++C) S.Cells.push_back(plat::GetScrCell(C, R));
  Snaps.push_back(S);
  if (OnWait) OnWait(Where, Snaps.size() - 1);
}

std::string Padded(const std::string& Text, size_t Width) {
  std::string S = Text;
  S.resize(Width, ' ');
  return S;
}

// ---------------------------------------------------------------------------------------
// Fixture: a temporary drive C: with C:\TAVO\, today 06/15/93, the colour table
// ---------------------------------------------------------------------------------------

class EditorLoop : public ::testing::Test {
 protected:
  fs::path Dir;

  void SetUp() override {
    std::random_device Rd;
    Dir = fs::temp_directory_path() / ("tw-edloop-" + std::to_string(Rd()) + std::to_string(Rd()));
    fs::create_directories(Dir / "TAVO");
    plat::SetDriveMap('C', Dir.string());
    plat::ResetScreen();
    plat::ResetKeyboard();
    plat::TicksSetFake({0});
    plat::EquipSetFake(2);
    SetToday(1993, 6, 15);
    ResetStoreGlobals();
    ResetEditorGlobals();
    ResetWindowGlobals();
    EquipCk();
    plat::SetCursorShape(plat::CurHidden);
    std::snprintf(ProgPath, sizeof ProgPath, "C:\\TAVO\\");
    std::snprintf(DatPath, sizeof DatPath, "C:\\TAVO\\TAVOK.DAT");
    Snaps.clear();
    OnWait = nullptr;
    EdWaitHook = TakeSnap;
  }

  void TearDown() override {
    ResetEditorGlobals();
    ResetStoreGlobals();
    plat::ResetKeyboard();
    plat::ResetTicks();
    plat::EquipSetFake(-1);
    plat::ResetDosFs();
    OnWait = nullptr;
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
  }

  static void SetToday(int Y, int M, int D) {
    plat::ResetSysDate(Y, M, D);
    ResetDateGlobals();
    GetASCDate();
  }

  fs::path DatFile() const { return Dir / "TAVO" / "TAVOK.DAT"; }
  fs::path BakFile() const { return Dir / "TAVO" / "TAVOK.BAK"; }

  void WriteDat(const std::vector<RemRecordInfo>& Recs) const {
    std::ofstream Out(DatFile(), std::ios::binary);
    for (const auto& R : Recs) Out.write(reinterpret_cast<const char*>(&R), sizeof R);
  }
  static std::string Bytes(const fs::path& P) {
    std::ifstream In(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }
  static std::vector<RemRecordInfo> Recs(const fs::path& P) {
    std::string B = Bytes(P);
    std::vector<RemRecordInfo> Out(B.size() / sizeof(RemRecordInfo));
    if (!Out.empty()) std::memcpy(Out.data(), B.data(), Out.size() * sizeof(RemRecordInfo));
    return Out;
  }

  // Runs the editor to its end; standard output is returned, bells included.
  std::string Run(const std::string& Keys) {
    plat::KbdSetScript(Keys);
    plat::StdCaptureStart();
    RunEditor();
    return plat::StdCaptureTake();
  }

  std::vector<int> Wheres() const {
    std::vector<int> W;
    for (const auto& S : Snaps) W.push_back(S.Where);
    return W;
  }

  // The editor always hands back a blank screen in normal video and the normal cursor,
  // with the data file closed.
  void ExpectHandedBack() const {
    EXPECT_TRUE(plat::ScrIsBlank());
    EXPECT_EQ(plat::GetCursorShape(), plat::CurNormal);
    EXPECT_EQ(NoticeFile.Status, 0);
  }
};

const std::string Bell = "\a";

// ---------------------------------------------------------------------------------------
// Start screen and menu keys
// ---------------------------------------------------------------------------------------

TEST_F(EditorLoop, StartScreenAndKeysThatDoNothing) {
  WriteDat({Note("N", "07/04/93", "7", "Picnic")});
  const std::string Before = Bytes(DatFile());
  std::string Ignored = FKey(6) + FKey(7) + FKey(8) + FKey(9) + FKey(10) + "x" + Ent + "\x03";
  std::string Out = Run(Esc + F2 + F3 + Ignored + F5);

  // Start, then ESC, F2 and F3 each draw the menu again; the ignored keys never leave the
  // menu's own key loop.
  ASSERT_EQ(Wheres(), (std::vector<int>{0, 0, 0, 0}));
  const Snap& S = Snaps[0];
  EXPECT_NE(S.Text(5).find("Tickwell Note"), std::string::npos);
  EXPECT_EQ(S.Text(6, 5, 30), " Reminder Date (MO/DA/YR)-");
  EXPECT_EQ(S.Text(9, 5, 32), " Event To Be Reminded About-");
  EXPECT_EQ(S.Text(12, 5, 38), " Number of Days Of Advance Notice-");
  EXPECT_EQ(S.DateField(), Padded("", 10));  // no fields before a search
  EXPECT_EQ(S.MenuLine(), Padded(" F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit  ", 71));
  EXPECT_TRUE(S.ModifyDeleteGreyed());
  EXPECT_EQ(S.Fg(6, 16), Blue);        // F1 key name
  EXPECT_EQ(S.Fg(36, 16), Blue);       // F4 key name
  EXPECT_EQ(S.Fg(18, 18), LightGrey);  // ENTER help line hidden
  EXPECT_EQ(S.Fg(6, 19), LightGrey);   // ESC help line hidden
  for (const auto& Later : Snaps) EXPECT_EQ(Later.Text(16), S.Text(16));

  EXPECT_EQ(Out, "");  // no bell, no quit lines
  EXPECT_EQ(Bytes(DatFile()), Before);
  EXPECT_FALSE(fs::exists(BakFile()));
  ExpectHandedBack();
}

// ---------------------------------------------------------------------------------------
// Adding a note
// ---------------------------------------------------------------------------------------

TEST_F(EditorLoop, AddDoneAtOnceAsksForDateThenEventThenSavesAndSorts) {
  WriteDat({Note("Y", "12/25/93", "3", "Christmas")});
  const std::string Before = Bytes(DatFile());
  // F4 at once: date message, any key, the date editor with today's date: ENTER, "n".
  // F4 again: event message; F1 as its key must be eaten whole, not typed as ";".
  // ENTER leaves the event empty, which is allowed; F4 saves.
  std::string Out = Run(F1 + F4 + "k" + Ent + "n" + F4 + F1 + Ent + F4 + F5);

  ASSERT_EQ(Wheres(), (std::vector<int>{0, 1, 2, 1, 2, 1, 0}));
  EXPECT_EQ(Snaps[1].Fg(6, 18), LightGrey);  // entry menu: ENTER line hidden
  EXPECT_EQ(Snaps[1].Fg(6, 19), Black);      // ESC line shown
  EXPECT_EQ(Snaps[1].MenuLine(),
            Padded(" F1 Date  F2 Event  F3 # Days Prior Warning  F4 Done - Save Reminder", 71));
  EXPECT_EQ(Snaps[2].MsgLine(1), Padded(NoDateMsg1, 71));
  EXPECT_EQ(Snaps[2].MsgLine(2), Padded(NoDateMsg2, 71));
  EXPECT_EQ(Snaps[3].DateField(), " 06/15/93 ");
  EXPECT_EQ(Snaps[4].MsgLine(1), Padded(NoEventMsg1, 71));
  EXPECT_EQ(Snaps[4].MsgLine(2), Padded(NoEventMsg2, 71));
  EXPECT_EQ(Snaps[6].DateField(), Padded("", 10));  // fresh data window after the save

  EXPECT_EQ(Out, Bell + Bell + SortingMsg + FinishedMsg);
  auto After = Recs(DatFile());
  ASSERT_EQ(After.size(), 2u);
  EXPECT_STREQ(After[0].Date, "06/15/93");
  EXPECT_STREQ(After[0].Event, "");
  EXPECT_STREQ(After[0].AdvanceNotice, "7");
  EXPECT_STREQ(After[0].RemindEveryYear, "N");
  EXPECT_STREQ(After[1].Event, "Christmas");
  // The backup is the file before compaction: the old note and the appended one.
  auto Bak = Recs(BakFile());
  ASSERT_EQ(Bak.size(), 2u);
  EXPECT_EQ(Bytes(BakFile()).substr(0, Before.size()), Before);
  EXPECT_STREQ(Bak[1].Date, "06/15/93");
  ExpectHandedBack();
}

// A new note is written as the whole edit buffer: only its values and their terminators
// are set, and every byte behind them is what the buffer held before the Add.
struct AddedBytesCase {
  const char* Name;
  std::vector<RemRecordInfo> Start;
  std::string Keys;
  std::vector<RemRecordInfo> Expected;  // the data file after the quit's sort
};

// Under, with each value and its terminator written over it as the editor types them.
RemRecordInfo Over(RemRecordInfo Under, const char* Date, const char* Yearly, const char* Event,
                   const char* Days) {
  std::memcpy(Under.Date, Date, std::strlen(Date) + 1);
  std::memcpy(Under.RemindEveryYear, Yearly, std::strlen(Yearly) + 1);
  std::memcpy(Under.Event, Event, std::strlen(Event) + 1);
  std::memcpy(Under.AdvanceNotice, Days, std::strlen(Days) + 1);
  return Under;
}

TEST_F(EditorLoop, AddedNoteKeepsTheBytesBehindItsValues) {
  // Today's date, "n", the event, and the notice days: ENTER keeps 7, or 365 is typed.
  auto Add = [](const std::string& Event, const std::string& DaysKeys) {
    return F1 + F1 + Ent + "n" + F2 + Event + Ent + F3 + DaysKeys + Ent + F4;
  };
  RemRecordInfo Zero;
  std::memset(&Zero, 0, sizeof Zero);
  // A note written by other means, with bytes behind each of its terminators.
  RemRecordInfo Shown;
  std::memset(&Shown, '#', sizeof Shown);
  std::memcpy(Shown.ID, "SHOWN-NOTE", 11);
  Shown = Over(Shown, "12/25/93", "Y", "Christmas dinner with the whole family", "365");
  std::memcpy(Shown.LastModDate, "12/01/92", 9);
  const RemRecordInfo Birthday = Over(Zero, "06/15/93", "N", "Birthday party", "365");

  const std::vector<AddedBytesCase> Cases = {
      {"before any search: zero bytes",
       {},
       Add("Tea", ""),
       {Over(Zero, "06/15/93", "N", "Tea", "7")}},
      // "Tea\0" then "stmas dinner...", "7\0" then "5\0", the shown note's ID and
      // LastModDate.
      {"after a displayed record: its bytes",
       {Shown},
       F4 + Add("Tea", ""),
       {Over(Shown, "06/15/93", "N", "Tea", "7"), Shown}},
      {"after a saved Add: the note saved",
       {},
       Add("Birthday party", Bs + "365") + Add("Tea", ""),
       {Birthday, Over(Birthday, "06/15/93", "N", "Tea", "7")}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    WriteDat(C.Start);
    EXPECT_EQ(Run(C.Keys + F5), std::string(SortingMsg) + FinishedMsg);
    std::string Want;
    for (const auto& R : C.Expected) Want.append(reinterpret_cast<const char*>(&R), sizeof R);
    EXPECT_EQ(Bytes(DatFile()), Want);
    // The screen shows the values only: the entry menu before the last F4 Done.
    ASSERT_GE(Snaps.size(), 2u);
    const Snap& Last = Snaps[Snaps.size() - 2];
    EXPECT_EQ(Last.Where, EdWaitEntryMenu);
    EXPECT_EQ(Last.EventRow1(), Padded("Tea", 40));
    EXPECT_EQ(Last.Text(11, 6, 45), Padded("", 40));
    EXPECT_EQ(Last.Text(13, 6, 9), "  7 ");
    ExpectHandedBack();
  }
}

TEST_F(EditorLoop, DateRefusedAfterTheYearlyQuestion) {
  // The date is cleared and 13/01/93 typed; the yearly question comes first, then the
  // refusal, then the date editor again, where ESC gives up the Add.
  std::string Out = Run(F1 + F1 + std::string(8, '\b') + "13/01/93" + Ent + "y" + "k" + Esc + F5);

  ASSERT_EQ(Wheres(), (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(Snaps[2].MsgLine(1), Padded(BadDateMsg1, 71));
  EXPECT_EQ(Snaps[2].MsgLine(2), Padded(BadDateMsg2, 71));
  EXPECT_EQ(Snaps[2].Text(7, 19, 55), " Remind about this event every year. ");
  EXPECT_STREQ(RemBuf.Date, "13/01/93");
  EXPECT_STREQ(RemBuf.RemindEveryYear, "Y");
  EXPECT_EQ(EvDateEntryFlag, 0);
  EXPECT_EQ(Out, Bell);
  EXPECT_TRUE(!fs::exists(DatFile()) || fs::file_size(DatFile()) == 0);
  ExpectHandedBack();
}

TEST_F(EditorLoop, EscAbandonsAddAndModifyAndAnAddEndsTheSearch) {
  WriteDat({Note("N", "07/04/93", "7", "Picnic")});
  const std::string Before = Bytes(DatFile());
  std::string Keys = F4 +                         // Picnic shown
                     F2 + F2 + "X" + Ent + Esc +  // event changed, ESC in the menu
                     F2 + F3 + Bs + "9" + Esc +   // ESC inside a field editor
                     F1 + F1 + Ent + "n" + F2 + "abc" + Ent + Esc +  // a whole Add given up
                     F2 + F3 +  // the search has ended: nothing
                     F5;
  std::string Out = Run(Keys);

  ASSERT_EQ(Wheres(), (std::vector<int>{0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0}));
  EXPECT_FALSE(Snaps[1].ModifyDeleteGreyed());
  EXPECT_EQ(Snaps[1].EventRow1(), Padded("Picnic", 40));
  EXPECT_TRUE(Snaps[10].ModifyDeleteGreyed());
  EXPECT_EQ(SrchFlag, 0);
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Bytes(DatFile()), Before);
  EXPECT_FALSE(fs::exists(BakFile()));
  ExpectHandedBack();
}

// ---------------------------------------------------------------------------------------
// Browsing
// ---------------------------------------------------------------------------------------

struct BrowseCase {
  const char* Name;
  int Month, Day;  // today, in 1993
  std::vector<RemRecordInfo> File;
  std::vector<std::string> Shown;  // the date field after each F4
};

TEST_F(EditorLoop, BrowseOrder) {
  const std::vector<BrowseCase> Cases = {
      {"before, on, after today",
       6,
       15,
       {Note("N", "03/01/93", "7", "Before"), Note("N", "06/15/93", "7", "Today"),
        Note("N", "09/01/92", "7", "After")},
       {"09/01/92", "03/01/93", "06/15/93", "09/01/92"}},
      {"nothing after today",
       12,
       31,
       {Note("N", "01/01/93", "7", "A"), MakeDeleted(), Note("N", "02/02/94", "7", "B")},
       {"01/01/93", "02/02/94", "01/01/93"}},
      {"deleted records passed over, also at the wrap",
       6,
       15,
       {MakeDeleted(), Note("N", "07/01/93", "7", "A"), MakeDeleted(),
        Note("N", "02/01/93", "7", "B"), MakeDeleted()},
       {"07/01/93", "02/01/93", "07/01/93"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    SetToday(1993, C.Month, C.Day);
    WriteDat(C.File);
    const std::string Before = Bytes(DatFile());
    std::string Keys;
    for (size_t I = 0; I < C.Shown.size(); ++I) Keys += F4;
    EXPECT_EQ(Run(Keys + F5), "");
    ASSERT_EQ(Snaps.size(), C.Shown.size() + 1);
    for (size_t I = 0; I < C.Shown.size(); ++I) {
      EXPECT_EQ(Snaps[I + 1].DateField(), " " + C.Shown[I] + " ");
      EXPECT_EQ(Snaps[I + 1].Text(6, 5, 30), " Reminder Date (MO/DA/YR)-");  // labels stay
      EXPECT_FALSE(Snaps[I + 1].ModifyDeleteGreyed());
    }
    EXPECT_EQ(Bytes(DatFile()), Before);  // browsing writes nothing
  }
}

TEST_F(EditorLoop, SearchOnAFileWithNoActiveNoteEndsSilently) {
  WriteDat({MakeDeleted()});
  EXPECT_EQ(Run(F4 + F2 + F5), "");
  ASSERT_EQ(Wheres(), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(Snaps[1].ModifyDeleteGreyed());
  EXPECT_EQ(Snaps[1].DateField(), Padded("", 10));
  EXPECT_EQ(Bytes(DatFile()).size(), 115u);  // nothing deleted or added: left as it was
}

// ---------------------------------------------------------------------------------------
// Deleting and modifying, and what the quit does after each
// ---------------------------------------------------------------------------------------

TEST_F(EditorLoop, DeleteTheShownNoteThenTheLastActiveOne) {
  WriteDat({Note("N", "07/01/93", "7", "Alpha"), Note("N", "08/01/93", "7", "Beta")});
  OnWait = [this](int, size_t Index) {
    // Each delete is on the disk before the next key is read.
    if (Index == 2) {
      auto OnDisk = Recs(DatFile());
      ASSERT_EQ(OnDisk.size(), 2u);
      EXPECT_TRUE(RecIsDeleted(OnDisk[0]));
      EXPECT_FALSE(RecIsDeleted(OnDisk[1]));
    }
  };
  std::string Out = Run(F4 + F3 + F3 + F3 + F5);

  ASSERT_EQ(Snaps.size(), 5u);
  EXPECT_EQ(Snaps[1].EventRow1(), Padded("Alpha", 40));
  EXPECT_EQ(Snaps[2].EventRow1(), Padded("Beta", 40));
  // The last active note deleted: the search ends and its fields stay on the screen.
  EXPECT_TRUE(Snaps[3].ModifyDeleteGreyed());
  EXPECT_EQ(Snaps[3].EventRow1(), Padded("Beta", 40));
  EXPECT_EQ(Snaps[3].DateField(), " 08/01/93 ");
  EXPECT_EQ(Snaps[4].Text(10), Snaps[3].Text(10));  // F3 with no search does nothing

  EXPECT_EQ(Out, ElimMsg);
  EXPECT_EQ(fs::file_size(DatFile()), 0u);
  auto Bak = Recs(BakFile());
  ASSERT_EQ(Bak.size(), 2u);
  EXPECT_TRUE(RecIsDeleted(Bak[0]) && RecIsDeleted(Bak[1]));
  ExpectHandedBack();
}

TEST_F(EditorLoop, QuitAfterModifyOnlyLeavesOrderAndWritesNoMessage) {
  WriteDat({Note("N", "07/04/93", "7", "Picnic"), Note("Y", "12/25/93", "3", "Christmas")});
  std::string Before = Bytes(DatFile());
  OnWait = [this](int Where, size_t Index) {
    if (Where == EdWaitMainMenu && Index == 5) {  // after F4 Done: already on the disk
      EXPECT_STREQ(Recs(DatFile())[0].AdvanceNotice, "14");
    }
  };
  // Picnic shown; its notice days become 14 and its date 01/01/93; saved in place.
  std::string Out = Run(F4 + F2 + F3 + Bs + "14" + Ent + F1 + std::string(8, '\b') + "01/01/93" +
                        Ent + "n" + F4 + F5);

  ASSERT_EQ(Wheres(), (std::vector<int>{0, 0, 1, 1, 1, 0}));
  EXPECT_EQ(Snaps[5].DateField(), Padded("", 10));  // fresh data window
  EXPECT_EQ(Out, "");
  auto After = Recs(DatFile());
  ASSERT_EQ(After.size(), 2u);
  EXPECT_STREQ(After[0].AdvanceNotice, "14");
  EXPECT_STREQ(After[0].Date, "01/01/93");
  EXPECT_STREQ(After[0].Event, "Picnic");
  EXPECT_EQ(Bytes(DatFile()).substr(115), Before.substr(115));
  EXPECT_FALSE(fs::exists(BakFile()));
  EXPECT_EQ(SortFlag, 0);
  ExpectHandedBack();
}

// ---------------------------------------------------------------------------------------
// Failures told to the user
// ---------------------------------------------------------------------------------------

TEST_F(EditorLoop, FailedSaveIsToldAndCanBeTriedAgain) {
  // The folder of the data file is missing, so the file can be neither opened nor made;
  // the folder appears while the message waits, and F4 Done then saves the same note.
  std::snprintf(DatPath, sizeof DatPath, "C:\\LATER\\TAVOK.DAT");
  OnWait = [this](int Where, size_t) {
    if (Where == EdWaitMsg) fs::create_directories(Dir / "LATER");
  };
  std::string Out = Run(F1 + F1 + Ent + "n" + F2 + "Dentist" + Ent + F4 + "k" + F4 + F5);

  ASSERT_EQ(Wheres(), (std::vector<int>{0, 1, 1, 1, 2, 1, 0}));
  EXPECT_EQ(Snaps[4].MsgLine(1), Padded(SaveFailMsg1, 71));
  EXPECT_EQ(Snaps[4].MsgLine(2), Padded(TryAgainMsg2, 71));
  EXPECT_LE(std::strlen(SaveFailMsg1), 70u);
  EXPECT_LE(std::strlen(DelFailMsg1), 70u);
  EXPECT_EQ(Out, Bell + SortingMsg + FinishedMsg);
  auto After = Recs(Dir / "LATER" / "TAVOK.DAT");
  ASSERT_EQ(After.size(), 1u);
  EXPECT_STREQ(After[0].Event, "Dentist");
  EXPECT_FALSE(EdChangeLost());  // tried again, and saved: the run did its work
  ExpectHandedBack();
}

TEST_F(EditorLoop, FailedDeleteIsToldAndTheNoteStays) {
  WriteDat({Note("N", "07/01/93", "7", "Alpha"), Note("N", "08/01/93", "7", "Beta")});
  // While Alpha is shown the data file goes away and a folder of its name takes its place.
  OnWait = [this](int, size_t Index) {
    if (Index == 1) {
      fs::remove(DatFile());
      fs::create_directory(DatFile());
    }
  };
  std::string Out = Run(F4 + F3 + "k" + F5);

  ASSERT_EQ(Wheres(), (std::vector<int>{0, 0, 2, 0}));
  EXPECT_EQ(Snaps[2].MsgLine(1), Padded(DelFailMsg1, 71));
  EXPECT_EQ(Snaps[2].MsgLine(2), Padded(TryAgainMsg2, 71));
  EXPECT_EQ(Snaps[3].EventRow1(), Padded("Alpha", 40));
  EXPECT_FALSE(Snaps[3].ModifyDeleteGreyed());
  EXPECT_EQ(DelFlag, 0);
  EXPECT_EQ(Out, Bell);         // nothing deleted: no compaction at the quit
  EXPECT_TRUE(EdChangeLost());  // quit without trying again: the run ends with 99
  ExpectHandedBack();
}

// The data file removed while a note is shown: the store makes an empty one on its next
// operation, and neither a delete nor a save may then count as done or leave blank records.
TEST_F(EditorLoop, RemovedDataFileMakesDeleteAndSaveFail) {
  WriteDat({Note("N", "07/01/93", "7", "Alpha"), Note("N", "08/01/93", "7", "Beta")});
  OnWait = [this](int, size_t Index) {
    if (Index == 1) fs::remove(DatFile());
  };
  std::string Out = Run(F4 + F3 + "k" + F2 + F4 + "k" + Esc + F5);

  ASSERT_EQ(Wheres(), (std::vector<int>{0, 0, 2, 0, 1, 2, 1, 0}));
  EXPECT_EQ(Snaps[2].MsgLine(1), Padded(DelFailMsg1, 71));
  EXPECT_EQ(Snaps[5].MsgLine(1), Padded(SaveFailMsg1, 71));
  EXPECT_EQ(DelFlag, 0);
  EXPECT_EQ(SortFlag, 0);
  EXPECT_TRUE(Recs(DatFile()).empty());
  EXPECT_TRUE(EdChangeLost());
  ExpectHandedBack();
}

// The backup copied back over the data file while Alpha is shown: record 0 now holds
// another note, so neither the Modify nor the Delete may land on it. Both are told as a
// failed save is, and the file keeps what was copied in.
TEST_F(EditorLoop, BackupCopiedOverTheShownNoteMakesModifyAndDeleteFail) {
  WriteDat({Note("N", "07/01/93", "7", "Alpha"), Note("N", "08/01/93", "7", "Beta")});
  const std::vector<RemRecordInfo> Backup = {Note("Y", "12/25/93", "3", "Christmas"),
                                             Note("N", "07/01/93", "7", "Alpha")};
  OnWait = [&](int, size_t Index) {
    if (Index != 1) return;
    std::ofstream Out(DatFile(), std::ios::binary | std::ios::trunc);
    for (const auto& R : Backup) Out.write(reinterpret_cast<const char*>(&R), sizeof R);
  };
  std::string Out = Run(F4 + F2 + F2 + " party" + Ent + F4 + "k" + Esc + F3 + "k" + F5);

  ASSERT_EQ(Wheres(), (std::vector<int>{0, 0, 1, 1, 2, 1, 0, 2, 0}));
  EXPECT_EQ(Snaps[4].MsgLine(1), Padded(SaveFailMsg1, 71));
  EXPECT_EQ(Snaps[4].MsgLine(2), Padded(TryAgainMsg2, 71));
  EXPECT_EQ(Snaps[7].MsgLine(1), Padded(DelFailMsg1, 71));
  EXPECT_EQ(DelFlag, 0);
  EXPECT_EQ(Out, Bell + Bell);
  auto After = Recs(DatFile());
  ASSERT_EQ(After.size(), 2u);
  EXPECT_EQ(std::memcmp(After.data(), Backup.data(), 2 * sizeof(RemRecordInfo)), 0);
  ExpectHandedBack();
}

// A sync tool renames a new data file into place while the editor is open: the Add goes
// into that file, which the quit then sorts; nothing goes into the former one.
TEST_F(EditorLoop, AddAfterANewFileWasRenamedInGoesIntoIt) {
  WriteDat({Note("N", "07/01/93", "7", "Alpha")});
  OnWait = [this](int, size_t Index) {
    if (Index != 0) return;
    fs::create_hard_link(DatFile(), Dir / "TAVO" / "OLD.DAT");
    RemRecordInfo Beta = Note("N", "02/02/94", "7", "Beta");
    std::ofstream(Dir / "TAVO" / "NEW.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(&Beta), sizeof Beta);
    fs::rename(Dir / "TAVO" / "NEW.DAT", DatFile());
  };
  std::string Out = Run(F1 + F1 + Ent + "n" + F2 + "Dentist" + Ent + F4 + F5);

  EXPECT_EQ(Out, std::string(SortingMsg) + FinishedMsg);
  auto After = Recs(DatFile());
  ASSERT_EQ(After.size(), 2u);
  EXPECT_STREQ(After[0].Event, "Beta");
  EXPECT_STREQ(After[1].Event, "Dentist");
  auto Old = Recs(Dir / "TAVO" / "OLD.DAT");
  ASSERT_EQ(Old.size(), 1u);
  EXPECT_STREQ(Old[0].Event, "Alpha");
  ExpectHandedBack();
}

TEST_F(EditorLoop, FailedCompactionAtQuitIsToldAndLeavesTheFile) {
  WriteDat({Note("N", "07/01/93", "7", "Alpha"), Note("N", "08/01/93", "7", "Beta")});
  // A folder in the backup's place that cannot be replaced makes the compaction fail.
  fs::create_directories(BakFile() / "KEEP");
  std::string Out = Run(F4 + F3 + F5);

  EXPECT_EQ(Out, std::string(ElimMsg) + ElimFailMsg);
  auto After = Recs(DatFile());
  ASSERT_EQ(After.size(), 2u);
  EXPECT_TRUE(RecIsDeleted(After[0]));
  EXPECT_STREQ(After[1].Event, "Beta");
  ExpectHandedBack();
}

// The data file holds as many records as the format can: a new note is refused (it would
// stand where no pass reads), with its own message, and nothing is written. A file that
// holds more is browsed in its first 32,767 records, a deletion lands in place, and the
// quit leaves the file as it is rather than rewrite it from the records it read.
TEST_F(EditorLoop, AFullDataFileTakesNoNewNoteAndALargerOneIsNotRewritten) {
  std::vector<RemRecordInfo> Full(32767, Note("Y", "07/01/93", "7", "Filler"));
  WriteDat(Full);
  std::string Out = Run(F1 + F1 + Ent + "n" + F2 + "One more" + Ent + F4 + "k" + Esc + F5);
  ASSERT_EQ(Wheres(), (std::vector<int>{0, 1, 1, 1, 2, 1, 0}));
  EXPECT_EQ(Snaps[4].MsgLine(1), Padded(FileFullMsg1, 71));
  EXPECT_EQ(Snaps[4].MsgLine(2), Padded(FileFullMsg2, 71));
  EXPECT_LE(std::strlen(FileFullMsg1), 70u);
  EXPECT_LE(std::strlen(FileFullMsg2), 70u);
  EXPECT_EQ(Out, Bell);
  EXPECT_EQ(Recs(DatFile()).size(), 32767u);
  ExpectHandedBack();

  Full.push_back(Note("N", "08/01/93", "7", "Behind the bound"));
  WriteDat(Full);
  ResetStoreGlobals();
  ResetEditorGlobals();
  EdWaitHook = TakeSnap;
  std::snprintf(DatPath, sizeof DatPath, "C:\\TAVO\\TAVOK.DAT");
  std::string Said;
  plat::HostMessageCapture(&Said);
  Out = Run(F4 + F3 + F5);
  plat::HostMessageCapture(nullptr);
  EXPECT_EQ(Out, std::string(ElimMsg) + TooLargeMsg);
  EXPECT_NE(Said.find("holds more than 32767 records"), std::string::npos);
  const auto After = Recs(DatFile());
  ASSERT_EQ(After.size(), 32768u);
  EXPECT_EQ(std::count_if(After.begin(), After.end(), RecIsDeleted), 1);
  EXPECT_STREQ(After.back().Event, "Behind the bound");
  EXPECT_FALSE(fs::exists(BakFile()));
  ExpectHandedBack();
}

// The quit's lines are written on an 80-column screen: one that fills the row would wrap
// its last character onto the next one.
TEST(EditorQuitLines, EachFitsOneRow) {
  for (const char* Line :
       {SortingMsg, ElimMsg, FinishedMsg, CleanFailMsg, ElimFailMsg, TooLargeMsg}) {
    const std::string Text(Line);
    ASSERT_FALSE(Text.empty());
    EXPECT_EQ(Text.back(), '\n') << Text;
    EXPECT_LT(Text.size() - 1, 80u) << Text;
  }
}

int32_t DfOpsSeen = 0, DfFailFrom = 0;
bool CountOrFailDfOp(int32_t OpNo) {
  DfOpsSeen = OpNo;
  return DfFailFrom > 0 && OpNo >= DfFailFrom;
}

TEST_F(EditorLoop, QuitAfterAnAdditionFailingAtAnyStepIsToldAndKeepsEveryNote) {
  // A first run of the same session only counts the file operations; then the quit is
  // run again with every operation from the Nth on failing, for each N of the quit.
  const std::string Keys = F1 + F1 + Ent + "n" + F2 + "New" + Ent + F4 + F5;
  const std::vector<RemRecordInfo> Start = {Note("Y", "12/25/93", "3", "Christmas")};
  WriteDat(Start);
  SetDfFaultHook(CountOrFailDfOp);
  Run(Keys);
  SetDfFaultHook(nullptr);
  const int32_t AllOps = DfOpsSeen;
  const std::string Sorted = Bytes(DatFile());  // New (06/15) before Christmas
  ASSERT_EQ(Recs(DatFile()).size(), 2u);
  ASSERT_STREQ(Recs(DatFile())[0].Event, "New");

  bool SawFailure = false, SawInPlace = false;
  for (DfFailFrom = AllOps; DfFailFrom > 0; --DfFailFrom) {
    TearDown();
    SetUp();
    WriteDat(Start);
    std::string Said;
    plat::HostMessageCapture(&Said);
    SetDfFaultHook(CountOrFailDfOp);
    std::string Out = Run(Keys);
    SetDfFaultHook(nullptr);
    plat::HostMessageCapture(nullptr);
    auto After = Recs(DatFile());
    if (Out.find(SortingMsg) == std::string::npos) break;  // the save itself failed
    ASSERT_EQ(After.size(), 2u) << "failing from " << DfFailFrom;
    if (Out == std::string(SortingMsg) + CleanFailMsg) {
      SawFailure = true;
      // The folder's sync, the quit's last step, failing alone leaves the new file in place
      // (a power cut may yet bring the former one back); any other leaves the former.
      const bool InPlace =
          Said.find("is in place, but may not survive a power cut") != std::string::npos;
      SawInPlace = SawInPlace || InPlace;
      EXPECT_STREQ(After[0].Event, InPlace ? "New" : "Christmas") << "failing from " << DfFailFrom;
      EXPECT_STREQ(After[1].Event, InPlace ? "Christmas" : "New") << "failing from " << DfFailFrom;
    } else {
      EXPECT_EQ(Out, std::string(SortingMsg) + FinishedMsg) << "failing from " << DfFailFrom;
      EXPECT_EQ(Bytes(DatFile()), Sorted) << "failing from " << DfFailFrom;
    }
    for (const auto& E : fs::directory_iterator(Dir / "TAVO"))
      EXPECT_EQ(E.path().filename().string().rfind("TW", 0), std::string::npos)
          << "a temporary file left: " << E.path() << ", failing from " << DfFailFrom;
    ExpectHandedBack();
  }
  EXPECT_TRUE(SawFailure);
  EXPECT_TRUE(SawInPlace);
  DfFailFrom = 0;
}

// After a saved Modify the data window is cleared: F3 then has no shown note to delete.
TEST_F(EditorLoop, DeleteAfterASavedModifyDeletesNothing) {
  WriteDat({Note("N", "07/04/93", "7", "Picnic"), Note("Y", "12/25/93", "3", "Christmas")});
  const std::string Before = Bytes(DatFile());
  std::string Out = Run(F4 + F2 + F4 + F3 + F2 + F4 + F5);

  ASSERT_EQ(Wheres(), (std::vector<int>{0, 0, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(Snaps[2].ModifyDeleteGreyed());
  EXPECT_TRUE(Snaps[3].ModifyDeleteGreyed());  // fresh data window after the save
  EXPECT_EQ(Snaps[3].EventRow1(), Padded("", 40));
  EXPECT_TRUE(Snaps[4].ModifyDeleteGreyed());  // F3 and F2 did nothing
  EXPECT_TRUE(Snaps[5].ModifyDeleteGreyed());
  // The next search step goes on after the changed note.
  EXPECT_EQ(Snaps[6].EventRow1(), Padded("Christmas", 40));
  EXPECT_FALSE(Snaps[6].ModifyDeleteGreyed());
  EXPECT_EQ(DelFlag, 0);
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Bytes(DatFile()), Before);  // rewritten in place with what it held
  ExpectHandedBack();
}

// ---------------------------------------------------------------------------------------
// The end of the keys
// ---------------------------------------------------------------------------------------

// Keys that end in an Add or a Modify give up the unsaved note and quit as F5 would. At the
// yearly question nothing has answered it: the date is neither judged nor rung for.
TEST_F(EditorLoop, KeysEndingInAnEditAbandonItAndKeepWhatWasSaved) {
  const RemRecordInfo Picnic = Note("N", "07/04/93", "7", "Picnic");
  const std::string Saved = F1 + F1 + Ent + "n" + F2 + "first" + Ent + F4;
  const std::string Sorted = std::string(SortingMsg) + FinishedMsg;
  struct {
    const char* Name;
    std::string Keys;
    std::string Out;
    std::vector<std::string> Events;  // the data file's, in order
  } Cases[] = {
      {"in the event editor", Saved + F1 + F2 + "sec", Sorted, {"first", "Picnic"}},
      {"at the question, date cut short", F1 + F1 + Bs + Ent, "", {"Picnic"}},
      {"at the question, today's date", F1 + F1 + Ent, "", {"Picnic"}},
      {"at the question after a save", Saved + F1 + F1 + Bs + Ent, Sorted, {"first", "Picnic"}},
      {"at the question in a Modify", F4 + F2 + F1 + Bs + Ent, "", {"Picnic"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    WriteDat({Picnic});
    EXPECT_EQ(Run(C.Keys), C.Out);
    EXPECT_TRUE(plat::KbdAtEnd());
    for (int Where : Wheres()) EXPECT_NE(Where, EdWaitMsg);
    std::vector<std::string> Events;
    for (const auto& R : Recs(DatFile())) Events.emplace_back(R.Event);
    EXPECT_EQ(Events, C.Events);
    ExpectHandedBack();
  }
}

}  // namespace
