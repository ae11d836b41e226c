// F1 Add in scripted editor sessions: the entry menu, the checks of the date and the event,
// what a new note is written as, and where it goes when the file changes under the editor.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor_loop_fixture.h"
#include "platform/dos/HostMessage.h"

namespace fs = std::filesystem;

namespace {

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
  EXPECT_EQ(Out, Bell + SortingMsg + FinishedMsg);
  auto After = Recs(Dir / "LATER" / "TAVOK.DAT");
  ASSERT_EQ(After.size(), 1u);
  EXPECT_STREQ(After[0].Event, "Dentist");
  EXPECT_FALSE(EdChangeLost());  // tried again, and saved: the run did its work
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
