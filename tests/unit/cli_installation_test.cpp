// Finding the installation from the command files the installer wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "cli/Installation.h"
#include "host/ProgramLine.h"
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
      {"@C:\\TAVO\\TAVOK.EXE CK C:\\TAVO\\", "CK", "C:\\TAVO\\"},  // as a boot file may run it
      {"C:\\TAVO\\TAVOK ADDDEL C:\\TAVO\\", "CK", ""},
      {"C:\\TAVO\\TAVOK CK D:\\TAVO\\", "CK", ""},  // program and folder disagree
      {"C:\\TAVO\\TAVOK CK C:\\TAVO", "CK", ""},    // no trailing backslash
      {"C:\\TAVO\\TAVOK CK C:\\TAVO\\ X", "CK", ""},
      {"echo off", "CK", ""},
      {"", "CK", ""},
  };
  for (const Case& C : Cases) EXPECT_EQ(host::ProgDirOfLine(C.Line, C.Keyword), C.Dir) << C.Line;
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

// check and edit run nothing, and fail with one line that names the command file and what
// is at its name, when it is not a file that reads. "Not installed yet" is for nothing at
// either name only.
TEST(Installation, ACommandFileThatCannotRunFailsWithItsName) {
  twtest::TempDrives Tmp{"inst"};
  const fs::path C = Tmp.Map('C');
  fs::create_directories(C / "TAVO");
  const std::string CkText = "echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n";
  const std::string AddText = "echo off\r\nC:\\TAVO\\TAVOK ADDDEL C:\\TAVO\\\r\necho on\r\n";
  enum How { Absent, Fifo, Folder, Unreadable };
  struct {
    How At;
    const char* Said;
  } Cases[] = {{Absent, "is not there, so nothing was run; install again"},
               {Fifo, "is a FIFO, not a command file, so nothing was run; remove it"},
               {Folder, "is a folder, not a command file, so nothing was run; remove it"},
               {Unreadable, "cannot be read (Too many open files), so nothing was run"}};
  for (const char* Command : {"check", "edit"}) {
    const bool Check = Command[0] == 'c';
    const fs::path Name = C / (Check ? "REMCK.BAT" : "REMADD.BAT");
    const fs::path Other = C / (Check ? "REMADD.BAT" : "REMCK.BAT");
    for (const auto& Case : Cases) {
      SCOPED_TRACE(std::string(Command) + " " + Case.Said);
      fs::remove_all(Name);
      twtest::Spit(Other, Check ? AddText : CkText);
      if (Case.At == Fifo) {
        ASSERT_EQ(mkfifo(Name.c_str(), 0644), 0);
      }
      if (Case.At == Folder) fs::create_directory(Name);
      if (Case.At == Unreadable) twtest::Spit(Name, Check ? CkText : AddText);
      // The installation is found through one open of a command file; the next one fails.
      plat::SetDosOpenLimit(Case.At == Unreadable ? 1 : -1);
      std::string Out, Err;
      EXPECT_EQ(twtest::RunTickwellCaught({Command}, Out, Err), 1);
      plat::SetDosOpenLimit(-1);
      EXPECT_EQ(Out, "");
      EXPECT_EQ(Err.rfind("tickwell: C:\\" + Name.filename().string() + " (" + Name.string() +
                              ") " + Case.Said,
                          0),
                0u)
          << Err;
      EXPECT_EQ(Err.find('\n'), Err.size() - 1) << Err;
    }
  }
  // A FIFO alone, at either name: something stands there, and it is named.
  fs::remove_all(C / "REMCK.BAT");
  fs::remove_all(C / "REMADD.BAT");
  ASSERT_EQ(mkfifo((C / "REMCK.BAT").c_str(), 0644), 0);
  cli::Installation Inst;
  EXPECT_EQ(cli::FindInstallation(Inst), cli::Found::Unreadable);
  for (const char* Command : {"check", "edit", "upcoming"}) {
    SCOPED_TRACE(Command);
    std::string Out, Err;
    EXPECT_EQ(twtest::RunTickwellCaught({Command}, Out, Err), 1);
    EXPECT_NE(Err.find("C:\\REMCK.BAT (" + (C / "REMCK.BAT").string() +
                       ") is a FIFO, not a command file, so it names no program folder"),
              std::string::npos)
        << Err;
    EXPECT_EQ(Err.find("not installed"), std::string::npos) << Err;
  }
  fs::remove(C / "REMCK.BAT");
  std::string Out, Err;
  EXPECT_EQ(twtest::RunTickwellCaught({"check"}, Out, Err), 1);
  EXPECT_NE(Err.find("not installed yet"), std::string::npos) << Err;
}

}  // namespace
