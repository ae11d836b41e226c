// DOS paths on the host: names matched without case, the drives and where they come from,
// finding files by DOS wildcards, and the bounds that keep a fuzz run on its own drive.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/DosFs.h"
#include "platform_dos_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST_F(DosFsTest, NamesMatchWithoutCaseAndNewNamesAreUpperCase) {
  Put("AutoExec.Bat", "x");
  Put("Tavo/notes.dat", "y");
  EXPECT_EQ(plat::DosHostPath("c:\\autoexec.bat"), Root + "/AutoExec.Bat");
  EXPECT_EQ(plat::DosHostPath("C:/TAVO\\NOTES.DAT"), Root + "/Tavo/notes.dat");
  EXPECT_EQ(plat::DosHostPath("c:\\tavo\\new.dat"), Root + "/Tavo/NEW.DAT");
  EXPECT_EQ(plat::DosHostPath("c:\\newdir\\x.dat"), Root + "/NEWDIR/X.DAT");
  EXPECT_EQ(plat::DosHostPath("C:\\"), Root);
  // ".." stops at the drive's root, as on DOS.
  EXPECT_EQ(plat::DosHostPath("C:\\..\\..\\tavo\\.\\notes.dat"), Root + "/Tavo/notes.dat");
  // Without a drive letter the path is the host's.
  EXPECT_EQ(plat::DosHostPath((Root + "/tavo/NOTES.DAT").c_str()), Root + "/Tavo/notes.dat");

  FILE* F = plat::DosOpen("c:\\tavo\\fresh.txt", "wb");
  ASSERT_NE(F, nullptr);
  fclose(F);
  EXPECT_TRUE(fs::exists(Root + "/Tavo/FRESH.TXT"));
  // Opening again in another case finds the same file rather than making a second one.
  F = plat::DosOpen("C:\\TAVO\\Fresh.Txt", "ab");
  ASSERT_NE(F, nullptr);
  fclose(F);
  EXPECT_EQ(std::distance(fs::directory_iterator(Root + "/Tavo"), fs::directory_iterator{}), 2);

  ASSERT_EQ(plat::DosMkdir("c:\\sub"), 0);
  EXPECT_TRUE(fs::is_directory(Root + "/SUB"));
  EXPECT_EQ(Mode("SUB"), 0700);
  EXPECT_EQ(plat::DosMkdir("c:\\SUB"), -1);
}

TEST_F(DosFsTest, FindFirstReportsFilesAndDirectoriesOnlyWhenAsked) {
  Put("TAVO/TAVOK.DAT", std::string(230, 'r'));
  plat::ffblk Ff;
  ASSERT_EQ(plat::FindFirst("c:\\tavo\\tavok.dat", Ff, plat::FA_NORMAL), 0);
  EXPECT_STREQ(Ff.ff_name, "TAVOK.DAT");
  EXPECT_EQ(Ff.ff_fsize, 230);
  EXPECT_EQ(Ff.ff_attrib, plat::FA_NORMAL);

  EXPECT_EQ(plat::FindFirst("c:\\tavo", Ff, plat::FA_NORMAL), -1);
  ASSERT_EQ(plat::FindFirst("c:\\tavo", Ff, plat::FA_DIREC), 0);
  EXPECT_EQ(Ff.ff_attrib, plat::FA_DIREC);
  EXPECT_EQ(plat::FindFirst("c:\\tavo\\missing.dat", Ff, plat::FA_DIREC), -1);
  ASSERT_EQ(plat::FindFirst("c:\\tavo\\*.dat", Ff, plat::FA_NORMAL), 0);
  EXPECT_STREQ(Ff.ff_name, "TAVOK.DAT");
}

TEST_F(DosFsTest, FileOver2GBReportsTheLargestPositiveSize) {
  std::string Path = Root + "/BIG.DAT";
  FILE* F = fopen(Path.c_str(), "wb");
  ASSERT_NE(F, nullptr);
  ASSERT_EQ(ftruncate(fileno(F), int64_t{3} << 30), 0);  // sparse: takes no space
  fclose(F);
  plat::ffblk Ff;
  ASSERT_EQ(plat::FindFirst("C:\\big.dat", Ff, plat::FA_NORMAL), 0);
  EXPECT_EQ(Ff.ff_fsize, INT32_MAX);
}

