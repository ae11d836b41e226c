// The string helpers of the field editors and the installer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/StrHelp.h"

namespace {

struct Case {
  const char* In;
  const char* Out;
  int Result;
};

TEST(StrHelp, StrCatChar) {
  char Buf[8] = "";
  EXPECT_EQ(StrCatChar(Buf, 'Y'), 1);
  EXPECT_STREQ(Buf, "Y");
  EXPECT_EQ(StrCatChar(Buf, ' '), 2);
  EXPECT_EQ(StrCatChar(Buf, 0xE9), 3);
  EXPECT_STREQ(Buf, "Y \xe9");
}

TEST(StrHelp, StripLastChar) {
  const Case Cases[] = {
      {"", "", 0},       {" ", "", 0},   {"abc ", "abc", 0},
      {" abc", "ab", 0}, {"  x", "", 0}, {"a", "", 0},
  };
  for (const Case& C : Cases) {
    char Buf[16];
    std::strcpy(Buf, C.In);
    StripLastChar(Buf);
    EXPECT_STREQ(Buf, C.Out) << "'" << C.In << "'";
  }
}

TEST(StrHelp, Padding) {
  struct PadCase {
    const char* In;
    int16_t Num;
    const char* Rear;
    const char* Front;
    int Result;
  };
  const PadCase Cases[] = {
      {"7", 3, "7  ", "  7", 3},
      {"", 3, "   ", "   ", 3},
      {"abcd", 3, "abcd", "abcd", 4},  // a longer source is never cut
      {"12/25/93", 9, "12/25/93 ", " 12/25/93", 9},
      {"abc", 0, "abc", "abc", 3},
  };
  for (const PadCase& C : Cases) {
    char Dest[16];
    std::memset(Dest, 'X', sizeof Dest);
    EXPECT_EQ(StrPadCharRear(Dest, C.In, C.Num), C.Result) << C.In;
    EXPECT_STREQ(Dest, C.Rear) << C.In;
    std::memset(Dest, 'X', sizeof Dest);
    EXPECT_EQ(StrPadChar(Dest, C.In, C.Num), C.Result) << C.In;
    EXPECT_STREQ(Dest, C.Front) << C.In;
  }
  // Padding a buffer onto itself, as a display buffer is padded in place.
  char Buf[16] = "93";
  EXPECT_EQ(StrPadChar(Buf, Buf, 5), 5);
  EXPECT_STREQ(Buf, "   93");
  EXPECT_EQ(StrPadCharRear(Buf, Buf, 7), 7);
  EXPECT_STREQ(Buf, "   93  ");
}

TEST(StrHelp, SpaceStripping) {
  char Buf[16] = "abc  ";
  EXPECT_EQ(StrpTrailSpcs(Buf), 5);
  EXPECT_STREQ(Buf, "abc  ");  // trailing blanks stay

  const Case Lead[] = {{"  x ", "x ", 2}, {"x y", "x y", 3}, {"   ", "", 0}, {"", "", 0}};
  for (const Case& C : Lead) {
    std::strcpy(Buf, C.In);
    EXPECT_EQ(StrpLeadSpcs(Buf), C.Result) << "'" << C.In << "'";
    EXPECT_STREQ(Buf, C.Out);
  }
  const Case All[] = {{"1 2  3", "123", 3}, {"   ", "", 0}, {" 12/3 ", "12/3", 4}, {"", "", 0}};
  for (const Case& C : All) {
    std::strcpy(Buf, C.In);
    EXPECT_EQ(StrpSpcs(Buf), C.Result) << "'" << C.In << "'";
    EXPECT_STREQ(Buf, C.Out);
  }
}

}  // namespace
