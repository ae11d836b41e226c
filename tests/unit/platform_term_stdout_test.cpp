// Standard output: to the host as it stands, onto the screen as a DOS text stream, or into
// memory for tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/term/Presenter.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"
#include "support/ScreenAsText.h"

namespace {

using twtest::ScrText;

class StdOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ResetScreen();
    plat::ResetStdOut();
  }
  void TearDown() override {
    plat::PresSetFakeTerm(0, 0);
    plat::ResetStdOut();
    plat::ResetScreen();
  }
};

TEST_F(StdOutTest, CaptureKeepsTheBytesAndEndsWithTheTake) {
  plat::StdCaptureStart();
  plat::StdWrite("a\nb\0c", 5);
  EXPECT_EQ(plat::StdPrintf("%s %d\n", "x", 42), 5);
  std::string Long(2000, 'q');
  EXPECT_EQ(plat::StdPrintf("<%s>", Long.c_str()), 2002);
  EXPECT_EQ(plat::StdCaptureTake(), std::string("a\nb\0c", 5) + "x 42\n<" + Long + ">");
  EXPECT_EQ(plat::StdCaptureTake(), "");
  EXPECT_TRUE(plat::ScrIsBlank());
}

TEST_F(StdOutTest, WithoutTerminalTheBytesReachFdOneUnchanged) {
  std::FILE* Tmp = std::tmpfile();
  ASSERT_NE(Tmp, nullptr);
  int Saved = dup(1);
  ASSERT_GE(Saved, 0);
  dup2(fileno(Tmp), 1);
  plat::StdWrite("one\ntwo\r\n\x07", 10);
  plat::StdPrintf("%c%s", 0xC9, "!");
  dup2(Saved, 1);
  close(Saved);
  std::rewind(Tmp);
  char Buf[64] = {};
  size_t N = std::fread(Buf, 1, sizeof Buf, Tmp);
  std::fclose(Tmp);
  EXPECT_EQ(std::string(Buf, N), "one\ntwo\r\n\x07\xC9!");
  EXPECT_TRUE(plat::ScrIsBlank());
}

TEST_F(StdOutTest, OnTheTerminalLinesFollowTheCursorAndStartAtColumnOne) {
  plat::StdSetIsTerminal(true);
  // The editor's quit lines: the first where the frame area left the cursor.
  plat::SetTextWin(3, 4, 77, 20);
  plat::StdPrintf("Please wait ...\n");
  plat::StdPrintf("Finished ...\n");
  EXPECT_EQ(ScrText(4, 3, 17), "Please wait ...");
  EXPECT_EQ(ScrText(5, 1, 12), "Finished ...");
  EXPECT_EQ(plat::CursorX(), 1 - 2);  // column 1 of the screen, left of the window
  int Col, Row;
  plat::GetScrCursor(Col, Row);
  EXPECT_EQ(Col, 1);
  EXPECT_EQ(Row, 6);

  plat::StdWrite("\a", 1);
  EXPECT_EQ(plat::TakeBellCount(), 1);
  EXPECT_EQ(ScrText(6, 1, 2), "  ");
}

TEST_F(StdOutTest, AStartUpMessageStaysOnTheScreenAsWritten) {
  plat::StdSetIsTerminal(true);
  plat::StdPrintf("\n\n        Tickwell Warning\n");
  plat::StdPrintf(" upcoming event.\n");
  EXPECT_EQ(ScrText(1), std::string(80, ' '));
  EXPECT_EQ(ScrText(3, 1, 24), "        Tickwell Warning");
  EXPECT_EQ(ScrText(4, 1, 16), " upcoming event.");
  EXPECT_TRUE(plat::StdIsTerminal());
}

// A command's lines shown before its caller goes on: printed as a program's end prints the
// screen (wrapped at 80 columns), once, and the screen is blank again for the end itself.
TEST_F(StdOutTest, WrittenLinesAreShownNowAndOnlyOnce) {
  plat::PresSetFakeTerm(100, 30);
  plat::StdSetIsTerminal(true);
  const std::string Long(85, 'x');
  const std::string Lines = "First line\n" + Long + "\n";
  plat::StdWrite(Lines.data(), Lines.size());
  plat::StdShowWritten();
  EXPECT_EQ(plat::PresTakeFakePrinted(), "First line\n" + Long.substr(0, 80) + "\nxxxxx\n");
  EXPECT_TRUE(plat::ScrIsBlank());
  plat::StdShowWritten();
  EXPECT_EQ(plat::PresTakeFakePrinted(), "");

  // Standard output that is no terminal was written already.
  plat::StdSetIsTerminal(false);
  plat::StdShowWritten();
  EXPECT_EQ(plat::PresTakeFakePrinted(), "");
}

}  // namespace
