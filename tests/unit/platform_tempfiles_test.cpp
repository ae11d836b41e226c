// Temporary files of the program's own: created exclusively under fresh names beside their
// target, owner-only, and put in the target's place keeping its mode, owner and link; a
// second name of a file for a backup.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace {

class TempFiles : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(Root + "/TAVO"); }
  void TearDown() override {
    std::error_code Ec;
    fs::remove_all(Root + "-outside", Ec);
  }
  void Put(const std::string& Rel, const std::string& Bytes) {
    std::ofstream(Root + "/" + Rel, std::ios::binary) << Bytes;
  }
  std::string Get(const std::string& Path) {
    std::ifstream In(Path[0] == '/' ? Path : Root + "/" + Path, std::ios::binary);
    std::stringstream Ss;
    Ss << In.rdbuf();
    return Ss.str();
  }
  struct stat Stat(const std::string& Rel) {
    struct stat St {};
    EXPECT_EQ(lstat((Root + "/" + Rel).c_str(), &St), 0) << Rel;
    return St;
  }
  // A finished temporary file for C:\TAVO\TAVOK.DAT holding Text: its DOS name.
  std::string FinishedTemp(const char* Text) {
    std::string Dos;
    FILE* F = plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Dos);
    EXPECT_NE(F, nullptr);
    if (F == nullptr) return "";
    fputs(Text, F);
    fclose(F);
    return Dos;
  }
  // The host file of a DOS path that the platform handed out ("C:\TAVO\TW....$$$").
  std::string HostOf(const std::string& Dos) { return plat::DosHostPath(Dos.c_str()); }
  // What Write makes of a temporary file beside TAVOK.DAT, given FROM.DAT holding Big.
  template <class Writer>
  std::string CopiedInto(const std::string& Big, Writer&& Write) {
    Put("TAVO/FROM.DAT", Big);
    FILE* From = plat::DosOpen("C:\\TAVO\\FROM.DAT", "rb");
    std::string Dos;
    FILE* To = plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Dos);
    if (From == nullptr || To == nullptr) {
      ADD_FAILURE() << "cannot open the files to copy between";
      return "";
    }
    Write(From, To);
    fclose(To);
    fclose(From);
    return Get(HostOf(Dos));
  }
  twtest::TempDrives Tmp{"tempfiles"};
  std::string Root = Tmp.Map('C').string();
};

TEST_F(TempFiles, FreshOwnerOnlyNamesBesideTheTarget) {
  std::set<std::string> Names;
  const std::regex Form(R"(C:\\TAVO\\TW[0-9A-Z]{6}\.\$\$\$)");
  for (int I = 0; I < 20; ++I) {
    std::string Dos;
    FILE* F = plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Dos);
    ASSERT_NE(F, nullptr);
    EXPECT_TRUE(std::regex_match(Dos, Form)) << Dos;
    fputs("x", F);
    fclose(F);
    EXPECT_TRUE(Names.insert(Dos).second) << "a name given twice: " << Dos;
    EXPECT_EQ(Get(HostOf(Dos)), "x");
    EXPECT_EQ(Stat(fs::path(HostOf(Dos)).lexically_relative(Root).string()).st_mode & 0777, 0600u);
  }
  std::string Dos;
  EXPECT_EQ(plat::DosCreateTemp("C:\\NOFOLDER\\TAVOK.DAT", "wb", Dos), nullptr);
  EXPECT_EQ(Dos, "");
  EXPECT_EQ(plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "rb", Dos), nullptr);  // only new files
}

TEST_F(TempFiles, ReplaceKeepsTheTargetsModeAndItsLink) {
  Put("TAVO/TAVOK.DAT", "old");
  chmod((Root + "/TAVO/TAVOK.DAT").c_str(), 0640);
  std::string Dos = FinishedTemp("new");
  ASSERT_EQ(plat::DosReplaceFile(Dos.c_str(), "c:\\tavo\\tavok.dat"), 0);
  EXPECT_EQ(Get("TAVO/TAVOK.DAT"), "new");
  EXPECT_EQ(Stat("TAVO/TAVOK.DAT").st_mode & 0777, 0640u);
  EXPECT_EQ(Stat("TAVO/TAVOK.DAT").st_uid, getuid());
  EXPECT_FALSE(fs::exists(HostOf(Dos)));

  // A symlinked data file keeps its link; the file it names gets the new content.
  fs::create_directories(Root + "-outside");
  std::ofstream(Root + "-outside/REAL.DAT") << "old";
  fs::remove(Root + "/TAVO/TAVOK.DAT");
  fs::create_symlink(Root + "-outside/REAL.DAT", Root + "/TAVO/TAVOK.DAT");
  Dos = FinishedTemp("newer");
  // (The temporary file is beside the link; the folders are on one disk here.)
  ASSERT_EQ(plat::DosReplaceFile(Dos.c_str(), "C:\\TAVO\\TAVOK.DAT"), 0);
  EXPECT_TRUE(S_ISLNK(Stat("TAVO/TAVOK.DAT").st_mode));
  EXPECT_EQ(Get(Root + "-outside/REAL.DAT"), "newer");
}

