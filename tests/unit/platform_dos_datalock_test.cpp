// The data file's lock: one holder at a time, free again when the holder lets go or dies,
// and kept across a new data file renamed into place.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/DataLock.h"
#include "platform/dos/DosFs.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace {

class DataLock : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"lock"};
  std::string Root = Tmp.Map('C').string();
  void SetUp() override { fs::create_directory(Root + "/TAVO"); }
};

TEST_F(DataLock, OneHolderAtATime) {
  int First = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  ASSERT_GE(First, 0);
  // Another run is refused, by whatever name it reaches the folder; another folder is not.
  EXPECT_EQ(plat::TryLockData("c:\\tavo\\TAVOK.DAT"), plat::LOCK_BUSY);
  EXPECT_EQ(plat::TryLockData((Root + "/TAVO/TAVOK.DAT").c_str()), plat::LOCK_BUSY);
  int Other = plat::TryLockData("C:\\TAVOK.DAT");
  EXPECT_GE(Other, 0);
  plat::UnlockData(Other);

  // A new data file renamed into place does not free the folder.
  std::ofstream(Root + "/TAVO/NEW.DAT") << "x";
  fs::rename(Root + "/TAVO/NEW.DAT", Root + "/TAVO/TAVOK.DAT");
  EXPECT_EQ(plat::TryLockData("C:\\TAVO\\TAVOK.DAT"), plat::LOCK_BUSY);

  plat::UnlockData(First);
  int Again = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  EXPECT_GE(Again, 0);
  plat::UnlockData(Again);
  plat::UnlockData(-1);  // nothing held: ignored

  EXPECT_EQ(plat::TryLockData("C:\\NOWHERE\\TAVOK.DAT"), plat::LOCK_FAILED);
  EXPECT_EQ(plat::TryLockData(nullptr), plat::LOCK_FAILED);
}

// Two program folders that reach one data file share its lock: a link to the data file, a
// link to the folder, and a link to a data file not made yet all lock the folder where the
// file really is.
TEST_F(DataLock, TheLockIsTheDataFilesRealFolders) {
  fs::create_directories(Root + "/D/TAVO");
  fs::create_directories(Root + "/F/TAVO");
  std::ofstream(Root + "/TAVO/TAVOK.DAT") << "notes";
  fs::create_symlink(Root + "/TAVO/TAVOK.DAT", Root + "/D/TAVO/TAVOK.DAT");
  fs::create_directory_symlink(Root + "/TAVO", Root + "/E");
  fs::create_symlink("../../TAVO/NEW.DAT", Root + "/F/TAVO/NEW.DAT");  // relative, to nowhere
  const int Held = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  ASSERT_GE(Held, 0);
  for (const char* Other : {"C:\\D\\TAVO\\TAVOK.DAT", "C:\\E\\TAVOK.DAT", "C:\\F\\TAVO\\NEW.DAT"})
    EXPECT_EQ(plat::TryLockData(Other), plat::LOCK_BUSY) << Other;
  plat::UnlockData(Held);
  // Its own folder still has a lock of its own for a file of its own.
  const int Own = plat::TryLockData("C:\\D\\TAVO\\OWN.DAT");
  EXPECT_GE(Own, 0);
  const int Real = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  EXPECT_GE(Real, 0);
  plat::UnlockData(Own);
  plat::UnlockData(Real);
}

// A holder killed outright leaves nothing behind: the next run takes the lock at once, and
// with it takes away the temporary file the killed one was writing.
TEST_F(DataLock, KilledHolderFreesTheLockAndLeavesNoTemporaryFile) {
  int Ready[2];
  ASSERT_EQ(pipe(Ready), 0);
  pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    std::string Temp;
    char Ok = plat::TryLockData("C:\\TAVO\\TAVOK.DAT") >= 0 &&
                      plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Temp) != nullptr
                  ? 'y'
                  : 'n';
    if (write(Ready[1], &Ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(Ready[1]);
  char Got = 0;
  ASSERT_EQ(read(Ready[0], &Got, 1), 1);
  close(Ready[0]);
  EXPECT_EQ(Got, 'y');
  EXPECT_EQ(plat::TryLockData("C:\\TAVO\\TAVOK.DAT"), plat::LOCK_BUSY);
  kill(Child, SIGKILL);
  int Status = 0;
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  EXPECT_FALSE(fs::is_empty(Root + "/TAVO"));
  int Id = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  EXPECT_GE(Id, 0);
  EXPECT_TRUE(fs::is_empty(Root + "/TAVO"));
  plat::UnlockData(Id);
}

}  // namespace
