// Host-side text shown as the presenter shows text: no control byte ever reaches the
// terminal raw, and the names a user types stay as they are.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/pc/Cp437.h"

namespace {

struct Case {
  const char* What;
  std::string In;
  const char* Utf8;   // in a UTF-8 locale
  const char* Plain;  // in the C locale
};

TEST(ShownText, ControlBytesShowAsTheirGlyphs) {
  const Case Cases[] = {
      {"plain", "/home/me/C/TAVO", "/home/me/C/TAVO", "/home/me/C/TAVO"},
      {"escape sequence", "D:\\\x1b[2JTAVO", "D:\\\u2190[2JTAVO", "D:\\<[2JTAVO"},
      {"bell and line break", "a\x07\nb", "a\u2022\u25D9b", "a.ob"},
      {"a name in UTF-8", "/home/jos\xc3\xa9", "/home/jos\u00e9", "/home/jos+-"},
      {"CSI in its UTF-8 form",
       "x\xc2\x9b"
       "2J",
       "x\u252C\u00A2"
       "2J",
       "x+c2J"},
      {"a byte that is no UTF-8", "x\xff", "x\u00A0", "x "},
      {"DEL", "x\x7f", "x\u2302", "x."},
  };
  for (const char* Locale : {"C.UTF-8", "C"}) {
    if (std::setlocale(LC_CTYPE, Locale) == nullptr) GTEST_SKIP() << "no locale " << Locale;
    const bool Utf8 = std::string(Locale) == "C.UTF-8";
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(Locale) + ": " + C.What);
      EXPECT_EQ(plat::ShownText(C.In), Utf8 ? C.Utf8 : C.Plain);
    }
  }
  EXPECT_EQ(plat::ShownText("one\ntwo\x1b\n", true), "one\ntwo<\n");
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
