// The check's notices and their keys: no key answers a notice in its first half
// second in sight, a terminal too small for the screen gets the notice's text
// and still waits, and the program that started the check learns whether every
// notice was seen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check/CkRem.h"
#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "platform/pc/SysDate.h"
#include "platform/pc/Ticks.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Notice.h"
#include "platform/term/Presenter.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"
#include "support/TempDrives.h"

namespace {

// Due on 12/30/93, in this order; a yearly note each.
const char *const Events[] = {"New Year",          "Dentist at nine", "Choir",
                              "Car to the garage", "Pay the rent",    "Call Anna",
                              "Library books"};

class CheckNotice : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"check-notice"};

  void SetUp() override {
    std::filesystem::create_directory(Tmp.Map('C') / "TAVO");
    plat::ResetScreen();
    plat::ResetKeyboard();
    plat::EquipSetFake(2);
    ResetWindowGlobals();
    ResetStoreGlobals();
    ResetDateGlobals();
  }
  void TearDown() override {
    ResetStoreGlobals();
    plat::ResetKeyboard();
    plat::ResetTicks();
    plat::PresSetFakeTerm(0, 0);
    plat::NoticeSetFake(nullptr);
    plat::EquipSetFake(-1);
    plat::ResetSysDate();
    unsetenv(plat::SeenFdVar);
  }

  // N due notes, each with an event of the table (or Event for the first).
  void WriteDue(int N, const std::string &First = "") {
    std::string All;
    for (int I = 0; I < N; ++I) {
      RemRecordInfo R;
      std::memset(&R, 0, sizeof R);
      std::strcpy(R.Date, "01/01/93");
      std::strcpy(R.AdvanceNotice, "7");
      std::strcpy(R.RemindEveryYear, "Y");
      const std::string Event = I == 0 && !First.empty() ? First : Events[I];
      std::strncpy(R.Event, Event.c_str(), sizeof R.Event - 1);
      All.append(reinterpret_cast<const char *>(&R), sizeof R);
    }
    std::ofstream(Tmp.Root / "TAVO" / "TAVOK.DAT", std::ios::binary) << All;
  }

  // Keys set beforehand (plat::KbdSetScript, plat::KbdScriptAt) answer the
  // notices.
  void RunCheck() {
    plat::ResetSysDate(1993, 12, 30);
    ASSERT_EQ(GetASCDate(), 1);
    EquipCk();
    std::strcpy(ProgPath, "C:\\TAVO\\");
    std::strcpy(DatPath, "C:\\TAVO\\TAVOK.DAT");
    CkReminders();
    FlushStr();
  }
};

// Keys at times of the fake clock, each a string of bytes; the clock starts at
// 1000, when the first notice is shown. A notice is shown again at once when
// the last is answered.
struct Timed {
  uint64_t At;
  std::string Keys;
};

TEST_F(CheckNotice, NoKeyAnswersANoticeInItsFirstHalfSecond) {
  struct Case {
    const char *Name;
    int Notes;
    bool TypedAhead;  // a key typed before the check, too
    size_t Left;      // keys never read
    bool AllSeen;     // no key ran out
    uint64_t EndsAt;  // the clock when the check has ended
    std::vector<Timed> Keys;
  };
  std::vector<Timed> Held;  // a key held down: thirty, one every 33 ms
  for (uint64_t At = 1000; Held.size() < 30; At += 33) Held.push_back({At, "k"});
  const Case Cases[] = {
      // Each notice answered by the first key half a second after it is shown.
      {"keys in time",
       2,
       true,
       1,
       true,
       2000,
       {{1499, "a"}, {1500, "b"}, {1999, "c"}, {2000, "d"}, {2600, "e"}}},
      // Too soon after the second notice: that one and the third are left to
      // the end of
      // the keys, and answered by nobody.
      {"keys too soon", 3, false, 0, false, 1700, {{1100, "a"}, {1600, "b"}, {1700, "c"}}},
      // An extended key: its scan code goes with it, and answers no other
      // notice.
      {"an extended key",
       2,
       false,
       0,
       true,
       2000,
       {{1500, std::string("\0;", 2)}, {1500, "x"}, {2000, "y"}}},
      // Thirty keys in a second answer one notice of seven; the rest see the
      // keys' end.
      {"a key held down", 7, false, 0, false, 1957, Held},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    SetUp();
    WriteDue(C.Notes);
    plat::SteadySetFake(1000);
    if (C.TypedAhead) plat::KbdAddTypeAhead("t");
    for (const Timed &T : C.Keys) plat::KbdScriptAt(T.At, T.Keys);
    RunCheck();
    EXPECT_EQ(plat::KbdScriptLeft(), C.Left);
    EXPECT_EQ(plat::NoticesAllSeen(), C.AllSeen);
    EXPECT_EQ(plat::SteadyMs(), C.EndsAt);
    TearDown();
    Tmp.Empty();
  }
}

