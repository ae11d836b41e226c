// A file written whole: a failure or a kill at any step leaves the target as it was (or,
// once renamed, wholly new) and no temporary file behind, beside the name or beside the
// file a link leads to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/DosPreflight.h"
#include "platform/dos/HostMessage.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;
using plat::ReplaceStep;
using twtest::Slurp;
using twtest::Spit;

namespace {

const ReplaceStep AllSteps[] = {ReplaceStep::Create, ReplaceStep::Write, ReplaceStep::Commit,
                                ReplaceStep::Rename, ReplaceStep::SyncFolder};

ReplaceStep FailStep;
std::vector<ReplaceStep> Seen;
bool FailThere(ReplaceStep S) {
  Seen.push_back(S);
  return S == FailStep;
}
bool TermThere(ReplaceStep S) {
  if (S == FailStep) raise(SIGTERM);  // as a shutdown's kill, with the program's handler
  return false;
}

class Replace : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Out);
    Spit(C / "NOTES.TXT", "old");
    Spit(Out / "REAL.TXT", "old");
    fs::permissions(C / "NOTES.TXT", fs::perms(0640));
    fs::permissions(Out / "REAL.TXT", fs::perms(0640));
    fs::create_symlink(Out / "REAL.TXT", C / "LINK.TXT");
  }
  void TearDown() override {
    plat::SetReplaceFaultHook(nullptr);
    plat::SetWriteRightsHook(nullptr);
  }
  // Temporary files of the program's own ("TW", six letters or digits, ".$$$") in both
  // folders.
  std::vector<std::string> TempsLeft() const {
    std::vector<std::string> Left;
    for (const fs::path& Dir : {C, Out})
      for (const auto& E : fs::directory_iterator(Dir)) {
        const std::string Name = E.path().filename().string();
        if (Name.size() == 12 && Name.rfind("TW", 0) == 0 && Name.substr(8) == ".$$$")
          Left.push_back(E.path().string());
      }
    return Left;
  }
  // The file a DOS target names, through its link: its content and mode.
  fs::path FileOf(const char* Dos) const {
    return std::strcmp(Dos, "C:\\LINK.TXT") == 0 ? Out / "REAL.TXT" : C / "NOTES.TXT";
  }
  twtest::TempDrives Tmp{"replace"};
  fs::path C = Tmp.Map('C', "C");
  fs::path Out = Tmp.Root / "out";
};

// The two forms of the call, both writing "new".
int WriteBytes(const char* Dos) { return plat::DosWriteWhole(Dos, "new", 3); }
int WriteThrough(const char* Dos) {
  return plat::DosWriteWhole(Dos, [](FILE* F) { return std::fputs("new", F) >= 0; });
}

}  // namespace

TEST_F(Replace, AFailureAtAnyStepLeavesTheTargetWholeAndNoTemporaryFile) {
  plat::SetReplaceFaultHook(FailThere);
  FailStep = static_cast<ReplaceStep>(-1);
  Seen.clear();
  ASSERT_EQ(WriteBytes("C:\\NOTES.TXT"), 0);
  ASSERT_EQ(Seen, std::vector<ReplaceStep>(std::begin(AllSteps), std::end(AllSteps)));

  // The steps taken one by one: a step that fails takes the temporary file away at once.
  std::vector<std::string> LeftAfterStep;
  const auto Staged = [&](const char* Dos) {
    plat::FileReplacement New;
    const bool Ok =
        New.Begin(Dos) && std::fputs("new", New.Stream()) >= 0 && New.Commit() && New.PutInPlace();
    LeftAfterStep = TempsLeft();
    return Ok ? 0 : New.InPlace() ? plat::WRITTEN_UNSYNCED : -1;
  };
  const std::function<int(const char*)> Forms[] = {WriteBytes, WriteThrough, Staged};
  for (const char* Dos : {"C:\\NOTES.TXT", "C:\\LINK.TXT"}) {
    for (size_t F = 0; F < std::size(Forms); ++F) {
      const auto& Form = Forms[F];
      for (ReplaceStep Step : AllSteps) {
        SCOPED_TRACE(std::string(Dos) + ", step " + std::to_string(static_cast<int>(Step)) +
                     ", form " + std::to_string(F));
        Spit(FileOf(Dos), "old");
        FailStep = Step;
        std::string Said;
        plat::HostMessageCapture(&Said);
        // Only the folder's sync comes after the rename: the file is then new, and it is
        // said that a power cut may yet take it back.
        const bool Renamed = Step == ReplaceStep::SyncFolder;
        errno = 0;
        EXPECT_EQ(Form(Dos), Renamed ? plat::WRITTEN_UNSYNCED : -1);
        EXPECT_NE(errno, 0);
        plat::HostMessageCapture(nullptr);
        // The name as given, and its host path (the link's, not the file it leads to).
        const std::string Named = (C / (Dos + 3)).string();
        const std::string Told = std::string(program_invocation_short_name) + ": " + Dos + " (" +
                                 Named +
                                 ") is in place, but may not survive a power cut (the folder "
                                 "could not be synced: Input/output error)\n";
        EXPECT_EQ(Said, Renamed ? Told : "");
        EXPECT_EQ(Slurp(FileOf(Dos)), Renamed ? "new" : "old");
        EXPECT_EQ(fs::status(FileOf(Dos)).permissions(), fs::perms(0640));
        EXPECT_TRUE(fs::is_symlink(C / "LINK.TXT"));
        EXPECT_EQ(TempsLeft(), std::vector<std::string>{});
        EXPECT_EQ(LeftAfterStep, std::vector<std::string>{});
        LeftAfterStep.clear();
      }
    }
  }
}

