// The interpreter's teletype: what a terminal is sent for the bytes of a batch file.
#include <gtest/gtest.h>

#include <string>

#include "platform/term/Teletype.h"

namespace {

// On a terminal every byte but the line and bell controls is its code page 437 glyph.
TEST(TeletypeTest, ControlBytesShowAsGlyphs) {
  const std::string Bytes = "a\x1b]0;title\x07\x1b[2J\r\n\t\xc9\xcd\x01\x7f";
  EXPECT_EQ(plat::TeleGlyphText(Bytes.data(), Bytes.size(), true),
            "a\u2190]0;title\x07\u2190[2J\r\n\t\u2554\u2550\u263a\u2302");
  EXPECT_EQ(plat::TeleGlyphText(Bytes.data(), Bytes.size(), false), "a<]0;title\x07<[2J\r\n\t+-o.");
}

}  // namespace