// A data file symlinked into another file system (a tmpfs, a synced disk): the temporary
// file beside the link cannot be renamed there, yet the file the link names is replaced all
// the same, keeping its mode, and no temporary file is left on either disk.
TEST_F(TempFiles, ReplaceThroughALinkToAnotherDisk) {
  struct stat Here {
  }, Shm{};
  if (stat(Root.c_str(), &Here) != 0 || stat("/dev/shm", &Shm) != 0 || Here.st_dev == Shm.st_dev ||
      access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second file system at /dev/shm";
  const twtest::TempFolder OtherDisk{"tempfiles", "/dev/shm"};
  const std::string Other = OtherDisk.Root.string();
  std::ofstream(Other + "/REAL.DAT") << "old";
  chmod((Other + "/REAL.DAT").c_str(), 0640);
  fs::create_symlink(Other + "/REAL.DAT", Root + "/TAVO/TAVOK.DAT");
  const std::string Dos = FinishedTemp("new");
  EXPECT_EQ(plat::DosReplaceFile(Dos.c_str(), "C:\\TAVO\\TAVOK.DAT"), 0);
  EXPECT_TRUE(S_ISLNK(Stat("TAVO/TAVOK.DAT").st_mode));
  EXPECT_EQ(Get(Other + "/REAL.DAT"), "new");
  struct stat Real {};
  EXPECT_EQ(stat((Other + "/REAL.DAT").c_str(), &Real), 0);
  EXPECT_EQ(Real.st_mode & 0777, 0640u);
  EXPECT_FALSE(fs::exists(HostOf(Dos)));
  size_t Files = 0;
  for (const auto& E : fs::directory_iterator(Other)) Files += E.is_regular_file() ? 1 : 0;
  EXPECT_EQ(Files, 1u);
}

TEST_F(TempFiles, ASecondNameIsTheSameFileUnderAFreshName) {
  Put("TAVO/TAVOK.DAT", "notes");
  std::string Dos;
  ASSERT_EQ(plat::DosLinkTemp("C:\\TAVO\\TAVOK.DAT", Dos), 0);
  struct stat A = Stat("TAVO/TAVOK.DAT");
  struct stat B {};
  ASSERT_EQ(stat(HostOf(Dos).c_str(), &B), 0);
  EXPECT_EQ(A.st_ino, B.st_ino);
  EXPECT_NE(fs::path(HostOf(Dos)).filename(), "TAVOK.DAT");
  EXPECT_EQ(fs::path(HostOf(Dos)).parent_path(), fs::path(Root + "/TAVO"));

  // Through a symlink: a name of the file it points to, not of the link.
  fs::create_symlink(Root + "/TAVO/TAVOK.DAT", Root + "/TAVO/LINK.DAT");
  std::string Dos2;
  ASSERT_EQ(plat::DosLinkTemp("C:\\TAVO\\LINK.DAT", Dos2), 0);
  struct stat C {};
  ASSERT_EQ(lstat(HostOf(Dos2).c_str(), &C), 0);
  EXPECT_TRUE(S_ISREG(C.st_mode));
  EXPECT_EQ(C.st_ino, A.st_ino);
  EXPECT_NE(Dos2, Dos);

  EXPECT_EQ(plat::DosLinkTemp("C:\\TAVO\\NONE.DAT", Dos), -1);
  EXPECT_EQ(Dos, "");
}

// A fatal signal takes the temporary files not yet put in place with it, however many
// came and went before, and leaves the files they became.
TEST_F(TempFiles, AFatalSignalRemovesTheTemporaryFilesInFlight) {
  pid_t Pid = fork();
  ASSERT_GE(Pid, 0);
  if (Pid == 0) {
    plat::PlatInit();
    for (int I = 0; I < 40; ++I) {
      std::string Dos;
      FILE* F = plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Dos);
      if (F == nullptr) _exit(1);
      fclose(F);
      if (I % 3 == 0)
        plat::DosReplaceFile(Dos.c_str(), "C:\\TAVO\\TAVOK.DAT");
      else if (I % 3 == 1)
        plat::DosRename(Dos.c_str(), "C:\\TAVO\\TAVOK.BAK");
      else
        plat::DosRemove(Dos.c_str());
    }
    std::string Open, Linked;
    if (plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Open) == nullptr ||
        plat::DosLinkTemp("C:\\TAVO\\TAVOK.DAT", Linked) != 0)
      _exit(1);
    raise(SIGTERM);
    _exit(2);
  }
  int St = 0;
  ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
  ASSERT_TRUE(WIFSIGNALED(St) && WTERMSIG(St) == SIGTERM) << St;
  std::set<std::string> Left;
  for (const auto& E : fs::directory_iterator(Root + "/TAVO")) Left.insert(E.path().filename());
  EXPECT_EQ(Left, (std::set<std::string>{"TAVOK.DAT", "TAVOK.BAK"}));
}

