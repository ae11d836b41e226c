// add and import as writers of the notes: a data file they may not write, or whose owner a
// new file cannot be given, is refused with nothing written; a failure at any step of the
// replacement is told, and a folder that cannot be synced fails the run with the new file
// in place; a kill at any step leaves temporary files that the next add takes away.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/DosPreflight.h"
#include "platform/dos/OwnTemps.h"
#include "support/HostFiles.h"
#include "support/RunTickwell.h"

namespace fs = std::filesystem;
using twtest::Slurp;
using twtest::Spit;

namespace {

const std::vector<std::string> AddOne = {"add", "12/29/80", "Anna's", "birthday", "--yearly"};

class Writers : public twtest::InstalledDrive {
 protected:
  void SetUp() override {
    InstalledDrive::SetUp();
    Spit(Root / "list.txt", "Y 02/14/93 7 Valentine\n");
    Spit(Dat, Record("Y", "01/01/93", "7", "New Year"));
    Before = Slurp(Dat);
  }
  void TearDown() override {
    plat::SetReplaceFaultHook(nullptr);
    plat::SetWriteRightsHook(nullptr);
    InstalledDrive::TearDown();
  }
  static std::string Record(const char* Yearly, const char* Date, const char* Notice,
                            const char* Event) {
    std::string R(115, '\0');
    R.replace(11, 8, Date);
    R.replace(20, std::string(Event).size(), Event);
    R.replace(100, std::string(Notice).size(), Notice);
    R[104] = Yearly[0];
    return R;
  }
  // The program's temporary files in the program folder, by any maker.
  std::vector<std::string> TempsLeft() const {
    std::vector<std::string> Left;
    pid_t Maker;
    for (const auto& E : fs::directory_iterator(Dat.parent_path()))
      if (plat::TempMakerOf(E.path().filename(), Maker)) Left.push_back(E.path().filename());
    return Left;
  }
  std::string Before;
};

int FakeErrno = 0;
plat::WriteRight FakeRight;
int Refuse(const std::string&, plat::WriteRight What) { return What == FakeRight ? FakeErrno : 0; }

int Calls = 0, FailAt = 0;
bool FailNth(plat::ReplaceStep) { return ++Calls == FailAt; }
bool KillAtNth(plat::ReplaceStep) {
  if (++Calls == FailAt) raise(SIGKILL);  // as a kill -9: nothing is taken away
  return false;
}

}  // namespace

// Either writer refuses, before writing anything, what the editor could not write in place
// and what it could only replace by changing its owner; and keeps the owner it can give.
TEST_F(Writers, ADataFileTheyMayNotWriteIsRefusedAndItsOwnerKept) {
  struct Case {
    const char* What;
    plat::WriteRight Right;
    int Errno;
    unsigned Mode;
    const char* Says;  // after the file's names
  };
  const Case Cases[] = {
      {"read-only", plat::WriteRight::Write, EACCES, 0444, " is read-only (mode 444). "},
      {"another's, not writable", plat::WriteRight::Write, EACCES, 0644,
       " may not be written by this user (mode 644, owner "},
      {"immutable", plat::WriteRight::Write, EPERM, 0644, " is marked immutable or append-only. "},
      {"an owner this user cannot give", plat::WriteRight::Own, EPERM, 0666, " belongs to "},
  };
  const bool AsRoot = geteuid() == 0;
  const std::string Named = "C:\\TAVO\\TAVOK.DAT (" + Dat.string() + ")";
  for (const Case& C : Cases) {
    if (C.Right == plat::WriteRight::Own && !AsRoot) continue;  // another's file takes root
    for (const std::vector<std::string>& Words :
         {AddOne, std::vector<std::string>{"import", (Root / "list.txt").string()}}) {
      SCOPED_TRACE(std::string(C.What) + ", " + Words[0]);
      Spit(Dat, Before);
      fs::permissions(Dat, fs::perms(C.Mode));
      if (AsRoot) {
        ASSERT_EQ(chown(Dat.c_str(), 65534, 65534), 0);
      }
      FakeRight = C.Right;
      FakeErrno = C.Errno;
      plat::SetWriteRightsHook(Refuse);
      EXPECT_EQ(Tickwell(Words), 1);
      plat::SetWriteRightsHook(nullptr);
      EXPECT_NE(Err.find("tickwell: " + Named + C.Says), std::string::npos) << Err;
      EXPECT_NE(Err.find("Nothing written"), std::string::npos) << Err;
      EXPECT_EQ(Out, "");
      EXPECT_EQ(Slurp(Dat), Before);
      EXPECT_FALSE(fs::exists(Bak));
      EXPECT_EQ(TempsLeft(), std::vector<std::string>{});
    }
  }
  if (!AsRoot) GTEST_SKIP() << "another's file takes root to make";
  // What the host lets this run give, the new file gets: the owner and the mode.
  fs::permissions(Dat, fs::perms(0640));
  ASSERT_EQ(Tickwell(AddOne), 0) << Err;
  struct stat St {};
  ASSERT_EQ(stat(Dat.c_str(), &St), 0);
  EXPECT_EQ(St.st_uid, 65534u);
  EXPECT_EQ(St.st_gid, 65534u);
  EXPECT_EQ(St.st_mode & 07777, 0640u);
}

