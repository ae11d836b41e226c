// F3 Delete in scripted editor sessions: each deletion on the disk at once, what the quit
// compacts after it, and a deletion that fails.
#include <filesystem>
#include <string>
#include <vector>

#include "editor_loop_fixture.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace
