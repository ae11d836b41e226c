#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dates/DateStr.h"
#include "platform/pc/SysDate.h"
#include "platform/term/StdOut.h"

namespace {

class DateStrTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDateGlobals(); }
  void TearDown() override {
    ResetDateGlobals();
    plat::ResetSysDate();
  }
};

TEST_F(DateStrTest, DayAndYearNumbers) {
  struct Case {
    const char* Date;
    int32_t DayNum;
    int32_t YrNum;
  };
  const Case Cases[] = {
      {"01/01/93", 1, 1993 * 365},    {"12/31/93", 365, 1993 * 365},
      {"11/30/93", 334, 1993 * 365},  {"12/01/93", 335, 1993 * 365},
      {"10/31/93", 304, 1993 * 365},  {"11/01/93", 305, 1993 * 365},
      {"02/29/92", 60, 1992 * 365},   {"03/01/92", 60, 1992 * 365},
      {"////////", -1000, 730000},    {"01/01/89", 1, 762485},
      {"01/01/90", 1, 726350},        {"13/05/93", -995, 1993 * 365},
      {" 8/ 9/ 0", 212 + 9, 730000},  {"8 /9 /9 ", 212 + 9, 2009 * 365},
      {"-1/03/-5", -997, 1995 * 365},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ConvDayMoToLong(C.Date), C.DayNum) << C.Date;
    EXPECT_EQ(ConvYrToLong(C.Date), C.YrNum) << C.Date;
  }
}

TEST_F(DateStrTest, ValidDateCk) {
  struct Case {
    const char* Date;
    int16_t Want;
  };
  const Case Cases[] = {
      {"12/31/93", 0},  {" 1/ 5/93", 0},  {"02/31/93", 0},  {"01/01/xx", 0},  {"01/01/93junk", 0},
      {"13/01/93", -1}, {"00/10/93", -1}, {"01/00/93", -1}, {"01/32/93", -1}, {"1/1/93", -1},
      {"12/31/9", -1},  {"12/31", -1},    {"", -1},         {"//////", -1},
  };
  for (const Case& C : Cases) EXPECT_EQ(ValidDateCk(C.Date), C.Want) << '"' << C.Date << '"';
}

TEST_F(DateStrTest, AdvanceNoticeAndLeadingZeros) {
  EXPECT_EQ(AdvNoticeStrToLong(""), 0);
  EXPECT_EQ(AdvNoticeStrToLong("007"), 7);
  EXPECT_EQ(AdvNoticeStrToLong("365"), 365);
  EXPECT_EQ(AdvNoticeStrToLong(" 5"), 5);
  EXPECT_EQ(AdvNoticeStrToLong("12345"), 1234);  // only the field's four characters count

  struct Case {
    const char* In;
    const char* Out;
    int16_t Len;
  };
  const Case Cases[] = {{"007", "7", 1},   {"07", "7", 1}, {"0", "", 0},    {"00", "", 0},
                        {"100", "100", 3}, {"", "", 0},    {"0 8", " 8", 2}};
  for (const Case& C : Cases) {
    char Buf[8];
    std::strcpy(Buf, C.In);
    EXPECT_EQ(StrpLeadZeros(Buf), C.Len) << C.In;
    EXPECT_STREQ(Buf, C.Out) << C.In;
  }
}

// Each text sits in a heap block of exactly its size, so the sanitizer build catches any
// read past the terminator.
TEST_F(DateStrTest, ShortDatesAreReadOnlyUpToTheirEnd) {
  auto Exact = [](const char* Text) {
    size_t N = std::strlen(Text) + 1;
    std::unique_ptr<char[]> Buf(new char[N]);
    std::memcpy(Buf.get(), Text, N);
    return Buf;
  };
  auto D1 = Exact("12/3");
  EXPECT_EQ(ConvDayMoToLong(D1.get()), 334 + 3);
  EXPECT_EQ(ConvYrToLong(D1.get()), 2000 * 365);
  EXPECT_EQ(ValidDateCk(D1.get()), -1);
  auto D2 = Exact("1");
  EXPECT_EQ(ConvDayMoToLong(D2.get()), 0);  // January, and no day at all
  EXPECT_EQ(ValidDateCk(D2.get()), -1);
  auto D3 = Exact("12/31/9");
  EXPECT_EQ(ConvYrToLong(D3.get()), 2009 * 365);
  auto D4 = Exact("");
  EXPECT_EQ(ConvDayMoToLong(D4.get()), -1000);
  auto N1 = Exact("7");
  EXPECT_EQ(AdvNoticeStrToLong(N1.get()), 7);
}