// A temporary name of the program's own for process Pid, as its maker would draw it.
std::string TempNameOf(pid_t Pid, const char* Prefix = "TW", const char* Suffix = ".$$$") {
  const char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  uint64_t N = static_cast<uint64_t>(Pid) + (uint64_t{7} << 22);
  std::string Six(6, '0');
  for (size_t I = 6; I-- > 0; N /= 36) Six[I] = Digits[N % 36];
  return Prefix + Six + Suffix;
}

// A process id that no process has now, above After: the makers of the test's own "left
// behind" names. Pid + 1 may well be the next test that ctest starts.
pid_t GonePid(pid_t After) {
  for (pid_t P = After + 1000;; ++P)
    if (kill(P, 0) != 0 && errno == ESRCH) return P;
}

// A process killed outright cannot take its temporary files with it: the next one made in
// that folder, by any run, takes away those whose maker is gone, and nothing else.
TEST_F(TempFiles, WhatAKilledMakerLeftGoesWithTheNextTemporaryFile) {
  pid_t Maker = 0;
  for (const auto& [Prefix, Suffix] : {std::pair{"TW", ".$$$"}, std::pair{".tickwell-", ""}}) {
    const std::string Name = plat::FreshName(Prefix, Suffix);
    ASSERT_TRUE(plat::TempMakerOf(Name, Maker)) << Name;
    EXPECT_EQ(Maker, getpid()) << Name;
  }
  const std::string Folder = Root + "/TAVO";
  const pid_t Pid = fork();
  ASSERT_GE(Pid, 0);
  if (Pid == 0) {
    std::string Dos, Host;
    if (plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Dos) == nullptr ||
        plat::CreateFreshFile(Folder, ".tickwell-", "", false, Host) < 0)
      _exit(1);
    raise(SIGKILL);
  }
  int St = 0;
  ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
  ASSERT_TRUE(WIFSIGNALED(St)) << St;
  ASSERT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 2);

  Put("TAVO/TAVOK.DAT", "notes");
  std::set<std::string> Kept = {
      "TAVOK.DAT",
      TempNameOf(getppid()),                  // its maker still runs
      TempNameOf(1),                          // no maker of ours
      "TW12345.$$$",                          // a name of another form
      "tw" + TempNameOf(Pid).substr(2),       //
      TempNameOf(Pid, "TW", ".TMP"),          //
      TempNameOf(Pid, ".tickwell-", ".bak"),  //
  };
  for (const std::string& K : Kept)
    if (K != "TAVOK.DAT") Put("TAVO/" + K, "someone's");
  const std::string LinkName = TempNameOf(Pid, "TW", ".$$$");
  fs::create_symlink(Folder + "/TAVOK.DAT", Folder + "/" + LinkName);      // never a link
  fs::create_directory(Folder + "/" + TempNameOf(Pid, ".tickwell-", ""));  // nor a folder
  Kept.insert({LinkName, TempNameOf(Pid, ".tickwell-", "")});
  if (geteuid() == 0) {
    // Another user's file stays; a second name of one, made for a backup, removes nothing.
    const pid_t Gone = GonePid(Pid);
    const std::string Theirs = TempNameOf(Gone), Second = TempNameOf(GonePid(Gone));
    Put("TAVO/OTHER.DAT", "theirs");
    ASSERT_EQ(chown((Folder + "/OTHER.DAT").c_str(), 65534, 65534), 0);
    ASSERT_EQ(link((Folder + "/OTHER.DAT").c_str(), (Folder + "/" + Second).c_str()), 0);
    Put("TAVO/" + Theirs, "theirs");
    ASSERT_EQ(chown((Folder + "/" + Theirs).c_str(), 65534, 65534), 0);
    Kept.insert({"OTHER.DAT", Theirs});
  }

  std::string Dos;
  FILE* F = plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Dos);
  ASSERT_NE(F, nullptr);
  fclose(F);
  ASSERT_EQ(plat::DosRemove(Dos.c_str()), 0);
  std::set<std::string> Left;
  for (const auto& E : fs::directory_iterator(Folder)) Left.insert(E.path().filename());
  EXPECT_EQ(Left, Kept);
}

