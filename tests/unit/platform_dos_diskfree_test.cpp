// Free space on a drive in the DOS form: clusters of 512-byte sectors, capped as DOS
// capped them, and the fake the installer's tests answer with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform_dos_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST_F(DosFsTest, FreeSpaceInDosForm) {
  struct Case {
    uint64_t Total, Avail;
    uint16_t WantTotal, WantAvail, WantSclus;
  };
  constexpr uint64_t MB = 1 << 20, GB = MB << 10;
  const Case Cases[] = {
      {0, 0, 0, 0, 1},
      {10 * MB, 5 * MB, 20480, 10240, 1},
      {100 * MB, 100 * MB, 51200, 51200, 4},
      {2 * GB, 1 * GB, 65535, 32768, 64},
      {1024 * GB, 500 * GB, 65535, 65535, 64},
      {1024 * GB, 1 * GB, 65535, 32768, 64},
  };
  for (const Case& C : Cases) {
    plat::dfree Df;
    plat::ConvBytesToDosFree(C.Total, C.Avail, Df);
    EXPECT_EQ(Df.df_bsec, 512);
    EXPECT_EQ(Df.df_total, C.WantTotal) << C.Total;
    EXPECT_EQ(Df.df_avail, C.WantAvail) << C.Total;
    EXPECT_EQ(Df.df_sclus, C.WantSclus) << C.Total;
    EXPECT_LE(uint64_t{Df.df_avail} * Df.df_sclus * Df.df_bsec, 2147450880u);
  }

  plat::dfree Df;
  EXPECT_EQ(plat::GetDiskFree(3, Df), 0);
  EXPECT_EQ(Df.df_bsec, 512);
  EXPECT_GT(Df.df_total, 0);
  plat::SetDriveMap('D', Root + "/not-there");
  Df = plat::dfree{};
  Df.df_avail = 7;
  EXPECT_EQ(plat::GetDiskFree(4, Df), -1);
  EXPECT_EQ(Df.df_avail, 7);  // a failed query leaves the answer alone
  EXPECT_EQ(plat::GetDiskFree(0, Df), -1);
  EXPECT_EQ(plat::GetDiskFree(27, Df), -1);

  plat::DiskFreeSetFake([](int Drive, plat::dfree& Out) {
    Out.df_avail = static_cast<uint16_t>(Drive);
    return Drive == 4 ? 0 : -1;
  });
  EXPECT_EQ(plat::GetDiskFree(4, Df), 0);
  EXPECT_EQ(Df.df_avail, 4);
  plat::ResetDosFs();
  plat::SetDriveMap('D', Root + "/not-there");
  EXPECT_EQ(plat::GetDiskFree(4, Df), -1);
}

}  // namespace