// The check's one-go reading of a date gives what the two readers give apart, for plain
// dates and for every kind it passes on to them; each text in a block of its own size.
TEST_F(DateStrTest, BothDayNumbersAtOnceMatchTheReadersApart) {
  const char* const Dates[] = {"12/31/93", "01/01/00", "02/29/89", "00/15/95", "13/01/90",
                               "99/99/99", "12/31/9",  "12/3",     "1",        "",
                               "12-31-93", " 1/ 2/93", "1a/01/93", "12/31/9x", "+1/01/93"};
  for (const char* Text : Dates) {
    SCOPED_TRACE(Text);
    const size_t N = std::strlen(Text) + 1;
    std::unique_ptr<char[]> Buf(new char[N]);
    std::memcpy(Buf.get(), Text, N);
    int32_t DayMo = 0, Yr = 0;
    ConvDateToLongs(Buf.get(), DayMo, Yr);
    EXPECT_EQ(DayMo, ConvDayMoToLong(Buf.get()));
    EXPECT_EQ(Yr, ConvYrToLong(Buf.get()));
  }
  // A separator's place holding the terminator ends the date there, digits after it or not.
  const char Cut[9] = {'1', '2', '\0', '3', '1', '/', '9', '3', '\0'};
  int32_t DayMo = 0, Yr = 0;
  ConvDateToLongs(Cut, DayMo, Yr);
  EXPECT_EQ(DayMo, ConvDayMoToLong(Cut));
  EXPECT_EQ(Yr, ConvYrToLong(Cut));
}

// A note's own Date and AdvanceNotice fields, read a word at a time, give what the readers
// of a terminated text give: every byte value in each place of a plain field (the digits'
// neighbours '/' and ':', bytes that carry when 6 is added, the terminator), including the
// byte after the date, which no reader looks at.
TEST_F(DateStrTest, NoteFieldsReadAsTheTextReaders) {
  for (const char* Plain : {"12/31/93", "09/09/99", "00/00/00"})
    for (int Place = 0; Place < 9; ++Place)
      for (int Byte = 0; Byte < 256; ++Byte) {
        char Field[9];
        std::memcpy(Field, Plain, sizeof Field);
        Field[Place] = static_cast<char>(Byte);
        char Text[10] = {};
        std::memcpy(Text, Field, sizeof Field);
        int32_t DayMo = 0, Yr = 0;
        ConvDateFieldToLongs(Field, DayMo, Yr);
        ASSERT_EQ(DayMo, ConvDayMoToLong(Text)) << Plain << " byte " << Byte << " at " << Place;
        ASSERT_EQ(Yr, ConvYrToLong(Text)) << Plain << " byte " << Byte << " at " << Place;
      }
  for (const char* Plain : {"9999", "365", "7"})
    for (int Place = 0; Place < 4; ++Place)
      for (int Byte = 0; Byte < 256; ++Byte) {
        char Field[4] = {};
        std::memcpy(Field, Plain, std::strlen(Plain));
        Field[Place] = static_cast<char>(Byte);
        char Text[5] = {};
        std::memcpy(Text, Field, sizeof Field);
        ASSERT_EQ(AdvNoticeFieldToLong(Field), AdvNoticeStrToLong(Text))
            << Plain << " byte " << Byte << " at " << Place;
      }
}

TEST_F(DateStrTest, GetASCDateStoresTodayWithLeadingZeros) {
  struct Case {
    int Y, M, D;
    const char* Want;
  };
  for (Case C : {Case{1992, 1, 1, "01/01/92"}, Case{2001, 3, 5, "03/05/01"},
                 Case{1999, 12, 31, "12/31/99"}, Case{2099, 12, 31, "12/31/99"}}) {
    plat::ResetSysDate(C.Y, C.M, C.D);
    plat::StdCaptureStart();
    EXPECT_EQ(GetASCDate(), 1);
    EXPECT_EQ(plat::StdCaptureTake(), "");
    EXPECT_STREQ(StrCur.CompDate, C.Want);
    EXPECT_EQ(NumCur.da_year, C.Y);
    EXPECT_EQ(NumCur.da_mon, C.M);
    EXPECT_EQ(NumCur.da_day, C.D);
  }
  EXPECT_STREQ(StrCur.Mo, "12");
  EXPECT_STREQ(StrCur.Day, "31");
  EXPECT_STREQ(StrCur.Yr, "99");
}

TEST_F(DateStrTest, GetASCDateRefusesClocksBefore1992AndFrom2100) {
  const std::string Error =
      "                      ERROR"
      "System date is not set. Please set date with DOS date command"
      " and then re-boot(CTRL-ALT-DEL) the computer. If you still get"
      " this error, the battery back-up for date and time may need to"
      " replaced in your PC.";
  for (int Y : {1991, 2100}) {
    plat::ResetSysDate(Y, Y == 1991 ? 12 : 1, Y == 1991 ? 31 : 1);
    std::strcpy(StrCur.CompDate, "kept");
    plat::StdCaptureStart();
    EXPECT_EQ(GetASCDate(), -1) << Y;
    EXPECT_EQ(plat::StdCaptureTake(), Error) << Y;
    EXPECT_STREQ(StrCur.CompDate, "kept") << Y;
  }
}

}  // namespace
