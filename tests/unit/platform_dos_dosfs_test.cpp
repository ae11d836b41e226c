#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/dos/DosPreflight.h"
#include "platform/dos/HostMessage.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace {

class DosFsTest : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"dosfs"};
  std::string Root = Tmp.Map('C').string();

  void Put(const std::string& Rel, const std::string& Bytes) {
    fs::create_directories(fs::path(Root + "/" + Rel).parent_path());
    std::ofstream(Root + "/" + Rel, std::ios::binary) << Bytes;
  }
  std::string Get(const std::string& Rel) {
    std::ifstream In(Root + "/" + Rel, std::ios::binary);
    std::stringstream Ss;
    Ss << In.rdbuf();
    return Ss.str();
  }
  static std::string ReadAll(FILE* F) {
    std::string S;
    int C;
    while ((C = fgetc(F)) != EOF) S += static_cast<char>(C);
    return S;
  }
  int Mode(const std::string& Rel) {
    struct stat St {};
    EXPECT_EQ(stat((Root + "/" + Rel).c_str(), &St), 0) << Rel;
    return St.st_mode & 0777;
  }
};

// ------------------------------------------------------------------ names and paths ---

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

// ------------------------------------------------------------------ streams ---

TEST_F(DosFsTest, TextStreamsWriteCrLfAndDropTheCrBeforeLf) {
  FILE* F = plat::DosOpen("C:\\out.txt", "wt");
  ASSERT_NE(F, nullptr);
  fputs("echo off\nline\n\nend", F);
  fclose(F);
  EXPECT_EQ(Get("OUT.TXT"), "echo off\r\nline\r\n\r\nend");

  F = plat::DosOpen("C:\\out.txt", "at");
  ASSERT_NE(F, nullptr);
  fputs("\nmore\n", F);
  fclose(F);
  EXPECT_EQ(Get("OUT.TXT"), "echo off\r\nline\r\n\r\nend\r\nmore\r\n");

  Put("IN.TXT", "a\r\nlone\rcr\r\n\n\r\r\nlast\r");
  F = plat::DosOpen("c:\\in.txt", "rt");
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(ReadAll(F), "a\nlone\rcr\n\n\r\nlast\r");
  rewind(F);
  char Line[16];
  ASSERT_NE(fgets(Line, sizeof Line, F), nullptr);
  EXPECT_STREQ(Line, "a\n");
  fclose(F);

  // Binary streams pass every byte as it is.
  F = plat::DosOpen("c:\\in.txt", "rb");
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(ReadAll(F), "a\r\nlone\rcr\r\n\n\r\r\nlast\r");
  fclose(F);
}

// A Ctrl-Z ends a DOS text, also after a CR, and also when it comes after the first raw
// block; a rewind reads the text again. Binary streams see every byte.
TEST_F(DosFsTest, TextEndsAtCtrlZ) {
  const std::string Far = std::string(5000, 'x') + "\r\n";
  const std::pair<std::string, std::string> Cases[] = {
      {"echo off\r\n\x1a"
       "after\r\n",
       "echo off\n"},
      {"line\r\x1a\n", "line\r"},
      {"\x1a", ""},
      {Far + "end\x1a"
             "more",
       std::string(5000, 'x') + "\nend"},
  };
  for (const auto& [Bytes, Text] : Cases) {
    Put("Z.TXT", Bytes);
    FILE* F = plat::DosOpen("C:\\Z.TXT", "rt");
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(ReadAll(F), Text);
    rewind(F);
    EXPECT_EQ(ReadAll(F), Text);
    fclose(F);
    F = plat::DosOpen("C:\\Z.TXT", "rb");
    EXPECT_EQ(ReadAll(F), Bytes);
    fclose(F);
  }
}

// The reader works in raw blocks of 4096 bytes; a CR at the end of one block must wait for
// the next to be judged. Here the first block ends in the CR of a CR LF, the second in a
// lone CR.
TEST_F(DosFsTest, TextLinesLongerThanTheReadBlock) {
  std::string Long(4095, 'a');
  std::string Bs(4093, 'b'), Cs(9000, 'c');
  std::string Raw = Long + "\r\n" + Bs + "\rX\r\n" + Cs + "\r\n";
  Put("LONG.TXT", Raw);
  FILE* F = plat::DosOpen("C:\\LONG.TXT", "rt");
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(ReadAll(F), Long + "\n" + Bs + "\rX\n" + Cs + "\n");
  fclose(F);

  // Pieces of at most 158 characters, as the boot-file code reads them.
  F = plat::DosOpen("C:\\LONG.TXT", "rt");
  ASSERT_NE(F, nullptr);
  char Piece[159];
  size_t Total = 0;
  int Pieces = 0;
  while (fgets(Piece, sizeof Piece, F) != nullptr) {
    Total += strlen(Piece);
    ++Pieces;
  }
  fclose(F);
  EXPECT_EQ(Total, Raw.size() - 3);
  EXPECT_EQ(Pieces, 26 + 26 + 57);

  std::string Written(10000, 'w');
  F = plat::DosOpen("C:\\LONGOUT.TXT", "w+t");
  ASSERT_NE(F, nullptr);
  fputs((Written + "\n" + Written + "\n").c_str(), F);
  rewind(F);
  EXPECT_EQ(ReadAll(F), Written + "\n" + Written + "\n");
  fclose(F);
  EXPECT_EQ(Get("LONGOUT.TXT"), Written + "\r\n" + Written + "\r\n");
}

TEST_F(DosFsTest, OwnerOnlyAppliesToFilesTheCallCreates) {
  mode_t Old = umask(022);
  FILE* F = plat::DosOpen("C:\\secret.dat", "wb", true);
  ASSERT_NE(F, nullptr);
  fclose(F);
  EXPECT_EQ(Mode("SECRET.DAT"), 0600);
  F = plat::DosOpen("C:\\secret.txt", "wt", true);
  ASSERT_NE(F, nullptr);
  fclose(F);
  EXPECT_EQ(Mode("SECRET.TXT"), 0600);

  F = plat::DosOpen("C:\\plain.dat", "wb");
  ASSERT_NE(F, nullptr);
  fclose(F);
  EXPECT_EQ(Mode("PLAIN.DAT"), 0644);
  F = plat::DosOpen("C:\\plain.dat", "wb", true);
  ASSERT_NE(F, nullptr);
  fclose(F);
  EXPECT_EQ(Mode("PLAIN.DAT"), 0644);
  umask(Old);
}

TEST_F(DosFsTest, OpenFailuresAndCommit) {
  EXPECT_EQ(plat::DosOpen("C:\\missing.dat", "rb"), nullptr);
  EXPECT_EQ(plat::DosOpen("C:\\missing.txt", "rt"), nullptr);
  EXPECT_EQ(plat::DosOpen("C:\\nodir\\x.dat", "wb"), nullptr);
  fs::create_directory(Root + "/DIR");
  EXPECT_EQ(plat::DosOpen("C:\\dir", "rb"), nullptr);
  EXPECT_EQ(plat::DosOpen("C:\\x.dat", "q"), nullptr);

  // A committed record is counted by the next look-up.
  for (const char* Mode : {"wb", "wt"}) {
    FILE* F = plat::DosOpen("C:\\grow.dat", Mode);
    ASSERT_NE(F, nullptr);
    fputs("12345", F);
    EXPECT_EQ(plat::CommitStream(F), 0) << Mode;
    plat::ffblk Ff;
    ASSERT_EQ(plat::FindFirst("C:\\GROW.DAT", Ff, plat::FA_NORMAL), 0);
    EXPECT_EQ(Ff.ff_fsize, 5) << Mode;
    fclose(F);
  }

  // A write that cannot reach the disk is a failure, for text streams as for binary ones:
  // a file-size limit of 2 bytes stands in for a full disk.
  struct rlimit Was {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Was), 0);
  void (*WasXfsz)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit Small = Was;
  Small.rlim_cur = 2;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  for (const char* Mode : {"wb", "wt"}) {
    FILE* F = plat::DosOpen("C:\\full.dat", Mode);
    ASSERT_NE(F, nullptr);
    fputs("lost\n", F);
    EXPECT_EQ(plat::CommitStream(F), -1) << Mode;
    fclose(F);
  }
  setrlimit(RLIMIT_FSIZE, &Was);
  signal(SIGXFSZ, WasXfsz);
}