// The steps are the new data file's: begun, written, committed and renamed into place, the
// former file then renamed to the backup's name, and the folder synced once. A failure at
// any of them is told and leaves no temporary file; only the last, the folder's sync, leaves
// the new notes in place (the former ones in TAVOK.BAK), and the run fails all the same.
// The backup is the former file itself, never a second name of the new one.
constexpr int Steps = 5;
TEST_F(Writers, AFailureAtAnyStepIsToldAndLeavesTheNotesWhole) {
  ASSERT_EQ(Tickwell(AddOne), 0) << Err;
  const std::string After = Slurp(Dat);
  struct stat D {
  }, B{};
  ASSERT_EQ(stat(Dat.c_str(), &D), 0);
  ASSERT_EQ(stat(Bak.c_str(), &B), 0);
  EXPECT_NE(D.st_ino, B.st_ino);
  EXPECT_EQ(Slurp(Bak), Before);
  for (FailAt = 1;; ++FailAt) {
    SCOPED_TRACE("step " + std::to_string(FailAt));
    Spit(Dat, Before);
    fs::remove(Bak);
    Calls = 0;
    plat::SetReplaceFaultHook(FailNth);
    const int Rc = Tickwell(AddOne);
    plat::SetReplaceFaultHook(nullptr);
    EXPECT_EQ(TempsLeft(), std::vector<std::string>{});
    if (Calls < FailAt) {  // no step was failed: the run as it should be
      EXPECT_EQ(Rc, 0) << Err;
      break;
    }
    EXPECT_EQ(Rc, 1);
    EXPECT_EQ(Out, "");
    const bool Last = FailAt == Steps;
    EXPECT_EQ(Slurp(Dat), Last ? After : Before);
    const std::string Unsynced =
        " is in place, but may not survive a power cut (the folder "
        "could not be synced: Input/output error)";
    if (Last) {
      EXPECT_NE(Err.find(std::string(program_invocation_short_name) + ": C:\\TAVO\\TAVOK.DAT (" +
                         Dat.string() + ")" + Unsynced),
                std::string::npos)
          << Err;
      EXPECT_EQ(Slurp(Bak), Before);
    } else {
      EXPECT_EQ(Err.find(Unsynced), std::string::npos) << Err;
      EXPECT_NE(Err.find("tickwell: cannot write"), std::string::npos) << Err;
      EXPECT_FALSE(fs::exists(Bak));
    }
  }
  EXPECT_EQ(FailAt, Steps + 1);
  // A backup that cannot take its name puts the former file back in place.
  Spit(Dat, Before);
  fs::remove(Bak);
  fs::create_directory(Bak);
  EXPECT_EQ(Tickwell(AddOne), 1);
  EXPECT_NE(Err.find("tickwell: cannot write the backup"), std::string::npos) << Err;
  EXPECT_EQ(Slurp(Dat), Before);
  EXPECT_EQ(TempsLeft(), std::vector<std::string>{});
  fs::remove(Bak);
}

// A kill at any step of an add (before each step, and after the last) leaves the notes old
// or new and perhaps temporary files of the killed run; the next add takes them away.
TEST_F(Writers, AfterAKillAtAnyStepTheNextAddLeavesNoTemporaryFile) {
  for (FailAt = 1; FailAt <= Steps + 1; ++FailAt) {
    SCOPED_TRACE("killed at step " + std::to_string(FailAt));
    Spit(Dat, Before);
    fs::remove(Bak);
    std::fflush(nullptr);
    const pid_t Pid = fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      Calls = 0;
      plat::SetReplaceFaultHook(KillAtNth);
      std::vector<std::string> Words = AddOne;
      Words.insert(Words.begin(), "tickwell");
      std::vector<char*> Argv;
      for (std::string& W : Words) Argv.push_back(W.data());
      Argv.push_back(nullptr);
      _exit(cli::RunTickwell(static_cast<int>(Words.size()), Argv.data()));
    }
    int St = 0;
    ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
    EXPECT_EQ(WIFSIGNALED(St), FailAt <= Steps) << St;
    // A second add of another note: the notes then hold both, once.
    ASSERT_EQ(Tickwell({"add", "02/14/80", "Valentine", "--yearly"}), 0) << Err;
    EXPECT_EQ(TempsLeft(), std::vector<std::string>{});
    ASSERT_EQ(Tickwell({"export"}), 0);
    EXPECT_NE(Out.find("Y 01/01/93 7 New Year\nY 02/14/80 7 Valentine\n"), std::string::npos)
        << Out;
    const size_t Anna = Out.find("Anna's birthday");
    EXPECT_EQ(Anna != std::string::npos, FailAt >= Steps) << Out;  // in place once renamed
    EXPECT_EQ(Out.find("Anna's birthday", Anna + 1), std::string::npos) << Out;
  }
}
