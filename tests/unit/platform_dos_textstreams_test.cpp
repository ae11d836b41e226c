// Text streams on DOS files: CR LF line ends written and read, Ctrl-Z as the end of the
// text, and lines longer than a read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform_dos_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST_F(DosFsTest, TextStreamsWriteCrLfAndDropTheCrBeforeLf) {
  FILE* F = plat::DosOpen("C:\\out.txt", "wt");
  ASSERT_NE(F, nullptr);
  fputs("echo off\nline\n\nend", F);
  fclose(F);
  EXPECT_EQ(Get("OUT.TXT"), "echo off\r\nline\r\n\r\nend");

  F = plat::DosOpen("C:\\out.txt", "at");
  ASSERT_NE(F, nullptr);
  fputs("\nmore\n", F);
  fclose(F);
  EXPECT_EQ(Get("OUT.TXT"), "echo off\r\nline\r\n\r\nend\r\nmore\r\n");

  Put("IN.TXT", "a\r\nlone\rcr\r\n\n\r\r\nlast\r");
  F = plat::DosOpen("c:\\in.txt", "rt");
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(ReadAll(F), "a\nlone\rcr\n\n\r\nlast\r");
  rewind(F);
  char Line[16];
  ASSERT_NE(fgets(Line, sizeof Line, F), nullptr);
  EXPECT_STREQ(Line, "a\n");
  fclose(F);

  // Binary streams pass every byte as it is.
  F = plat::DosOpen("c:\\in.txt", "rb");
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(ReadAll(F), "a\r\nlone\rcr\r\n\n\r\r\nlast\r");
  fclose(F);
}

// A Ctrl-Z ends a DOS text, also after a CR, and also when it comes after the first raw
// block; a rewind reads the text again. Binary streams see every byte.
TEST_F(DosFsTest, TextEndsAtCtrlZ) {
  const std::string Far = std::string(5000, 'x') + "\r\n";
  const std::pair<std::string, std::string> Cases[] = {
      {"echo off\r\n\x1a"
       "after\r\n",
       "echo off\n"},
      {"line\r\x1a\n", "line\r"},
      {"\x1a", ""},
      {Far + "end\x1a"
             "more",
       std::string(5000, 'x') + "\nend"},
  };
  for (const auto& [Bytes, Text] : Cases) {
    Put("Z.TXT", Bytes);
    FILE* F = plat::DosOpen("C:\\Z.TXT", "rt");
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(ReadAll(F), Text);
    rewind(F);
    EXPECT_EQ(ReadAll(F), Text);
    fclose(F);
    F = plat::DosOpen("C:\\Z.TXT", "rb");
    EXPECT_EQ(ReadAll(F), Bytes);
    fclose(F);
  }
}

// The reader works in raw blocks of 4096 bytes; a CR at the end of one block must wait for
// the next to be judged. Here the first block ends in the CR of a CR LF, the second in a
// lone CR.
TEST_F(DosFsTest, TextLinesLongerThanTheReadBlock) {
  std::string Long(4095, 'a');
  std::string Bs(4093, 'b'), Cs(9000, 'c');
  std::string Raw = Long + "\r\n" + Bs + "\rX\r\n" + Cs + "\r\n";
  Put("LONG.TXT", Raw);
  FILE* F = plat::DosOpen("C:\\LONG.TXT", "rt");
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(ReadAll(F), Long + "\n" + Bs + "\rX\n" + Cs + "\n");
  fclose(F);

  // Pieces of at most 158 characters, as the boot-file code reads them.
  F = plat::DosOpen("C:\\LONG.TXT", "rt");
  ASSERT_NE(F, nullptr);
  char Piece[159];
  size_t Total = 0;
  int Pieces = 0;
  while (fgets(Piece, sizeof Piece, F) != nullptr) {
    Total += strlen(Piece);
    ++Pieces;
  }
  fclose(F);
  EXPECT_EQ(Total, Raw.size() - 3);
  EXPECT_EQ(Pieces, 26 + 26 + 57);

  std::string Written(10000, 'w');
  F = plat::DosOpen("C:\\LONGOUT.TXT", "w+t");
  ASSERT_NE(F, nullptr);
  fputs((Written + "\n" + Written + "\n").c_str(), F);
  rewind(F);
  EXPECT_EQ(ReadAll(F), Written + "\n" + Written + "\n");
  fclose(F);
  EXPECT_EQ(Get("LONGOUT.TXT"), Written + "\r\n" + Written + "\r\n");
}

}  // namespace