// What is not a regular file, at the name or at the end of its link, is never opened in
// any mode, never waited on (a FIFO with nobody at its other end) and never replaced; it
// is named once on standard error. A device node of the test's own is made only as root.
TEST_F(DosFsTest, WhatIsNotAFileIsNeitherOpenedNorReplaced) {
  std::string Said;
  plat::HostMessageCapture(&Said);
  ASSERT_EQ(mkfifo((Root + "/FIFO.DAT").c_str(), 0600), 0);
  fs::create_symlink(Root + "/FIFO.DAT", Root + "/LINK.DAT");
  fs::create_directory(Root + "/DIR.DAT");
  struct Case {
    const char* Dos;
    const char* Kind;
    const char* Said;
  } Cases[] = {{"C:\\FIFO.DAT", "a FIFO", "/FIFO.DAT) is a FIFO, not a regular file"},
               {"C:\\link.dat", "a FIFO", "/LINK.DAT) is a link to a FIFO, "},
               {"C:\\DIR.DAT", "a folder", "/DIR.DAT) is a folder, not a regular file"},
               {"C:\\DEV.DAT", "a device", "/DEV.DAT) is a device, not a regular file"}};
  const bool Root0 = geteuid() == 0;
  if (Root0) {
    ASSERT_EQ(mknod((Root + "/DEV.DAT").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  }
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Dos);
    if (!Root0 && std::string(C.Kind) == "a device") continue;
    for (const char* Mode : {"rb", "r+b", "wb", "ab", "rt", "wt", "a+t"}) {
      errno = 0;
      EXPECT_EQ(plat::DosOpen(C.Dos, Mode), nullptr) << Mode;
      EXPECT_EQ(errno, plat::ERR_NOT_A_FILE) << Mode;
    }
    std::string Tmp;
    FILE* F = plat::DosCreateTemp(C.Dos, "wb", Tmp);
    ASSERT_NE(F, nullptr);
    fclose(F);
    EXPECT_EQ(plat::DosReplaceFile(Tmp.c_str(), C.Dos), -1);
    EXPECT_EQ(plat::DosRename(Tmp.c_str(), C.Dos), -1);
    EXPECT_EQ(plat::DosRemove(Tmp.c_str()), 0);
    EXPECT_STREQ(plat::DosUnfitKind(C.Dos), C.Kind);
    if (std::string(C.Kind) != "a folder") {
      EXPECT_FALSE(plat::DosCanWrite(C.Dos));
    }
    plat::ffblk Found;
    EXPECT_EQ(plat::FindFirst(C.Dos, Found, plat::FA_NORMAL), -1);
    // Said once, however often it was met.
    const size_t At = Said.find(C.Said);
    EXPECT_NE(At, std::string::npos) << Said;
    EXPECT_EQ(Said.find(C.Said, At + 1), std::string::npos) << Said;
  }
  EXPECT_TRUE(fs::is_fifo(Root + "/FIFO.DAT"));
  EXPECT_TRUE(fs::is_symlink(Root + "/LINK.DAT"));
  EXPECT_TRUE(fs::is_directory(Root + "/DIR.DAT"));
  if (Root0) {
    EXPECT_TRUE(fs::is_character_file(Root + "/DEV.DAT"));
  }
  EXPECT_NE(Said.find("platform_dos_dosfs_test: C:\\FIFO.DAT (" + Root), std::string::npos);

  // A link to nowhere: a replacement would have to make a file where it leads.
  fs::create_symlink(Root + "/GONE", Root + "/DANGLING.DAT");
  EXPECT_STREQ(plat::DosUnfitKind("C:\\DANGLING.DAT"), "a link to nowhere");
  EXPECT_EQ(plat::DosUnfitKind("C:\\NONE.DAT"), nullptr);
  plat::HostMessageCapture(nullptr);
}

