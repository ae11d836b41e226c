// The command interpreter: copy, batch files, programs and unknown commands, on drives
// mapped to a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/term/StdOut.h"
#include "platform/term/Teletype.h"
#include "shell/CmdInterp.h"
#include "support/HostFiles.h"
#include "support/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

using twtest::Slurp;
using twtest::Spit;

class CmdInterpTest : public twtest::ShellTest {
 protected:
  // A host program that records its arguments, one a line, and ends with Code.
  void MakeProgram(const fs::path& P, int Code) {
    Spit(P, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + (Root / "args").string() +
                "\"\nexit " + std::to_string(Code) + "\n");
    fs::permissions(P, fs::perms(0755));
  }
};

// =======================================================================================
// copy
// =======================================================================================

TEST_F(CmdInterpTest, CopyWithAWildcardNamesEachFile) {
  Spit(Here / "TAVOK.EXE", "prog");
  fs::permissions(Here / "TAVOK.EXE", fs::perms(0755));
  Spit(Here / "tavox.exe", "other");
  Spit(Here / "TAVSETUP.EXE", "setup");
  Spit(Here / "TAVOK.DAT", "notes");
  fs::create_directories(D / "TAVO");
  Spit(D / "TAVO" / "TAVOK.EXE", "an older program that is longer");

  EXPECT_EQ(Run("copy TAVO*.EXE D:\\tavo"), 0);
  EXPECT_EQ(Out, "TAVOK.EXE\ntavox.exe\n        2 file(s) copied\n");
  EXPECT_EQ(Slurp(D / "TAVO" / "TAVOK.EXE"), "prog");
  EXPECT_EQ(Slurp(D / "TAVO" / "TAVOX.EXE"), "other");  // a new name is made in capitals
  EXPECT_FALSE(fs::exists(D / "TAVO" / "TAVSETUP.EXE"));
  EXPECT_EQ(fs::status(D / "TAVO" / "TAVOK.EXE").permissions(), fs::perms(0700));

  // One named file: no name line. The notes are the owner's alone.
  EXPECT_EQ(Run("COPY tavok.dat D:\\TAVO\\"), 0);
  EXPECT_EQ(Out, "        1 file(s) copied\n");
  EXPECT_EQ(Slurp(D / "TAVO" / "TAVOK.DAT"), "notes");
  EXPECT_EQ(fs::status(D / "TAVO" / "TAVOK.DAT").permissions(), fs::perms(0600));
  for (const auto& E : fs::directory_iterator(D / "TAVO"))  // no temporary file left
    EXPECT_EQ(E.path().filename().string().find('.', 6), std::string::npos) << E.path();
}

TEST_F(CmdInterpTest, CopyToAFileNameReplacesIt) {
  Spit(C / "autoexec.bat", "PATH C:\\DOS\r\n");
  Spit(C / "AUTOEXEC.REM", "an older and longer backup\r\n");
  EXPECT_EQ(Run("Copy c:\\autoexec.bat c:\\autoexec.rem"), 0);
  EXPECT_EQ(Out, "        1 file(s) copied\n");
  EXPECT_EQ(Slurp(C / "AUTOEXEC.REM"), "PATH C:\\DOS\r\n");
  EXPECT_FALSE(fs::exists(C / "autoexec.rem"));

  // A new name is made in capitals; several sources are combined into it.
  Spit(Here / "A.TXT", "one ");
  Spit(Here / "B.TXT", "two");
  EXPECT_EQ(Run("copy *.TXT d:\\both.txt"), 0);
  EXPECT_EQ(Out, "A.TXT\nB.TXT\n        1 file(s) copied\n");
  EXPECT_EQ(Slurp(D / "BOTH.TXT"), "one two");
}

TEST_F(CmdInterpTest, CopyFailuresSayWhat) {
  Spit(Here / "A.TXT", "a");
  struct {
    const char* Line;
    const char* Out;
  } Cases[] = {
      {"copy NONE*.EXE D:\\", "File not found - NONE*.EXE\n        0 file(s) copied\n"},
      {"copy NONE.EXE D:\\", "File not found - NONE.EXE\n        0 file(s) copied\n"},
      {"copy A.TXT Q:\\", "Invalid drive\n        0 file(s) copied\n"},
      {"copy A.TXT A.TXT", "File cannot be copied onto itself\n        0 file(s) copied\n"},
      {"copy A.TXT D:\\NOFOLDER\\A.TXT", "File creation error\n        0 file(s) copied\n"},
      {"copy", "Required parameter missing\n"},
  };
  for (auto& K : Cases) {
    SCOPED_TRACE(K.Line);
    EXPECT_NE(Run(K.Line), 0);
    EXPECT_EQ(Out, K.Out);
  }
  EXPECT_EQ(Slurp(Here / "A.TXT"), "a");
}

// The names in a command line are only names: nothing in them reaches a shell.
TEST_F(CmdInterpTest, CopyTakesShellCharactersAsNames) {
  EXPECT_NE(Run("copy A.TXT;touch${IFS}x D:\\"), 0);
  EXPECT_NE(Run("copy `touch x` D:\\"), 0);
  EXPECT_FALSE(fs::exists(Here / "x"));
  EXPECT_FALSE(fs::exists(Here / "X"));
}

// =======================================================================================
// Programs and batch files
// =======================================================================================

TEST_F(CmdInterpTest, RunsAProgramByItsDosPathWithItsArguments) {
  fs::create_directories(C / "TAVO");
  MakeProgram(C / "TAVO" / "TAVOK.EXE", 7);
  EXPECT_EQ(Run("c:\\tavo\\tavok CK C:\\TAVO\\"), 0);
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Slurp(Root / "args"), "CK\nC:\\TAVO\\\n");
  EXPECT_EQ(shell::CmdErrorLevel(), 7);

  EXPECT_EQ(Run("C:\\TAVO\\TAVOK.EXE ADDDEL  C:\\TAVO\\ $HOME"), 0);
  EXPECT_EQ(Slurp(Root / "args"), "ADDDEL\nC:\\TAVO\\\n$HOME\n");
}

TEST_F(CmdInterpTest, UnknownCommandsAreBad) {
  Spit(C / "NOTES.TXT", "text");
  Spit(C / "PLAIN.EXE", "not executable");
  // Without a DOS folder of its own (a program that has a line run for it), relative names
  // are no commands either: they would be taken from the host's current folder.
  MakeProgram(Here / "L1.EXE", 0);
  fs::create_directories(Here / "SUB");
  MakeProgram(Here / "SUB" / "L2.EXE", 0);
  for (const char* Line : {"dir", "C:\\NOTES", "C:\\NOTES.TXT", "C:\\NOTHERE", "C:\\PLAIN", "L1",
                           "SUB\\L2", "SUB/L2.EXE"}) {
    SCOPED_TRACE(Line);
    EXPECT_NE(Run(Line), 0);
    EXPECT_EQ(Out, "Bad command or file name\n");
  }
  EXPECT_FALSE(fs::exists(Root / "args"));
}

TEST_F(CmdInterpTest, BatchFileEchoesUntilEchoOff) {
  fs::create_directories(C / "TAVO");
  MakeProgram(C / "TAVO" / "TAVOK.EXE", 0);
  Spit(C / "REMCK.BAT",
       "rem a check by hand\r\necho off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n");
  EXPECT_EQ(Run("C:\\REMCK.BAT"), 0);
  EXPECT_EQ(Out, "\nC:\\>rem a check by hand\n\nC:\\>echo off\n");
  EXPECT_EQ(Slurp(Root / "args"), "CK\nC:\\TAVO\\\n");

  // Found as .BAT without its extension and without regard to case; "@" hides a line.
  Spit(C / "remadd.bat",
       "@echo off\r\necho Hello there\r\necho\r\n\r\nnothing\r\necho on\r\necho\r\n");
  EXPECT_EQ(Run("c:\\REMADD"), 0);
  EXPECT_EQ(Out, "Hello there\nECHO is off\nBad command or file name\n\nC:\\>echo\nECHO is on\n");
}

}  // namespace

namespace {

// A host path in a copy is a path, not a switch: only /A /B /V /Y are switches.
TEST_F(CmdInterpTest, CopyTakesHostPathsAndItsFourSwitches) {
  Spit(C / "REMCK.BAT", "echo off\r\n");
  fs::create_directories(Root / "dst");
  EXPECT_EQ(Run(("copy /v C:\\REMCK.BAT " + (Root / "dst").string() + "/ /Y").c_str()), 0);
  EXPECT_EQ(Slurp(Root / "dst" / "REMCK.BAT"), "echo off\r\n");
  EXPECT_FALSE(fs::exists(Here / "REMCK.BAT"));
}

// A file that passes for a program but cannot be started is told, not passed over.
TEST_F(CmdInterpTest, AProgramThatCannotStartIsTold) {
  Spit(C / "JUNK.EXE", "junk that is no program of this host");
  fs::permissions(C / "JUNK.EXE", fs::perms(0755));
  EXPECT_NE(Run("C:\\JUNK"), 0);
  EXPECT_EQ(Out, "Bad command or file name\n");
}

}  // namespace
