// Finding the installation from the command files the installer wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/Installation.h"
#include "platform/dos/DosFs.h"
#include "support/HostFiles.h"
#include "support/RunTickwell.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace {

TEST(Installation, ProgramFolderOfACommandLine) {
  struct Case {
    const char* Line;
    const char* Keyword;
    const char* Dir;
  };
  const Case Cases[] = {
      {"D:\\TAVO\\TAVOK CK D:\\TAVO\\", "CK", "D:\\TAVO\\"},
      {"  d:\\tavo\\tavok.exe ck d:\\tavo\\ \r", "CK", "d:\\tavo\\"},
      {"C:\\TAVO\\TAVOK ADDDEL C:\\TAVO\\", "ADDDEL", "C:\\TAVO\\"},
      {"C:\\TAVO\\TAVOK ADDDEL C:\\TAVO\\", "CK", ""},
      {"C:\\TAVO\\TAVOK CK D:\\TAVO\\", "CK", ""},  // program and folder disagree
      {"C:\\TAVO\\TAVOK CK C:\\TAVO", "CK", ""},    // no trailing backslash
      {"C:\\TAVO\\TAVOK CK C:\\TAVO\\ X", "CK", ""},
      {"echo off", "CK", ""},
      {"", "CK", ""},
  };
  for (const Case& C : Cases) EXPECT_EQ(cli::ProgDirOfLine(C.Line, C.Keyword), C.Dir) << C.Line;
  EXPECT_EQ(cli::CheckLineFor("D:\\TAVO\\"), "D:\\TAVO\\TAVOK CK D:\\TAVO\\");
}

TEST(Installation, FoundFromEitherCommandFile) {
  twtest::TempDrives Tmp{"inst"};
  const fs::path C = Tmp.Map('C');
  cli::Installation Inst;
  EXPECT_EQ(cli::FindInstallation(Inst), cli::Found::NotInstalled);

  twtest::Spit(C / "REMADD.BAT", "echo off\r\nE:\\TAVO\\TAVOK ADDDEL E:\\TAVO\\\r\necho on\r\n");
  EXPECT_EQ(cli::FindInstallation(Inst), cli::Found::Installed);
  EXPECT_STREQ(Inst.ProgDir, "E:\\TAVO\\");

  twtest::Spit(C / "REMCK.BAT", "echo off\r\nrem nothing here\r\n");
  EXPECT_EQ(cli::FindInstallation(Inst), cli::Found::Installed) << "REMADD.BAT still says";
  twtest::Spit(C / "REMADD.BAT", "");
  EXPECT_EQ(cli::FindInstallation(Inst), cli::Found::Unreadable);
  twtest::Spit(C / "REMCK.BAT", "echo off\r\nD:\\TAVO\\TAVOK CK D:\\TAVO\\\r\necho on\r\n");
  EXPECT_EQ(cli::FindInstallation(Inst), cli::Found::Installed);
  EXPECT_STREQ(Inst.ProgDir, "D:\\TAVO\\");
}

// A program folder read from C:\REMCK.BAT is named in the messages of every command; the
// control bytes a file may hold never reach the terminal, whichever command it is.
TEST(Installation, AFolderWithControlBytesIsShownWithoutThem) {
  twtest::TempDrives Tmp{"inst"};
  const fs::path C = Tmp.Map('C');
  const std::string Dir = "Z:\\\x1b]0;owned\x07\x1b[2J\\";
  twtest::Spit(C / "REMCK.BAT", "echo off\r\n" + Dir + "TAVOK CK " + Dir + "\r\necho on\r\n");
  for (const char* Command : {"check", "edit", "export", "uninstall"}) {
    SCOPED_TRACE(Command);
    std::string Out, Err;
    EXPECT_EQ(twtest::RunTickwellCaught({Command}, Out, Err), 1);
    EXPECT_NE(Err.find("Z:\\<]0;owned.<[2J\\"), std::string::npos) << Err;
    for (char Ch : Out + Err) EXPECT_TRUE(Ch == '\n' || static_cast<unsigned char>(Ch) >= 0x20);
  }
}

}  // namespace