TEST_F(DosFsTest, RenameReplacesRemoveAndSync) {
  Put("TAVOK.DAT", "new");
  Put("tavok.bak", "old");
  ASSERT_EQ(plat::DosRename("c:\\TAVOK.DAT", "C:\\TAVOK.BAK"), 0);
  EXPECT_EQ(Get("tavok.bak"), "new");
  EXPECT_FALSE(fs::exists(Root + "/TAVOK.DAT"));
  plat::SyncFolderOf("C:\\TAVOK.BAK");
  EXPECT_EQ(plat::DosRename("c:\\TAVOK.DAT", "C:\\X.DAT"), -1);
  EXPECT_EQ(plat::DosRemove("C:\\TAVOK.BAK"), 0);
  EXPECT_FALSE(fs::exists(Root + "/tavok.bak"));
  EXPECT_EQ(plat::DosRemove("C:\\TAVOK.BAK"), -1);
}

// ------------------------------------------------------------------ free space ---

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

// ------------------------------------------------------------------ file identity ---

namespace {

// Whether a stream is still on the file at its path: a copy over the file keeps it (same
// file, new bytes), a rename over it or a removal does not.
class StreamIdentity : public DosFsTest {};

TEST_F(StreamIdentity, FollowsTheFileNotTheName) {
  Put("TAVO/TAVOK.DAT", "notes");
  for (const char* Mode : {"r+b", "rt"}) {
    SCOPED_TRACE(Mode);
    FILE* F = plat::DosOpen("C:\\TAVO\\TAVOK.DAT", Mode);
    ASSERT_NE(F, nullptr);
    EXPECT_TRUE(plat::DosStreamIsFileAt(F, "c:\\tavo\\tavok.dat"));
    EXPECT_FALSE(plat::DosStreamIsFileAt(F, "C:\\TAVO\\OTHER.DAT"));  // not there

    Put("TAVO/TAVOK.DAT", "copied over");  // truncated and written: still the same file
    EXPECT_TRUE(plat::DosStreamIsFileAt(F, "C:\\TAVO\\TAVOK.DAT"));

    Put("TAVO/NEW.DAT", "renamed in");
    fs::rename(Root + "/TAVO/NEW.DAT", Root + "/TAVO/TAVOK.DAT");
    EXPECT_FALSE(plat::DosStreamIsFileAt(F, "C:\\TAVO\\TAVOK.DAT"));
    fclose(F);

    F = plat::DosOpen("C:\\TAVO\\TAVOK.DAT", Mode);
    ASSERT_NE(F, nullptr);
    fs::remove(Root + "/TAVO/TAVOK.DAT");
    EXPECT_FALSE(plat::DosStreamIsFileAt(F, "C:\\TAVO\\TAVOK.DAT"));
    fclose(F);
    Put("TAVO/TAVOK.DAT", "notes");
  }
  EXPECT_FALSE(plat::DosStreamIsFileAt(nullptr, "C:\\TAVO\\TAVOK.DAT"));
}

}  // namespace

namespace {

// ------------------------------------------------------------- reading and fuzz seams ---

// The whole-file pass of the store reads past the stream's buffer: it sees what the
// stream wrote but had not yet flushed, and leaves the stream's position where it was.
TEST_F(DosFsTest, ReadStreamAtSeesUnflushedWritesAndKeepsThePosition) {
  Put("D.BIN", "0123456789");
  FILE* F = plat::DosOpen("C:\\D.BIN", "r+b");
  ASSERT_NE(F, nullptr);
  ASSERT_EQ(fseek(F, 2, SEEK_SET), 0);
  ASSERT_EQ(fwrite("ab", 1, 2, F), 2u);  // still in the stream's buffer
  char Buf[16] = {};
  EXPECT_EQ(plat::ReadStreamAt(F, 1, Buf, 5), 5);
  EXPECT_EQ(std::string(Buf, 5), "1ab45");
  EXPECT_EQ(ftell(F), 4);
  EXPECT_EQ(plat::ReadStreamAt(F, 8, Buf, sizeof Buf), 2);  // short at the end
  EXPECT_EQ(plat::ReadStreamAt(F, 10, Buf, sizeof Buf), 0);
  EXPECT_EQ(plat::ReadStreamAt(F, -1, Buf, sizeof Buf), -1);
  fclose(F);
  FILE* T = plat::DosOpen("C:\\D.BIN", "rt");
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(plat::ReadStreamAt(T, 0, Buf, sizeof Buf), -1);  // text streams translate
  fclose(T);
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