// The window between making a fresh name and noting it for clean-up is held against the
// signals that end a program: one that comes meanwhile lands once the window is closed.
volatile sig_atomic_t TermsSeen = 0;
void CountTerm(int) { TermsSeen = TermsSeen + 1; }

TEST(FatalSignalsHeld, ASignalLandsOnlyOnceTheStepIsWhole) {
  struct sigaction Count {
  }, Was{};
  Count.sa_handler = CountTerm;
  sigemptyset(&Count.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &Count, &Was), 0);
  TermsSeen = 0;
  {
    plat::FatalSignalsHeld Held;
    raise(SIGTERM);
    EXPECT_EQ(TermsSeen, 0);
  }
  EXPECT_EQ(TermsSeen, 1);
  sigaction(SIGTERM, &Was, nullptr);
}

// Ranges copied from file to file mix with the stream's own writes in their order.
TEST_F(TempFiles, CopiedRangesAndStreamWritesKeepTheirOrder) {
  std::string Big(200000, '\0');
  for (size_t I = 0; I < Big.size(); ++I) Big[I] = static_cast<char>('a' + I % 26);
  const std::string Got = CopiedInto(Big, [](FILE* From, FILE* To) {
    fputs("<", To);
    EXPECT_EQ(plat::CopyStreamRange(From, 100000, 100000, To), 0);
    fputs("|", To);
    EXPECT_EQ(plat::CopyStreamRange(From, 5, 70000, To), 0);
    fputs(">", To);
    EXPECT_EQ(plat::CopyStreamRange(From, 199990, 11, To), -1);  // one byte past the end
  });
  ASSERT_GE(Got.size(), 2u + 100000 + 70000 + 1);
  EXPECT_EQ(Got.substr(0, 1 + 100000 + 1 + 70000 + 1),
            "<" + Big.substr(100000) + "|" + Big.substr(5, 70000) + ">");
}

// Long ranges sent on to the disk a megabyte at a time come out as the plain copy's do,
// wherever in the new file each begins and ends.
TEST_F(TempFiles, RangesSentOnAsTheyGoLandWhole) {
  std::string Big(3000000, '\0');
  for (size_t I = 0; I < Big.size(); ++I) Big[I] = static_cast<char>('a' + I * 7 % 61);
  const std::string Got = CopiedInto(Big, [](FILE* From, FILE* To) {
    fputs("<", To);
    EXPECT_EQ(plat::CopyStreamRangeSendingOn(From, 7, 2500000, To), 0);
    fputs("|", To);
    EXPECT_EQ(plat::CopyStreamRangeSendingOn(From, 1000000, 1100000, To), 0);
    EXPECT_EQ(plat::CopyStreamRangeSendingOn(From, 0, 0, To), 0);
    fputs(">", To);
    EXPECT_EQ(plat::CopyStreamRangeSendingOn(From, 2999990, 11, To), -1);  // past the end
  });
  const std::string Want = "<" + Big.substr(7, 2500000) + "|" + Big.substr(1000000, 1100000) + ">";
  EXPECT_EQ(Got.substr(0, Want.size()), Want);
}