// A kill at any step takes the temporary file with it, whatever step it came at.
TEST_F(Replace, KilledAtAnyStepTheTargetIsWholeAndNoTemporaryFileIsLeft) {
  for (ReplaceStep Step : AllSteps) {
    SCOPED_TRACE(static_cast<int>(Step));
    Spit(Out / "REAL.TXT", "old");
    FailStep = Step;
    const pid_t Pid = fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
      plat::PlatInit();
      plat::SetReplaceFaultHook(TermThere);
      WriteThrough("C:\\LINK.TXT");
      _exit(0);
    }
    int St = 0;
    ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
    EXPECT_TRUE(WIFSIGNALED(St) && WTERMSIG(St) == SIGTERM) << St;
    EXPECT_EQ(Slurp(Out / "REAL.TXT"), Step == ReplaceStep::SyncFolder ? "new" : "old");
    EXPECT_EQ(TempsLeft(), std::vector<std::string>{});
  }
}

// The temporary file is written where the file a link leads to is, so that the rename
// keeps the link and never crosses disks; a writer that gives up changes nothing.
TEST_F(Replace, TheNewFileIsMadeBesideTheFileALinkLeadsTo) {
  std::vector<std::string> During;
  const auto Write = [&](FILE* F) {
    During = TempsLeft();
    return std::fputs("line\n", F) >= 0;
  };
  ASSERT_EQ(plat::DosWriteWhole("c:\\link.txt", Write, {.Text = true, .KeepMode = false}), 0);
  ASSERT_EQ(During.size(), 1u);
  EXPECT_EQ(fs::path(During[0]).parent_path(), Out);
  EXPECT_EQ(Slurp(Out / "REAL.TXT"), "line\r\n");
  EXPECT_EQ(fs::status(Out / "REAL.TXT").permissions(), fs::perms(0600)) << "its own mode";
  EXPECT_TRUE(fs::is_symlink(C / "LINK.TXT"));

  // A file that is new gets the owner-only mode of the program's files.
  ASSERT_EQ(plat::DosWriteWhole("C:\\NEW.TXT", "x", 1), 0);
  EXPECT_EQ(fs::status(C / "NEW.TXT").permissions(), fs::perms(0600));

  EXPECT_EQ(plat::DosWriteWhole("C:\\NOTES.TXT", [](FILE* F) { return std::fputs("n", F) < 0; }),
            -1);
  EXPECT_EQ(Slurp(C / "NOTES.TXT"), "old");
  EXPECT_EQ(plat::DosWriteWhole("C:\\NOFOLDER\\X.TXT", "x", 1), -1);
  EXPECT_EQ(TempsLeft(), std::vector<std::string>{});
}

// A replacement that is staged and not put in place goes when it ends; one given up to the
// caller stays, finished, for a rename of the caller's own.
TEST_F(Replace, AStagedFileGoesUnlessItIsGivenUp) {
  {
    plat::FileReplacement New;
    ASSERT_TRUE(New.Begin("C:\\NOTES.TXT"));
    std::fputs("new", New.Stream());
    ASSERT_TRUE(New.Commit());
    EXPECT_EQ(TempsLeft().size(), 1u);
  }
  EXPECT_EQ(TempsLeft(), std::vector<std::string>{});
  EXPECT_EQ(Slurp(C / "NOTES.TXT"), "old");

  plat::FileReplacement New;
  ASSERT_TRUE(New.Begin("C:\\NOTES.TXT"));
  std::fputs("new", New.Stream());
  EXPECT_EQ(New.Release(), "") << "not before it is committed";
  ASSERT_TRUE(New.Commit());
  const std::string Staged = New.Release();
  EXPECT_FALSE(New.PutInPlace());
  ASSERT_EQ(plat::DosReplaceFile(Staged.c_str(), "C:\\NOTES.TXT"), 0);
  EXPECT_EQ(Slurp(C / "NOTES.TXT"), "new");
  EXPECT_EQ(TempsLeft(), std::vector<std::string>{});
}

