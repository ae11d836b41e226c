// Key reading with a click, the function-key menu reader, YesNo, the filters, tones and
// Wait, on the in-process keyboard, speaker and tick counter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/Keys.h"
#include "platform/pc/Speaker.h"
#include "platform/pc/Ticks.h"
#include "platform/term/Keyboard.h"
#include "platform/term/StdOut.h"

namespace {

std::string S(const char* P, size_t N) { return std::string(P, N); }

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ResetKeyboard();
    plat::ResetSpeaker();
    plat::TicksSetFake({});  // waits end after their ticks, at once
  }
  void TearDown() override {
    plat::ResetKeyboard();
    plat::ResetSpeaker();
    plat::ResetTicks();
  }
  static size_t Clicks() {
    size_t Tones = plat::TakeTones().size();
    EXPECT_EQ(Tones % 4, 0u);
    return Tones / 4;
  }
};

TEST_F(Keys, ClickPlaysItsFourTones) {
  Click();
  auto T = plat::TakeTones();
  ASSERT_EQ(T.size(), 4u);
  const uint16_t Div[] = {2975, 23800, 5950, 1487};  // 1,190,000 / 400, 50, 200, 800
  const int32_t Its[] = {246, 369, 246, 123};        // 2, 3, 2 and 1 units of 123
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(T[I].Divisor, Div[I]) << I;
    EXPECT_EQ(T[I].Iterations, Its[I]) << I;
  }
  EXPECT_EQ(plat::InPort(0x61), 0x30);
  EXPECT_FALSE(plat::SpeakerOn());
}

TEST_F(Keys, SoundPutsPort61BackAsItWas) {
  plat::OutPort(0x61, 0x31);  // gate bit already set by someone else
  SOUND(1000, 0);             // no length: on and straight off
  SOUND(19, 1);               // the lowest tone with a 16-bit divisor
  EXPECT_EQ(plat::InPort(0x61), 0x31);
  auto T = plat::TakeTones();
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[0].Divisor, 1190);
  EXPECT_EQ(T[0].Iterations, 0);
  EXPECT_EQ(T[1].Divisor, 62631);
  EXPECT_EQ(T[1].Iterations, 123);
}

TEST_F(Keys, AnyKeyDropsTypeAheadAndClicks) {
  plat::KbdAddTypeAhead("ab");
  plat::KbdSetScript("x");
  EXPECT_EQ(AnyKey(), 'x');
  EXPECT_EQ(Clicks(), 1u);
  EXPECT_EQ(plat::KbdScriptLeft(), 0u);
}

TEST_F(Keys, AnyKeyLeavesTheScanCodeOfAnExtendedKey) {
  plat::KbdSetScript(S("\0;\0<", 4));
  EXPECT_EQ(AnyKey(), 0);
  EXPECT_EQ(PlainKey(), 59);
  EXPECT_EQ(AnyKey(), 0);
  plat::KbdAddTypeAhead("q");  // typed after the 0: dropped; the scan code is not
  EXPECT_EQ(AnyKey(), 60);
  EXPECT_EQ(Clicks(), 3u);
  EXPECT_EQ(plat::KbdScriptLeft(), 0u);
}

TEST_F(Keys, AnyKeyNeverDropsPipedKeys) {
  int Fds[2];
  ASSERT_EQ(pipe(Fds), 0);
  ASSERT_EQ(write(Fds[1], "ab", 2), 2);
  close(Fds[1]);
  plat::KbdUseHostFd(Fds[0]);
  EXPECT_EQ(AnyKey(), 'a');
  EXPECT_EQ(AnyKey(), 'b');
  EXPECT_EQ(AnyKey(), 27);
  EXPECT_TRUE(plat::KbdAtEnd());
  plat::ResetKeyboard();
  close(Fds[0]);
}

TEST_F(Keys, FuncKeyRdrMenus) {
  const std::string F6toF10 = S("\0@\0A\0B\0C\0D", 10);
  struct Case {
    const char* Name;
    int Enabled;
    std::string Keys;
    int Result;
    size_t Clicks;
  };
  const Case Cases[] = {
      {"F5 of 5", 5, F6toF10 + "\ra" + S("\0H", 2) + S("\0?", 2), 5, 9},
      {"F1 of 5", 5, S("\0;", 2), 1, 1},
      {"F5 of 4 ignored", 4, S("\0?\0P", 4) + "\r" + S("\0>", 2), 4, 4},
      {"Esc of 4", 4, "x\x1b", 27, 2},
      {"0 enabled: only Esc", 0, S("\0;\0<", 4) + "\r\x1b", 27, 4},
      {"keys gone", 5, "", 27, 1},
  };
  for (const Case& C : Cases) {
    plat::ResetKeyboard();
    plat::TakeTones();
    plat::KbdSetScript(C.Keys);
    EXPECT_EQ(FuncKeyRdr(C.Enabled), C.Result) << C.Name;
    EXPECT_EQ(Clicks(), C.Clicks) << C.Name;
    EXPECT_EQ(plat::KbdScriptLeft(), 0u) << C.Name;
  }
}