// Many ranges to one write, in the order given, out of the file's order, past the most one
// write takes, and refused whole when one reaches past the file's end.
TEST_F(TempFiles, RangesGoInTheirOrderAndOnePastTheEndFailsThemAll) {
  std::string Big(200000, '\0');
  for (size_t I = 0; I < Big.size(); ++I) Big[I] = static_cast<char>('a' + I * 7 % 61);
  Put("TAVO/FROM.DAT", Big);
  FILE* From = plat::DosOpen("C:\\TAVO\\FROM.DAT", "rb");
  ASSERT_NE(From, nullptr);
  std::vector<plat::FileRange> Ranges;
  std::string Want = "<";
  for (int64_t I = 0; I < 3000; ++I) {  // backwards, 3 bytes each, some empty
    const int64_t At = 199000 - I * 61, Len = I % 5 == 0 ? 0 : 3;
    Ranges.push_back({At, Len});
    Want += Big.substr(static_cast<size_t>(At), static_cast<size_t>(Len));
  }
  Ranges.push_back({0, 200000});
  Want += Big + ">";
  std::string Dos;
  FILE* To = plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Dos);
  ASSERT_NE(To, nullptr);
  fputs("<", To);
  EXPECT_EQ(plat::CopyStreamRanges(From, Ranges.data(), Ranges.size(), To), 0);
  fputs(">", To);
  const plat::FileRange Past[] = {{0, 10}, {199990, 11}};
  EXPECT_EQ(plat::CopyStreamRanges(From, Past, 2, To), -1);
  EXPECT_EQ(plat::CopyStreamRanges(From, Past, 0, To), 0);
  // A few long ones, more than a megabyte in all, go in their order too.
  std::vector<plat::FileRange> Long;
  for (int64_t I = 0; I < 7; ++I) {
    Long.push_back({I % 2 == 0 ? 0 : 123457, I % 2 == 0 ? 200000 : 76543});
    Want += Big.substr(static_cast<size_t>(Long.back().From));
  }
  EXPECT_EQ(plat::CopyStreamRanges(From, Long.data(), Long.size(), To), 0);
  fclose(To);
  fclose(From);
  EXPECT_EQ(Get(HostOf(Dos)), Want);
}

// Another program cuts the source short while its ranges are copied: the copy fails, and
// the program goes on, whether the ranges are many short ones (put together by the program
// itself) or longer ones (left to the host's write).
std::string CutPath;
void CutTheSource() { ::truncate(CutPath.c_str(), 4096); }

TEST_F(TempFiles, ASourceCutShortDuringTheCopyFailsIt) {
  const std::string Big(4000000, 'x');
  for (int64_t Len : {100, 2000}) {
    SCOPED_TRACE(Len);
    Put("TAVO/FROM.DAT", Big);
    CutPath = HostOf("C:\\TAVO\\FROM.DAT");
    FILE* From = plat::DosOpen("C:\\TAVO\\FROM.DAT", "rb");
    ASSERT_NE(From, nullptr);
    std::vector<plat::FileRange> Ranges;
    for (int64_t At = 3000000; At >= 0; At -= 100000) Ranges.push_back({At, Len});
    std::string Dos;
    FILE* To = plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Dos);
    ASSERT_NE(To, nullptr);
    plat::SetRangesMappedHook(CutTheSource);
    EXPECT_EQ(plat::CopyStreamRanges(From, Ranges.data(), Ranges.size(), To), -1);
    plat::SetRangesMappedHook(nullptr);
    fclose(To);
    fclose(From);
    plat::DosRemove(Dos.c_str());
  }
  // The program's own look at a mapped file, and records gathered from it, fail the same.
  Put("TAVO/FROM.DAT", Big);
  FILE* From = plat::DosOpen("C:\\TAVO\\FROM.DAT", "rb");
  ASSERT_NE(From, nullptr);
  plat::SetRangesMappedHook(CutTheSource);
  plat::MappedStream Map;
  ASSERT_TRUE(Map.Map(From));
  plat::SetRangesMappedHook(nullptr);
  static size_t Seen;
  Seen = 0;
  auto Sum = [](const char* Bytes, size_t Len, void*) {
    for (size_t I = 0; I < Len; ++I) Seen += Bytes[I] == 'x';
  };
  EXPECT_FALSE(Map.Look(0, Map.Size(), Sum, nullptr));
  EXPECT_LT(Seen, Big.size());
  EXPECT_TRUE(Map.Look(0, 4096, Sum, nullptr));  // what is still there can be looked at
  const int32_t Blocks[] = {3000, 0};
  std::string Dos;
  FILE* To = plat::DosCreateTemp("C:\\TAVO\\TAVOK.DAT", "wb", Dos);
  ASSERT_NE(To, nullptr);
  EXPECT_EQ(Map.CopyBlocks(100, Blocks, 2, To), -1);
  fclose(To);
  fclose(From);
  plat::DosRemove(Dos.c_str());
}

}  // namespace