namespace {

int FakeErrno = 0;
plat::WriteRight FakeRight;
int Refuse(const std::string&, plat::WriteRight What) { return What == FakeRight ? FakeErrno : 0; }

}  // namespace

// A file in its place keeps its owner, or is not replaced at all: refused before anything
// is written, and said why. A writer that asks for it also refuses a file this process may
// not write, as an open for writing would; the others need only the folder.
TEST_F(Replace, AnOwnerIsKeptOrTheReplacementRefusedBeforeAnyWrite) {
  struct Case {
    const char* What;
    plat::WriteRight Right;
    int Errno;
    unsigned Mode;
    bool OnlyWritable;
    const char* Refusal;  // "" where the replacement goes ahead
    bool KeepMode = true;
  };
  const bool Root = geteuid() == 0;
  const Case Cases[] = {
      {"read-only", plat::WriteRight::Write, EACCES, 0444, true, "is read-only (mode 444)"},
      {"another's", plat::WriteRight::Write, EACCES, 0644, true,
       "may not be written by this user (mode 644, owner "},
      {"immutable", plat::WriteRight::Write, EPERM, 0644, true,
       "is marked immutable or append-only"},
      {"read-only disk", plat::WriteRight::Write, EROFS, 0644, true,
       "is on a file system mounted read-only"},
      {"read-only, for a writer that needs only the folder", plat::WriteRight::Write, EACCES, 0444,
       false, ""},
      {"an owner this user cannot give", plat::WriteRight::Own, EPERM, 0640, false, "belongs to "},
      {"an owner this user can give", plat::WriteRight::Own, 0, 0640, true, ""},
      {"an owner this user cannot give, to a file of its own mode (a copy)", plat::WriteRight::Own,
       EPERM, 0640, false, "belongs to ", false},
  };
  for (const Case& C : Cases) {
    if (C.Right == plat::WriteRight::Own && C.Errno != 0 && !Root) continue;  // ours alone
    for (const char* Dos : {"C:\\NOTES.TXT", "C:\\LINK.TXT"}) {
      SCOPED_TRACE(std::string(C.What) + ", " + Dos);
      const fs::path File = FileOf(Dos);
      Spit(File, "old");
      fs::permissions(File, fs::perms(C.Mode));
      // As root the new file can always be given another's owner: the host is asked, and
      // the fake then says no.
      if (Root) {
        ASSERT_EQ(chown(File.c_str(), 65534, 65534), 0);
      }
      struct stat Before {};
      ASSERT_EQ(stat(File.c_str(), &Before), 0);
      FakeRight = C.Right;
      FakeErrno = C.Errno;
      plat::SetWriteRightsHook(Refuse);
      plat::FileReplacement New;
      const bool Begun = New.Begin(Dos, {.KeepMode = C.KeepMode, .OnlyWritable = C.OnlyWritable});
      EXPECT_EQ(Begun, C.Refusal[0] == '\0');
      EXPECT_EQ(New.Refusal().rfind(C.Refusal, 0), 0u) << New.Refusal();
      if (C.Right == plat::WriteRight::Own && !Begun && Root) {
        EXPECT_NE(New.Refusal().find("nobody"), std::string::npos) << New.Refusal();
      }
      if (Begun) {
        EXPECT_TRUE(std::fputs("new", New.Stream()) >= 0 && New.Commit() && New.PutInPlace());
      } else {
        EXPECT_EQ(TempsLeft(), std::vector<std::string>{}) << "nothing was made";
      }
      struct stat After {};
      ASSERT_EQ(stat(File.c_str(), &After), 0);
      EXPECT_EQ(Slurp(File), Begun ? "new" : "old");
      EXPECT_EQ(After.st_uid, Before.st_uid);
      EXPECT_EQ(After.st_gid, Before.st_gid);
      EXPECT_EQ(After.st_mode & 07777, C.Mode);
      plat::SetWriteRightsHook(nullptr);
    }
  }

  // A temporary file made before is not put in place of such a file either.
  if (!Root) GTEST_SKIP() << "another's file takes root to make";
  Spit(C / "NOTES.TXT", "old");
  std::string Temp;
  FILE* F = plat::DosCreateTemp("C:\\NOTES.TXT", "wb", Temp);
  ASSERT_NE(F, nullptr);
  std::fclose(F);
  FakeRight = plat::WriteRight::Own;
  FakeErrno = EPERM;
  plat::SetWriteRightsHook(Refuse);
  errno = 0;
  EXPECT_EQ(plat::DosReplaceFile(Temp.c_str(), "C:\\NOTES.TXT"), -1);
  EXPECT_EQ(errno, EPERM);
  plat::SetWriteRightsHook(nullptr);
  EXPECT_EQ(Slurp(C / "NOTES.TXT"), "old");
  EXPECT_EQ(plat::DosRemove(Temp.c_str()), 0);
}
