// The installer on drives without room for its files, and runs that fail part-way: each
// leaves the drives as it found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "installer/Install.h"
#include "installer_fixture.h"
#include "platform/dos/DosFs.h"
#include "support/HostFiles.h"

namespace {

using twtest::Slurp;
using twtest::Spit;

// Everything under a drive's folder: each name with its mode and its bytes (long ones hashed).
std::string Tree(const fs::path& Folder) {
  std::string All;
  for (const fs::directory_entry& E : fs::recursive_directory_iterator(Folder)) {
    const fs::file_status St = fs::symlink_status(E.path());
    All += fs::relative(E.path(), Folder).string() + " " +
           std::to_string(static_cast<int>(St.permissions())) + " ";
    const std::string Bytes = fs::is_regular_file(St) ? Slurp(E.path()) : "";
    if (fs::is_symlink(St))
      All += "-> " + fs::read_symlink(E.path()).string();
    else
      All += Bytes.size() <= 64 ? Bytes : std::to_string(std::hash<std::string>{}(Bytes));
    All += "\n";
  }
  return All;
}

// The 110,000 bytes of the free-space test are not all the room a run needs: the files it
// writes must fit, on the program's drive and on C:, or nothing is written.
TEST_F(InstallTest, ADriveWithoutRoomForTheFilesIsRefusedBeforeAnyWrite) {
  struct {
    const char* What;
    std::initializer_list<FakeDrive> On;
    const char* Keys;
    size_t Program, Boot;
    char Short;  // the drive said to lack the room; 0: installed
  } Cases[] = {
      // C:\TAVO, the starting notes, the boot and command files take 158 bytes of 110,000.
      {"fits to the byte", {Exactly}, "", 109842, 0, 0},
      {"one byte over", {Exactly}, "", 109843, 0, 'C'},
      {"the program's drive", {Plenty, Exactly}, "dY", 110000, 0, 'D'},
      {"C: for a large boot file", {Exactly, Plenty}, "dY", 10, 40000, 'C'},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    for (const fs::path& P : {D('C'), D('D')}) fs::remove_all(P), fs::create_directories(P);
    fs::remove(Home / ".profile");
    Drives(C.On);
    Spit(Dist / "TAVOK.EXE", std::string(C.Program, 'x'));
    if (C.Boot != 0) Spit(D('C') / "AUTOEXEC.BAT", std::string(C.Boot - 2, 'x') + "\r\n");
    const std::string Before = Tree(D('C'));
    const int Code = Run(C.Keys);
    if (C.Short == 0) {
      EXPECT_EQ(Code, 0) << Out;
      continue;
    }
    EXPECT_EQ(Code, 99);
    const std::string Said = std::string("\nDrive ") + C.Short +
                             " does not have enough free space. It only has 110000."
                             "\nYou need to free up some space on it then re-install.";
    EXPECT_EQ(Out.substr(Out.size() - std::min(Out.size(), Said.size())), Said);
    EXPECT_EQ(Tree(D('C')), Before);
    EXPECT_TRUE(fs::is_empty(D('D')));
    EXPECT_FALSE(HookAdded());
  }
}

InstallStep FailAt;
int FailErrno;

// A step that fails takes back all that the steps before it wrote: the drives are left
// byte for byte as they were, on a fresh drive and over an older installation of the
// user's own, and the failure is told as one before any write. A drive that runs out of
// room is told as the free-space test tells it.
TEST_F(InstallTest, AFailedStepLeavesTheDrivesAsTheyWere) {
  struct {
    InstallStep Step;
    int Err;
    const char* Said;
  } Steps[] = {
      {StepBootFile, EIO,
       "\nInstallation failed: the boot file C:\\AUTOEXEC.BAT could not be updated.\n"},
      {StepFolder, EIO, "\nInstallation failed: the directory D:\\TAVO could not be made.\n"},
      {StepComFiles, EIO,
       "\nInstallation failed: the command files C:\\REMCK.BAT and C:\\REMADD.BAT could not be "
       "written.\n"},
      {StepPrograms, EIO,
       "\nInstallation failed: the program files could not be copied to D:\\TAVO.\n"},
      {StepPrograms, ENOSPC,
       "\nDrive D does not have enough free space. It only has 8192000.\nYou need to free up some "
       "space on it then re-install."},
      {StepNotes, EIO,
       "\nInstallation failed: the reminder file could not be copied to D:\\TAVO.\n"},
      {StepLogin, EIO,
       "\nInstallation failed: the login check could not be added: Input/output error.\n"},
  };
  Drives({Plenty, Plenty});
  SetInstallFaultHook([](InstallStep Step) { return Step == FailAt ? FailErrno : 0; });
  for (bool Former : {false, true}) {
    for (char L : {'C', 'D'}) fs::remove_all(D(L)), fs::create_directories(D(L));
    if (Former) {
      // The boot file is a link of the user's own, which must stay a link.
      fs::create_directories(D('C') / "DOS");
      Spit(D('C') / "DOS" / "BOOT.BAT", "PATH C:\\DOS\r\n");
      fs::permissions(D('C') / "DOS" / "BOOT.BAT", fs::perms(0640));
      fs::create_symlink("DOS/BOOT.BAT", D('C') / "AUTOEXEC.BAT");
      Spit(D('C') / "AUTOEXEC.REM", "an older backup");
      Spit(D('C') / "REMCK.BAT", "an older check");
      fs::create_directories(D('D') / "TAVO");
      Spit(D('D') / "TAVO" / "TAVOK.EXE", "an older program");
    }
    const std::string BeforeC = Tree(D('C')), BeforeD = Tree(D('D'));
    for (const auto& S : Steps) {
      if (Former && S.Step == StepFolder) continue;  // the folder is there: nothing to make
      SCOPED_TRACE(std::string(Former ? "over a former installation, " : "fresh, ") + S.Said);
      FailAt = S.Step;
      FailErrno = S.Err;
      EXPECT_EQ(Run("dY"), 99);
      const std::string Said = S.Said;
      EXPECT_EQ(Out.substr(Out.size() - std::min(Out.size(), Said.size())), Said);
      EXPECT_EQ(Tree(D('C')), BeforeC);
      EXPECT_EQ(Tree(D('D')), BeforeD);
      EXPECT_FALSE(HookAdded());
    }
  }
  SetInstallFaultHook(nullptr);
  EXPECT_EQ(Run("dY"), 0);
}

// Failures where the host gives them, inside a step: each open of a file fails in turn, as
// when the process runs out of handles. Each run installs or leaves the drives as they were.
TEST_F(InstallTest, AnOpenThatFailsAnywhereLeavesNothingHalfDone) {
  Drives({Plenty, Plenty});
  Spit(D('C') / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
  Spit(D('C') / "AUTOEXEC.REM", "an older backup");
  fs::create_directories(D('D') / "TAVO");
  Spit(D('D') / "TAVO" / "TAVOK.EXE", "an older program");
  const std::string BeforeC = Tree(D('C')), BeforeD = Tree(D('D'));
  int Opens = 0;
  for (; Opens < 100; ++Opens) {
    SCOPED_TRACE(Opens);
    plat::SetDosOpenLimit(Opens);
    const int Code = Run("dY");
    plat::SetDosOpenLimit(-1);
    if (Code == 0) break;
    EXPECT_EQ(Code, 99);
    EXPECT_EQ(Out.find("Success"), std::string::npos);
    EXPECT_EQ(Tree(D('C')), BeforeC);
    EXPECT_EQ(Tree(D('D')), BeforeD);
    EXPECT_FALSE(HookAdded());
  }
  EXPECT_GT(Opens, 3);  // failures came after the first write, too
  EXPECT_LT(Opens, 100);
  EXPECT_EQ(Slurp(D('D') / "TAVO" / "TAVOK.EXE"), "the program");
}

}  // namespace
