// Streams on DOS files: the modes a new file gets, opens that fail, a commit that reaches
// the disk or says it did not, what is not a regular file, renames and removals, whether a
// stream is still on the file of its name, and reads at a position.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/dos/DosPreflight.h"
#include "platform/dos/HostMessage.h"
#include "platform_dos_fixture.h"

namespace fs = std::filesystem;

namespace {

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
  EXPECT_NE(Said.find("platform_dos_streams_test: C:\\FIFO.DAT (" + Root), std::string::npos);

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

}  // namespace