// Keys from a script written in advance (untimed) and from a pipe are never
// held off: the check's other tests answer each notice with one such key.
TEST_F(CheckNotice, UntimedScriptKeysAnswerAtOnce) {
  WriteDue(3);
  plat::SteadySetFake(1000);
  plat::KbdSetScript("abc");
  RunCheck();
  EXPECT_EQ(plat::KbdScriptLeft(), 0u);
  EXPECT_TRUE(plat::NoticesAllSeen());
  EXPECT_EQ(plat::SteadyMs(), 1000u);
}

// A terminal too small for the notice screen: each notice's text flowed to its
// width, the frame dropped, the line said before the notices once; and each
// waits for its key, held off as on the screen.
TEST_F(CheckNotice, ATerminalTooSmallGetsTheTextAndWaits) {
  const std::string Long =
      "Take the winter tyres to the garage on Elm Street "
      "before the snow comes in";
  WriteDue(2, Long);
  plat::PresSetFakeTerm(30, 15);
  const char Said[] = "Checking for reminder notices ...\r\n";
  plat::TtyWrite(Said, sizeof Said - 1);
  plat::SteadySetFake(1000);
  plat::KbdScriptAt(1200,
                    "a");  // too soon: no key answers the text before it is read
  plat::KbdScriptAt(1500, "b");
  plat::KbdScriptAt(2000, "c");
  RunCheck();
  EXPECT_EQ(plat::KbdScriptLeft(), 0u);
  EXPECT_TRUE(plat::NoticesAllSeen());
  EXPECT_EQ(plat::SteadyMs(), 2000u);

  const std::string Printed = plat::PresTakeFakePrinted();
  std::vector<std::string> Lines;
  std::istringstream In(Printed);
  for (std::string Line; std::getline(In, Line);) {
    EXPECT_LE(Line.size(), 30u) << Line;
    Lines.push_back(Line);
  }
  // The event's rows as the screen has them: 40 characters each.
  const std::vector<std::string> Notice = {"= Tickwell Note =",
                                           "",
                                           "Today is Thursday December 30,",
                                           "1993",
                                           "You wished to be reminded",
                                           "about -",
                                           ""};
  const std::vector<std::string> Occurs = {
      "",   "That occurs on Friday  January", "1, 1993",
      "",   "Press any key to check for",     "additional reminder messages",
      "..."};
  std::vector<std::string> Want = {"Checking for reminder notices", "...", ""};
  Want.insert(Want.end(), Notice.begin(), Notice.end());
  Want.insert(Want.end(), {"Take the winter tyres to the", "garage on E",
                           "lm Street before the snow", "comes in"});
  Want.insert(Want.end(), Occurs.begin(), Occurs.end());
  Want.push_back("");
  Want.insert(Want.end(), Notice.begin(), Notice.end());
  Want.push_back("Dentist at nine");
  Want.insert(Want.end(), Occurs.begin(), Occurs.end());
  EXPECT_EQ(Lines, Want);
}

std::string ReadAll(int Fd) {
  std::string Out;
  char Buf[64];
  ssize_t N;
  for (off_t At = 0; (N = pread(Fd, Buf, sizeof Buf, At)) > 0; At += N)
    Out.append(Buf, static_cast<size_t>(N));
  return Out;
}

bool Taken(const std::string &, const std::string &) { return true; }
bool NoService(const std::string &, const std::string &) { return false; }

// Whether every notice was seen reaches the program that started the check, one
// word a check, through the memory file it named; nothing is written to a
// descriptor that is not such a file.
TEST_F(CheckNotice, TheStarterLearnsWhetherTheNoticesWereSeen) {
  struct Case {
    const char *Name;
    int Notes;
    const char *Keys;
    bool (*Notify)(const std::string &, const std::string &);
    const char *Said;
  };
  const Case Cases[] = {
      {"each answered", 2, "ab", nullptr, "seen\n"},
      {"the keys ran out", 2, "a", nullptr, "unseen\n"},
      {"nothing due", 0, "", nullptr, "seen\n"},
      {"the notification service took them", 2, "", Taken, "seen\n"},
      {"no notification service", 2, "", NoService, "unshown\n"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    SetUp();
    const int Fd = memfd_create(plat::SeenFileName, 0);
    ASSERT_GE(Fd, 0);
    setenv(plat::SeenFdVar, std::to_string(Fd).c_str(), 1);
    WriteDue(C.Notes);
    plat::NoticeSetFake(C.Notify);
    plat::StdCaptureStart();
    plat::KbdSetScript(C.Keys);
    RunCheck();
    plat::StdCaptureTake();
    EXPECT_EQ(ReadAll(Fd), C.Said);
    close(Fd);
    TearDown();
    Tmp.Empty();
  }

  // A descriptor of another file, and one that is not open, are left alone.
  const std::string Other = (Tmp.Root / "other").string();
  const int Fd = open(Other.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(Fd, 0);
  for (const std::string &Value : {std::to_string(Fd), std::string("999"), std::string("x")}) {
    setenv(plat::SeenFdVar, Value.c_str(), 1);
    plat::NoticeTellStarter(true, false);
  }
  EXPECT_EQ(ReadAll(Fd), "");
  close(Fd);
}

}  // namespace
