// Host files as the Linux user names them: a replaced file keeps its mode and link and
// leaves no temporary file, and names are taken as they stand.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;
using twtest::Slurp;
using twtest::Spit;

namespace {

class HostFile : public ::testing::Test {
 protected:
  twtest::TempFolder Tmp{"host"};
  fs::path Root = Tmp.Root;
  size_t Entries() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(Root), fs::directory_iterator()));
  }
};

TEST_F(HostFile, WriteReplacesInOneStepKeepingModeAndLink) {
  std::string Why;
  const fs::path New = Root / "notes.txt";
  ASSERT_TRUE(plat::WriteHostFile(New.string(), "one", Why)) << Why;
  EXPECT_EQ(Slurp(New), "one");
  EXPECT_TRUE(fs::exists(New)) << "the name as given, not upper-cased";
  EXPECT_EQ(fs::status(New).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  fs::permissions(New, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(New, Root / "link.txt");
  ASSERT_TRUE(plat::WriteHostFile((Root / "link.txt").string(), "two", Why)) << Why;
  EXPECT_TRUE(fs::is_symlink(Root / "link.txt"));
  EXPECT_EQ(Slurp(New), "two");
  EXPECT_EQ(fs::status(New).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(), 2u) << "a temporary file left";

  EXPECT_FALSE(plat::WriteHostFile((Root / "no" / "such.txt").string(), "x", Why));
  EXPECT_FALSE(Why.empty());
  EXPECT_FALSE(plat::WriteHostFile(Root.string(), "x", Why)) << "a folder is not replaced";
  EXPECT_TRUE(fs::is_directory(Root));
}

TEST_F(HostFile, ReadSaysWhy) {
  std::string Bytes, Why;
  Spit(Root / "a", std::string("x\0y", 3));
  ASSERT_TRUE(plat::ReadHostFile((Root / "a").string(), Bytes, Why));
  EXPECT_EQ(Bytes, std::string("x\0y", 3));
  EXPECT_FALSE(plat::ReadHostFile((Root / "A").string(), Bytes, Why));
  EXPECT_EQ(Why, "No such file or directory");
  EXPECT_FALSE(plat::ReadHostFile(Root.string(), Bytes, Why));
  EXPECT_TRUE(plat::HostIsFile((Root / "a").string()));
  EXPECT_FALSE(plat::HostIsFile(Root.string()));
}

// tickwell install changes to the distribution folder: TICKWELL_DRIVE_D=tw given in the
// user's folder went on to mean dist/tw, for the installer and for the login line alike.
TEST_F(HostFile, ChangingFolderKeepsARelativeDriveWhereItWas) {
  char Was[4096];
  ASSERT_NE(getcwd(Was, sizeof Was), nullptr);
  fs::create_directories(Root / "tw");
  fs::create_directories(Root / "dist");
  ASSERT_EQ(chdir(Root.c_str()), 0);
  setenv("TICKWELL_DRIVE_D", "tw", 1);
  setenv("TICKWELL_DRIVE_E", "/an/absolute/one", 1);
  plat::ResetDosFs();
  EXPECT_EQ(plat::ChangeHostFolder((Root / "dist").string()), 0);
  EXPECT_EQ(fs::current_path(), Root / "dist");
  EXPECT_EQ(std::string(getenv("TICKWELL_DRIVE_D")), (Root / "tw").string())
      << "programs started here see the same drive";
  EXPECT_EQ(plat::DosHostPath("D:\\X.DAT"), (Root / "tw" / "X.DAT").string());
  EXPECT_EQ(std::string(getenv("TICKWELL_DRIVE_E")), "/an/absolute/one");
  unsetenv("TICKWELL_DRIVE_D");
  unsetenv("TICKWELL_DRIVE_E");
  plat::ResetDosFs();
  ASSERT_EQ(chdir(Was), 0);
}

TEST(HostFileProgram, TheRunningProgramHasAFolder) { EXPECT_FALSE(plat::ProgramFolder().empty()); }

}  // namespace
