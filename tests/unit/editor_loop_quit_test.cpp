// F5 Quit in scripted editor sessions: the lines it writes, and the sort and compaction it
// runs failing at any step without losing a note.
#include <filesystem>
#include <string>
#include <vector>

#include "editor_loop_fixture.h"
#include "platform/dos/HostMessage.h"

namespace fs = std::filesystem;

namespace {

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

// The quit's lines are written one below the other, each ending its own; that each fits
// one row of the screen is known where they are defined.
TEST(EditorQuitLines, EachEndsItsLine) {
  for (const char* Line :
       {SortingMsg, ElimMsg, FinishedMsg, CleanFailMsg, ElimFailMsg, TooLargeMsg}) {
    const std::string Text(Line);
    ASSERT_FALSE(Text.empty());
    EXPECT_EQ(Text.back(), '\n') << Text;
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

// A quit that could not compact or sort says so and ends the run as one that failed; one
// that did its work, or had none to do, does not. A folder in the backup's place makes the
// compaction fail.
TEST_F(EditorLoop, AQuitThatCouldNotCompactOrSortFailsTheRun) {
  const std::string Add = F1 + F1 + Ent + "n" + F2 + "New" + Ent + F4;
  struct {
    const char* Name;
    std::string Keys;
    bool BakInTheWay;
    std::string Out;
  } Cases[] = {
      {"sort fails", Add + F5, true, std::string(SortingMsg) + CleanFailMsg},
      {"compaction fails", F4 + F3 + F5, true, std::string(ElimMsg) + ElimFailMsg},
      {"nothing to do", F4 + F5, true, ""},
      {"sorted", Add + F5, false, std::string(SortingMsg) + FinishedMsg},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    WriteDat({Note("Y", "12/25/93", "3", "Christmas"), Note("N", "08/01/93", "7", "Beta")});
    if (C.BakInTheWay) fs::create_directories(BakFile() / "KEEP");
    EXPECT_EQ(Run(C.Keys), C.Out);
    EXPECT_EQ(EdQuitFailed(), C.Out.find("could not") != std::string::npos);
    EXPECT_FALSE(EdChangeLost());
    ExpectHandedBack();
  }
}

}  // namespace