TEST_F(Keys, FuncKeyRdrPausesThenDropsKeysTypedAhead) {
  plat::TicksSetFake({500});
  plat::KbdAddTypeAhead(S("\0;", 2));  // F1 pressed before the menu was up
  plat::KbdSetScript(S("\0=", 2));
  EXPECT_EQ(FuncKeyRdr(5), 3);
  EXPECT_EQ(plat::TicksFakeReads(), 3u);  // 500, 501, 502: the 0.1 second pause

  // A key that reaches the host between two menu reads (while the step is done, or in the
  // pause) is type-ahead; the script's keys come while the menu waits and are kept.
  plat::KbdSetScript(S("\0>", 2));
  EXPECT_EQ(FuncKeyRdr(5), 4);
  plat::KbdArrive(S("\0<", 2));
  plat::KbdSetScript(S("\0?", 2));
  EXPECT_EQ(FuncKeyRdr(5), 5);
}

// Keys from a pipe were written in advance: no pause, not a tick read.
TEST_F(Keys, FuncKeyRdrWithPipedKeysSkipsThePause) {
  int Fds[2];
  ASSERT_EQ(pipe(Fds), 0);
  ASSERT_EQ(write(Fds[1], "\0<\0=", 4), 4);
  close(Fds[1]);
  plat::KbdUseHostFd(Fds[0]);
  plat::TicksSetFake({500});
  EXPECT_EQ(FuncKeyRdr(5), 2);
  EXPECT_EQ(FuncKeyRdr(5), 3);
  EXPECT_EQ(plat::TicksFakeReads(), 0u);
  plat::ResetKeyboard();
  close(Fds[0]);
}

TEST_F(Keys, YesNo) {
  struct Case {
    const char* Name;
    std::string Keys;
    int Result;
    size_t Left;
  };
  const Case Cases[] = {
      {"y", "y", 'Y', 0},
      {"N", "N", 'N', 0},
      {"Enter and Esc ignored", "\r\x1bn", 'N', 0},
      {"other letters ignored", "abzY", 'Y', 0},
      {"Shift-F6 scan code is Y", S("\0Y", 2), 'Y', 0},
      {"stops at the answer", "nY", 'N', 1},
      {"keys gone", "\r", 'N', 0},
  };
  for (const Case& C : Cases) {
    plat::ResetKeyboard();
    plat::KbdSetScript(C.Keys);
    EXPECT_EQ(YesNo(), C.Result) << C.Name;
    EXPECT_EQ(plat::KbdScriptLeft(), C.Left) << C.Name;
  }
  // No click, and keys typed ahead are answers.
  plat::ResetKeyboard();
  plat::KbdAddTypeAhead("y");
  plat::KbdSetScript("");
  EXPECT_EQ(YesNo(), 'Y');
  EXPECT_TRUE(plat::TakeTones().empty());
}

TEST_F(Keys, WaitCountsTicks) {
  const uint32_t Day = plat::TicksPerDay;
  struct Case {
    const char* Name;
    float Seconds;
    std::vector<uint32_t> Ticks;
    size_t Reads;
  };
  const Case Cases[] = {
      {"0.1 s is 2 ticks", 0.1f, {100, 100, 101, 101, 102, 103}, 5},
      {"0 s: the first reading", 0.0f, {7, 7}, 2},
      {"across midnight", 0.1f, {Day - 1, Day - 1, 0, 1, 900}, 4},
      {"1 s across midnight", 1.0f, {Day - 10, Day - 3, 0, 5, 8, 9, 900}, 6},
  };
  for (const Case& C : Cases) {
    plat::TicksSetFake(C.Ticks);
    Wait(C.Seconds);
    EXPECT_EQ(plat::TicksFakeReads(), C.Reads) << C.Name;
  }
}

TEST_F(Keys, Filters) {
  const int Com[][2] = {{13, 13}, {8, 8}, {27, 27}, {32, -1}, {0, -1}, {10, -1}, {127, -1}};
  for (const auto& C : Com) EXPECT_EQ(ComKeyFilter(static_cast<unsigned char>(C[0])), C[1]) << C[0];
  const int Num[][2] = {{47, -1}, {48, 48}, {57, 57}, {58, -1}, {0, -1}, {176, -1}};
  for (const auto& C : Num)
    EXPECT_EQ(NumericFilter(static_cast<unsigned char>(C[0])), C[1]) << C[0];
  int ComKept = 0, NumKept = 0;
  for (int B = 0; B < 256; ++B) {
    ComKept += ComKeyFilter(static_cast<unsigned char>(B)) != -1;
    NumKept += NumericFilter(static_cast<unsigned char>(B)) != -1;
  }
  EXPECT_EQ(ComKept, 3);
  EXPECT_EQ(NumKept, 10);
}

TEST_F(Keys, BeepIsTheBellByteAlone) {
  plat::StdCaptureStart();
  Beep();
  EXPECT_EQ(plat::StdCaptureTake(), "\a");
  EXPECT_TRUE(plat::TakeTones().empty());
}

}  // namespace