TEST_F(DosFsTest, WildcardsFollowDosRules) {
  struct Case {
    const char* Pattern;
    const char* Name;
    bool Match;
  };
  const Case Cases[] = {
      {"*.*", "README", true},
      {"*.*", "TAVOK.EXE", true},
      {"*", "README", true},
      {"*", "TAVOK.EXE", false},
      {"TAVO*.EXE", "tavok.exe", true},
      {"TAVO*.EXE", "TAVOK.DAT", false},
      {"TAVO?.EXE", "TAVO.EXE", true},
      {"TAVO?.EXE", "TAVOKK.EXE", false},
      {"T*X.DAT", "TABC.DAT", true},
      {"*.D?T", "x.dat", true},
      {"A.*", "A", true},
      {"?", "AB", false},
      {"TAVOK.DAT", "tavok.dat", true},
      {"TAVOK.DAT", "TAVOK.DA", false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(plat::MatchDosWild(C.Pattern, C.Name), C.Match) << C.Pattern << " " << C.Name;

  Put("TAVOK.EXE", "1");
  Put("tavo2.exe", "2");
  Put("TAVOK.DAT", "3");
  Put("TAVOK", "4");
  Put(".hidden.exe", "5");
  fs::create_directory(Root + "/TAVODIR.EXE");
  using V = std::vector<std::string>;
  EXPECT_EQ(plat::FindAll("c:\\tavo*.exe"), (V{"TAVOK.EXE", "tavo2.exe"}));
  EXPECT_EQ(plat::FindAll("C:*.*"), (V{"TAVOK", "TAVOK.DAT", "TAVOK.EXE", "tavo2.exe"}));
  EXPECT_EQ(plat::FindAll("C:\\TAVO*"), (V{"TAVOK"}));
  EXPECT_EQ(plat::FindAll("Q:\\*.*"), V{});
}

TEST_F(DosFsTest, DrivesComeFromTheEnvironment) {
  std::string D = Root + "/ddrive";
  fs::create_directory(D);
  setenv("TICKWELL_DRIVE_D", D.c_str(), 1);
  setenv("XDG_DATA_HOME", (Root + "/xdg").c_str(), 1);
  unsetenv("TICKWELL_DRIVE_C");
  plat::ResetDosFs();
  EXPECT_EQ(plat::DosHostPath("d:\\x.bat"), D + "/X.BAT");
  EXPECT_EQ(plat::DosHostPath("e:\\x.bat"), "");
  EXPECT_EQ(plat::DosOpen("e:\\x.bat", "wb"), nullptr);
  // C: without a mapping lives under XDG_DATA_HOME, made owner-only on first use.
  EXPECT_FALSE(fs::exists(Root + "/xdg"));
  EXPECT_EQ(plat::DosHostPath("C:\\AUTOEXEC.BAT"), Root + "/xdg/tickwell/C/AUTOEXEC.BAT");
  EXPECT_EQ(Mode("xdg/tickwell/C"), 0700);

  // A relative XDG_DATA_HOME does not count; HOME is used.
  setenv("XDG_DATA_HOME", "relative", 1);
  const char* OldHome = getenv("HOME");
  std::string SavedHome = OldHome ? OldHome : "";
  setenv("HOME", (Root + "/home").c_str(), 1);
  plat::ResetDosFs();
  EXPECT_EQ(plat::DosHostPath("c:x"), Root + "/home/.local/share/tickwell/C/X");

  if (OldHome) setenv("HOME", SavedHome.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("TICKWELL_DRIVE_D");
}

// What keeps a fuzz run on its own drive and bounded: host paths resolve to nothing, and
// once the budget of opens is spent every open fails. Both end with ResetDosFs.
TEST_F(DosFsTest, HostPathsRefusedAndOpenLimit) {
  Put("A.TXT", "x");
  plat::SetHostPathsRefused(true);
  EXPECT_EQ(plat::DosHostPath("/etc/passwd"), "");
  EXPECT_EQ(plat::DosHostPath("relative.txt"), "");
  EXPECT_EQ(plat::DosOpen("/etc/passwd", "rb"), nullptr);
  EXPECT_EQ(plat::DosHostPath("C:\\..\\..\\A.TXT"), Root + "/A.TXT");
  std::string Temp;
  EXPECT_EQ(plat::DosCreateTemp("B.TXT", "wb", Temp), nullptr);  // nothing in the host's folder
  EXPECT_EQ(Temp, "");

  plat::SetDosOpenLimit(2);
  for (int I = 0; I < 2; ++I) {
    FILE* F = plat::DosOpen("C:\\A.TXT", "rb");
    ASSERT_NE(F, nullptr) << I;
    fclose(F);
  }
  EXPECT_EQ(plat::DosOpen("C:\\A.TXT", "rb"), nullptr);
  plat::SetDosOpenLimit(-1);
  FILE* F = plat::DosOpen("C:\\A.TXT", "rb");
  ASSERT_NE(F, nullptr);
  fclose(F);

  plat::SetDosOpenLimit(0);
  plat::ResetDosFs();
  plat::SetDriveMap('C', Root);
  EXPECT_NE(plat::DosHostPath("/etc/passwd"), "");
  F = plat::DosOpen("C:\\A.TXT", "rb");
  ASSERT_NE(F, nullptr);
  fclose(F);
}

}  // namespace
