// A save or a delete whose commit fails after the record went out: the file as read holds
// the change while the disk may not. Trying it again must write the same record (never a
// second note), and giving it up must leave the file as the message said.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "datafile_fixture.h"
#include "dates/DateStr.h"
#include "editor/EdLoop.h"
#include "platform/dos/DosFs.h"
#include "platform/pc/SysDate.h"
#include "platform/pc/Ticks.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"
#include "support/EditorStart.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace {

std::string FKey(int N) { return std::string{'\0', static_cast<char>(58 + N)}; }
const std::string F1 = FKey(1), F2 = FKey(2), F3 = FKey(3), F4 = FKey(4), F5 = FKey(5);
const std::string Esc = "\x1b", Ent = "\r", Bell = "\a";

std::string Bytes(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The data-file operations that fail, by running number; the file as the first message
// found it.
std::set<int32_t> FailOps;
fs::path DatHost;
std::string AtFirstMsg;
bool FailListed(int32_t OpNo) { return FailOps.count(OpNo) != 0; }
void NoteFirstMsg(int Where) {
  if (Where == EdWaitMsg && AtFirstMsg.empty()) AtFirstMsg = Bytes(DatHost) + "!";
}

struct RetryCase {
  const char* Name;
  std::vector<RemRecordInfo> Start;
  std::string Keys;
  std::set<int32_t> Fail;
  std::vector<std::string> LiveAfter;  // the events of the live records, in file order
  bool StartBytesAfter;                // the file as it started, byte for byte
  std::string Out;
  bool Lost;
};

class EditorRetry : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"edretry"};

  void SetUp() override {
    const fs::path Dir = Tmp.Map('C');
    fs::create_directories(Dir / "TAVO");
    DatHost = Dir / "TAVO" / "TAVOK.DAT";
    twtest::StartEditorRun(1993, 6, 15, "C:\\TAVO\\", "C:\\TAVO\\TAVOK.DAT");
    plat::SetCursorShape(plat::CurHidden);
  }

  void TearDown() override {
    SetDfFaultHook(nullptr);
    ResetEditorGlobals();
    ResetStoreGlobals();
    plat::ResetKeyboard();
    plat::ResetTicks();
    plat::EquipSetFake(-1);
  }
};

TEST_F(EditorRetry, AChangeWhoseCommitFailedIsTriedAgainInPlaceOrTakenBack) {
  const RemRecordInfo Alpha = MakeRec("07/01/93", "Alpha", "7", "N"),
                      Beta = MakeRec("08/01/93", "Beta", "7", "N"),
                      Christmas = MakeRec("12/25/93", "Christmas", "3", "Y");
  const std::string Add = F1 + F1 + Ent + "n" + F2 + "Dentist" + Ent + F4;
  const std::string Modify = F4 + F2 + F2 + " party" + Ent + F4;
  const std::string Delete = F4 + F3;
  const std::string Sorted = std::string(SortingMsg) + FinishedMsg;
  // Each session's first commit is its third operation: the store's open, the write, the
  // commit. A retry opens, writes and commits again: 4, 5, 6.
  const std::vector<RetryCase> Cases = {
      {"add, tried again",
       {Christmas},
       Add + "k" + F4 + F5,
       {3},
       {"Dentist", "Christmas"},
       false,
       Bell + Sorted,
       false},
      {"add, changed and tried again twice",
       {Christmas},
       Add + "k" + F2 + " at 9" + Ent + F4 + "k" + F4 + F5,
       {3, 6},
       {"Dentist at 9", "Christmas"},
       false,
       Bell + Bell + Sorted,
       false},
      {"add, given up", {Christmas}, Add + "k" + Esc + F5, {3}, {"Christmas"}, false, Bell, true},
      {"modify, tried again",
       {Alpha, Beta},
       Modify + "k" + F4 + F5,
       {3},
       {"Alpha party", "Beta"},
       false,
       Bell,
       false},
      {"modify, failed twice and given up",
       {Alpha, Beta},
       Modify + "k" + F4 + "k" + Esc + F5,
       {3, 6},
       {"Alpha", "Beta"},
       true,
       Bell + Bell,
       true},
      {"delete, tried again",
       {Alpha, Beta},
       Delete + "k" + F3 + F5,
       {3},
       {"Beta"},
       false,
       Bell + ElimMsg,
       false},
      {"delete, given up for the next note",
       {Alpha, Beta},
       Delete + "k" + F4 + F5,
       {3},
       {"Alpha", "Beta"},
       true,
       Bell,
       true},
  };
  for (const RetryCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    {
      std::ofstream Out(DatHost, std::ios::binary);
      Out << RecBytes(C.Start);
    }
    FailOps = C.Fail;
    AtFirstMsg.clear();
    SetDfFaultHook(FailListed);
    EdWaitHook = NoteFirstMsg;
    plat::KbdSetScript(C.Keys);
    plat::StdCaptureStart();
    RunEditor();
    const std::string Out = plat::StdCaptureTake();
    SetDfFaultHook(nullptr);

    // The premise: what failed was the commit, after the record had gone out.
    ASSERT_FALSE(AtFirstMsg.empty());
    EXPECT_NE(AtFirstMsg, RecBytes(C.Start) + "!");
    EXPECT_EQ(Out, C.Out);
    EXPECT_EQ(EdChangeLost(), C.Lost);
    const std::string After = Bytes(DatHost);
    if (C.StartBytesAfter) {
      EXPECT_EQ(After, RecBytes(C.Start));
    }
    std::vector<std::string> Live;
    for (size_t At = 0; At + sizeof(RemRecordInfo) <= After.size(); At += sizeof(RemRecordInfo)) {
      RemRecordInfo R;
      std::memcpy(&R, After.data() + At, sizeof R);
      if (!RecIsDeleted(R)) Live.push_back(R.Event);
    }
    EXPECT_EQ(Live, C.LiveAfter);
    EXPECT_EQ(NoticeFile.Status, 0);
  }
}

}  // namespace
