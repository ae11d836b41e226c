// The tick counter (host clock and fake) and the speaker model behind timer channel 2.
#include <gtest/gtest.h>

#include "platform/pc/Speaker.h"
#include "platform/pc/Ticks.h"

namespace {

class Ticks : public ::testing::Test {
 protected:
  void TearDown() override { plat::ResetTicks(); }
};

TEST_F(Ticks, HostCounterStaysWithinTheDay) {
  plat::ResetTicks();
  uint32_t T = plat::GetTickCount();
  EXPECT_LT(T, plat::TicksPerDay);
  EXPECT_EQ(plat::TicksFakeReads(), 0u);
}

TEST_F(Ticks, FakeGivesTheListThenAdvancesOneTickPerRead) {
  plat::TicksSetFake({10, 10, 12});
  std::vector<uint32_t> Got;
  for (int I = 0; I < 5; ++I) Got.push_back(plat::GetTickCount());
  EXPECT_EQ(Got, (std::vector<uint32_t>{10, 10, 12, 13, 14}));
  EXPECT_EQ(plat::TicksFakeReads(), 5u);

  // Past the list the counter turns over at midnight like the real one.
  plat::TicksSetFake({plat::TicksPerDay - 1});
  EXPECT_EQ(plat::GetTickCount(), plat::TicksPerDay - 1);
  EXPECT_EQ(plat::GetTickCount(), 0u);
  EXPECT_EQ(plat::GetTickCount(), 1u);

  plat::TicksSetFake({});
  EXPECT_EQ(plat::GetTickCount(), 0u);
  EXPECT_EQ(plat::GetTickCount(), 1u);
}

class Speaker : public ::testing::Test {
 protected:
  void SetUp() override { plat::ResetSpeaker(); }
  void TearDown() override { plat::ResetSpeaker(); }
  static void LoadDivisor(uint16_t D) {
    plat::OutPort(0x43, 0xB6);
    plat::OutPort(0x42, static_cast<uint8_t>(D & 0xFF));
    plat::OutPort(0x42, static_cast<uint8_t>(D >> 8));
  }
  static void Spin(int N) {
    for (int I = 0; I < N; ++I) plat::SpinOnce();
  }
};

TEST_F(Speaker, RecordsATonePerSpanWithBothSpeakerBitsSet) {
  EXPECT_EQ(plat::InPort(0x61), 0x30);
  LoadDivisor(2975);
  Spin(5);                    // off: not counted
  plat::OutPort(0x61, 0x31);  // gate alone does not sound
  Spin(5);
  EXPECT_FALSE(plat::SpeakerOn());
  plat::OutPort(0x61, 0x4F);
  EXPECT_TRUE(plat::SpeakerOn());
  Spin(7);
  plat::OutPort(0x61, 0x4D);  // speaker data bit cleared: silence
  Spin(3);
  EXPECT_EQ(plat::InPort(0x61), 0x4D);
  auto T = plat::TakeTones();
  ASSERT_EQ(T.size(), 1u);
  EXPECT_EQ(T[0].Divisor, 2975);
  EXPECT_EQ(T[0].Iterations, 7);
  EXPECT_TRUE(plat::TakeTones().empty());  // taken once
}

TEST_F(Speaker, NewDivisorWhileSoundingStartsTheNextTone) {
  LoadDivisor(100);
  plat::OutPort(0x61, 0x03);
  Spin(2);
  LoadDivisor(0x1234);
  Spin(4);
  plat::OutPort(0x61, 0x00);
  plat::OutPort(0x61, 0x03);  // on and at once off again: a tone of no length
  plat::OutPort(0x61, 0x00);
  auto T = plat::TakeTones();
  ASSERT_EQ(T.size(), 3u);
  EXPECT_EQ(T[0].Divisor, 100);
  EXPECT_EQ(T[0].Iterations, 2);
  EXPECT_EQ(T[1].Divisor, 0x1234);
  EXPECT_EQ(T[1].Iterations, 4);
  EXPECT_EQ(T[2].Iterations, 0);
}

TEST_F(Speaker, ControlWordsForOtherChannelsLeaveChannelTwoAlone) {
  LoadDivisor(500);
  plat::OutPort(0x43, 0x36);  // channel 0, low then high
  plat::OutPort(0x43, 0x80);  // channel 2 counter latch
  plat::OutPort(0x42, 0x10);  // still the low byte of a low-then-high pair
  plat::OutPort(0x42, 0x02);
  plat::OutPort(0x61, 0x03);
  plat::OutPort(0x61, 0x00);
  auto T = plat::TakeTones();
  ASSERT_EQ(T.size(), 1u);
  EXPECT_EQ(T[0].Divisor, 0x0210);
}

}  // namespace
