// Host files as the Linux user names them: a replaced file keeps its mode and link and
// leaves no temporary file, names are taken as they stand, and a text file at a fixed name
// is read with a bound.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/dos/FixedText.h"
#include "platform/dos/HostFile.h"
#include "platform/dos/HostMessage.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;
using twtest::Slurp;
using twtest::Spit;

namespace {

bool HostIsReadable(const std::string& Path) {
  FILE* F = std::fopen(Path.c_str(), "rb");
  char Byte;
  const bool Read = F != nullptr && std::fread(&Byte, 1, 1, F) == 1;
  if (F != nullptr) std::fclose(F);
  return Read;
}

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

// A text file at a fixed name is read whole up to the bound; past it, it is refused by its
// size before a byte is read, by the host's reader and the DOS one alike, and said on
// standard error once however often it is met.
TEST_F(HostFile, FixedNamesAreReadUpToTheBound) {
  std::string Said;
  plat::HostMessageCapture(&Said);
  plat::SetDriveMap('C', Root.string());
  const fs::path Boot = Root / "BOOT.BAT";
  for (const uint64_t Size : {uint64_t{plat::MaxFixedTextBytes},
                              uint64_t{plat::MaxFixedTextBytes} + 1, uint64_t{3} << 30}) {
    SCOPED_TRACE(Size);
    Spit(Boot, "");
    fs::resize_file(Boot, Size);
    const bool Within = Size <= plat::MaxFixedTextBytes;
    std::string Bytes, Why;
    for (int Time = 0; Time < 2; ++Time) {
      EXPECT_EQ(plat::ReadHostOnlyFile(Boot.string(), Bytes, Why), Within);
      EXPECT_EQ(Bytes.size(), Within ? Size : 0);
      if (!Within) {
        EXPECT_EQ(Why, "larger than 1 MB");
      }
      EXPECT_EQ(plat::DosReadFixedText("C:\\BOOT.BAT", "rb", Bytes), Within);
      EXPECT_EQ(Bytes.size(), Within ? Size : 0);
      if (!Within) {
        EXPECT_EQ(errno, plat::ERR_PAST_BOUND);
      }
    }
    EXPECT_EQ(plat::DosSizePastBound("C:\\BOOT.BAT"), Within ? -1 : static_cast<int64_t>(Size));
    EXPECT_EQ(fs::file_size(Boot), Size) << "left as it is";
  }
  const std::string Host = Boot.string();
  const std::string Tail =
      " bytes, more than the 1 MB Tickwell reads of such a file: it is not used, and "
      "is left as it is\n";
  const std::string Me = program_invocation_short_name;
  EXPECT_EQ(Said, Me + ": " + Host + " is 1048577" + Tail + Me + ": C:\\BOOT.BAT (" + Host +
                      ") is 1048577" + Tail + Me + ": " + Host + " is 3221225472" + Tail + Me +
                      ": C:\\BOOT.BAT (" + Host + ") is 3221225472" + Tail);
  plat::HostMessageCapture(nullptr);
  plat::ResetDosFs();
}

// A file whose size is not what it holds (the host's page map: size 0, and a record for
// every page of the address space) is refused as soon as the reading passes the bound.
TEST_F(HostFile, AFileHoldingMoreThanItsSizeStopsAtTheBound) {
  const std::string Lying = "/proc/self/pagemap";
  if (!HostIsReadable(Lying)) GTEST_SKIP() << Lying << " cannot be read here";
  std::string Said, Bytes, Why;
  plat::HostMessageCapture(&Said);
  EXPECT_FALSE(plat::ReadHostOnlyFile(Lying, Bytes, Why));
  EXPECT_EQ(Why, "larger than 1 MB");
  EXPECT_TRUE(Bytes.empty());
  plat::SetDriveMap('P', "/proc/self");
  EXPECT_FALSE(plat::DosReadFixedText("P:\\PAGEMAP", "rb", Bytes));
  EXPECT_EQ(errno, plat::ERR_PAST_BOUND);
  EXPECT_NE(Said.find(Lying + " holds more than the 1 MB"), std::string::npos) << Said;
  EXPECT_NE(Said.find("P:\\PAGEMAP (/proc/self/pagemap) holds more than the 1 MB"),
            std::string::npos)
      << Said;
  plat::HostMessageCapture(nullptr);
  plat::ResetDosFs();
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
