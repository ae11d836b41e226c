// F2 Modify in scripted editor sessions: a change saved in place, one refused when the file
// under the shown note has changed, and what the menu offers after a saved change.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor_loop_fixture.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace
