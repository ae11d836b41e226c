// Host programs for the interpreter: arguments as given, the exit status, standard input
// and output through streams, and a file that is no program of this host.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/Process.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace {

using twtest::Spit;

class ProcessTest : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"proc"};
  fs::path Root = Tmp.Map('C');
  void Script(const char* Name, const std::string& Body) {
    Spit(Root / Name, "#!/bin/sh\n" + Body + "\n");
    fs::permissions(Root / Name, fs::perms(0755));
  }
  static std::string Drain(FILE* F) {
    rewind(F);
    std::string Text;
    char Buf[256];
    size_t N;
    while ((N = fread(Buf, 1, sizeof Buf, F)) > 0) Text.append(Buf, N);
    return Text;
  }
};

TEST_F(ProcessTest, ArgumentsStreamsAndExitStatus) {
  Script("ECHOARGS.EXE", "for a in \"$@\"; do echo \"<$a>\"; done; tr a-z A-Z; exit 5");
  FILE* In = plat::OpenScratchStream();
  FILE* Out = plat::OpenScratchStream();
  ASSERT_TRUE(In && Out);
  fputs("from the pipe\n", In);
  rewind(In);
  plat::ProcOutcome Got;
  ASSERT_TRUE(plat::IsHostProgram("c:\\echoargs.exe"));
  EXPECT_EQ(plat::RunHostProgram("C:\\ECHOARGS.EXE", {"$HOME", "a;b", "`x`"}, In, Out, Got),
            plat::PROC_RAN);
  EXPECT_EQ(Got.ExitCode, 5);
  EXPECT_FALSE(Got.Interrupted);
  EXPECT_EQ(Drain(Out), "<$HOME>\n<a;b>\n<`x`>\nFROM THE PIPE\n");
  fclose(In);
  fclose(Out);

  // Ctrl-C is the program's own, and no signal that the interpreter holds back is held
  // back from it.
  Script("KILLED.EXE", "kill -${SIG:-INT} $$");
  EXPECT_EQ(plat::RunHostProgram("C:\\KILLED.EXE", {}, nullptr, nullptr, Got), plat::PROC_RAN);
  EXPECT_TRUE(Got.Interrupted);
  EXPECT_EQ(Got.ExitCode, 128 + 2);
  sigset_t Term, Before;
  sigemptyset(&Term);
  sigaddset(&Term, SIGTERM);
  sigprocmask(SIG_BLOCK, &Term, &Before);
  setenv("SIG", "TERM", 1);
  EXPECT_EQ(plat::RunHostProgram("C:\\KILLED.EXE", {}, nullptr, nullptr, Got), plat::PROC_RAN);
  unsetenv("SIG");
  sigprocmask(SIG_SETMASK, &Before, nullptr);
  EXPECT_FALSE(Got.Interrupted);
  EXPECT_EQ(Got.ExitCode, 128 + 15);
}

// What the program finds of the signals: an ignored one stays ignored, a caught one is its
// default again, Ctrl-C and Ctrl-\ are its own though the interpreter ignores them while it
// waits, and nothing is blocked.
TEST_F(ProcessTest, TheProgramGetsTheSignalsAsAnExecLeavesThem) {
  Script("SIGS.EXE", "exec grep -E '^Sig(Blk|Ign)' /proc/self/status");
  struct sigaction Ignore {};
  struct sigaction Catch {};
  struct sigaction OldPipe {};
  struct sigaction OldUsr {};
  struct sigaction OldHup {};
  struct sigaction OldInt {};
  Ignore.sa_handler = SIG_IGN;
  Catch.sa_handler = [](int) {};
  sigaction(SIGPIPE, &Ignore, &OldPipe);
  sigaction(SIGUSR1, &Ignore, &OldUsr);
  sigaction(SIGHUP, &Catch, &OldHup);
  sigaction(SIGINT, &Catch, &OldInt);
  sigset_t Term, Before;
  sigemptyset(&Term);
  sigaddset(&Term, SIGTERM);
  sigprocmask(SIG_BLOCK, &Term, &Before);
  FILE* Out = plat::OpenScratchStream();
  ASSERT_TRUE(Out);
  plat::ProcOutcome Got;
  EXPECT_EQ(plat::RunHostProgram("C:\\SIGS.EXE", {}, nullptr, Out, Got), plat::PROC_RAN);
  sigprocmask(SIG_SETMASK, &Before, nullptr);
  sigaction(SIGPIPE, &OldPipe, nullptr);
  sigaction(SIGUSR1, &OldUsr, nullptr);
  sigaction(SIGHUP, &OldHup, nullptr);
  sigaction(SIGINT, &OldInt, nullptr);
  const std::string Text = Drain(Out);
  fclose(Out);
  auto Mask = [&Text](const char* Name) {
    const size_t At = Text.find(std::string(Name) + ":");
    return At == std::string::npos ? ~0ull : std::stoull(Text.substr(At + 7), nullptr, 16);
  };
  auto Bit = [](int Sig) { return 1ull << (Sig - 1); };
  EXPECT_EQ(Mask("SigBlk"), 0u) << Text;
  EXPECT_EQ(Mask("SigIgn"), Bit(SIGPIPE) | Bit(SIGUSR1)) << Text;
}

TEST_F(ProcessTest, WhatIsNoProgramDoesNotStart) {
  Spit(Root / "JUNK.EXE", "no program");
  fs::permissions(Root / "JUNK.EXE", fs::perms(0755));
  Spit(Root / "DATA.EXE", "#!/bin/sh\n");
  plat::ProcOutcome Got;
  EXPECT_EQ(plat::RunHostProgram("C:\\JUNK.EXE", {}, nullptr, nullptr, Got),
            plat::PROC_NOT_STARTED);
  EXPECT_FALSE(plat::IsHostProgram("C:\\DATA.EXE"));  // not executable
  EXPECT_FALSE(plat::IsHostProgram("C:\\NONE.EXE"));
  EXPECT_FALSE(plat::IsHostProgram("Q:\\X.EXE"));
}

// The front command's own programs are named by host paths, which know no DOS separators
// and no case folding: "run\me.sh" is one name there.
TEST_F(ProcessTest, AHostPathRunsAsItStands) {
  Spit(Root / "run\\me.sh", "#!/bin/sh\nexit 7\n");
  fs::permissions(Root / "run\\me.sh", fs::perms(0755));
  plat::ProcOutcome Got;
  EXPECT_EQ(plat::RunProgramAt((Root / "run\\me.sh").string(), {}, nullptr, nullptr, Got),
            plat::PROC_RAN);
  EXPECT_EQ(Got.ExitCode, 7);
  EXPECT_EQ(plat::RunProgramAt("/bin/sh", {"-c", "kill -TERM $$"}, nullptr, nullptr, Got),
            plat::PROC_RAN);
  EXPECT_EQ(Got.ExitCode, 128 + 15);
  EXPECT_EQ(plat::RunProgramAt("/no/such/program", {}, nullptr, nullptr, Got),
            plat::PROC_NOT_STARTED);
}

TEST_F(ProcessTest, FileQuestionsOnDosPaths) {
  fs::create_directories(Root / "Sub");
  Spit(Root / "Sub" / "a.txt", "x");
  EXPECT_TRUE(plat::DosIsDir("C:\\SUB"));
  EXPECT_FALSE(plat::DosIsDir("C:\\SUB\\A.TXT"));
  EXPECT_TRUE(plat::DosIsFile("c:\\sub\\A.TXT"));
  EXPECT_TRUE(plat::DosSameFile("C:\\SUB\\A.TXT", "C:\\sub\\..\\SUB\\a.txt"));
  EXPECT_EQ(plat::DosRmdir("C:\\SUB"), -1);  // not empty
  Spit(Root / "PROG", "p");
  fs::permissions(Root / "PROG", fs::perms(0755));
  EXPECT_EQ(plat::DosSetCopyMode("C:\\SUB\\A.TXT", "C:\\PROG"), 0);
  EXPECT_EQ(fs::status(Root / "Sub" / "a.txt").permissions(), fs::perms(0700));
  fs::remove(Root / "Sub" / "a.txt");
  EXPECT_EQ(plat::DosRmdir("C:\\SUB"), 0);
}

}  // namespace
