// Compaction: deleted records out, the former file kept byte for byte as TAVOK.BAK.
#include <unistd.h>

#include "datafile_fixture.h"

TEST_F(DataFile, CompactionKeepsLiveRecordsInOrderAndTheWholeOldFileAsBackup) {
  RemRecordInfo A = MakeRec("05/01/93", "first", "7", "Y", "left behind");
  RemRecordInfo B = MakeRec("01/01/94", "second", "", "N");
  RemRecordInfo C = MakeRec("12/24/93", "third");
  std::string Old = RecBytes({A, MakeDeleted(&C), B, MakeDeleted(), C}) + "frag";
  Put("TAVOK.DAT", Old);
  chmod(Host("TAVOK.DAT").c_str(), 0640);
  Put("TAVOK.BAK", "an older backup");

  EXPECT_EQ(CleanUpRemFile(), 1);
  EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes({A, B, C}));
  EXPECT_EQ(Slurp("TAVOK.BAK"), Old);
  EXPECT_STREQ(SecPath, "C:\\TAVOK.BAK");
  EXPECT_TRUE(TempsLeft().empty());
  // The new file takes the data file's mode; the backup is the former file, mode and all,
  // and a file of its own.
  EXPECT_EQ(Mode("TAVOK.DAT"), 0640u);
  EXPECT_EQ(Mode("TAVOK.BAK"), 0640u);
  EXPECT_FALSE(SameFile("TAVOK.DAT", "TAVOK.BAK"));
  // Counted again and the store open for the next step.
  EXPECT_EQ(NoticeFile.NumRecs, 3);
  EXPECT_EQ(NoticeFile.NumActiveRecs, 3);
  EXPECT_EQ(NoticeFile.Status, 4);
  EXPECT_EQ(RecBytes({RemReadBuf}), RecBytes({C}));
  EXPECT_EQ(RecBytes({RemWriteBuf}), RecBytes({C}));
}

TEST_F(DataFile, CompactionResultsAndSizes) {
  RemRecordInfo A = MakeRec("05/01/93", "a"), B = MakeRec("06/01/93", "b");
  struct Case {
    const char* What;
    std::string Before, After;
    int16_t Result;
  } Cases[] = {
      {"fragment dropped", RecBytes({A, B}) + "x", RecBytes({A, B}), 1},
      {"nothing to drop", RecBytes({A, B}), RecBytes({A, B}), 1},
      {"all deleted", RecBytes({MakeDeleted(), MakeDeleted(&A)}), "", 1},
      {"empty file", "", "", 0},
      {"fragment alone", "short", "", 0},
  };
  for (const Case& C : Cases) {
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    Put("TAVOK.DAT", C.Before);
    EXPECT_EQ(CleanUpRemFile(), C.Result) << C.What;
    EXPECT_EQ(Slurp("TAVOK.DAT"), C.After) << C.What;
    EXPECT_EQ(Slurp("TAVOK.BAK"), C.Before) << C.What;
    EXPECT_FALSE(SameFile("TAVOK.DAT", "TAVOK.BAK")) << C.What;
    EXPECT_EQ(NoticeFile.NumRecs, static_cast<int32_t>(C.After.size() / 115)) << C.What;
    EXPECT_EQ(NoticeFile.NumActiveRecs, NoticeFile.NumRecs) << C.What;
    if (!C.After.empty()) {
      EXPECT_EQ(RecBytes({RemWriteBuf}), C.After.substr(C.After.size() - 115)) << C.What;
      EXPECT_EQ(RecBytes({RemReadBuf}), C.After.substr(C.After.size() - 115)) << C.What;
    }
  }
}

TEST_F(DataFile, CompactionWritesWhatTheStoreLeftUnflushed) {
  PutRecs({MakeRec("01/01/93", "a")});
  RemWriteBuf = MakeRec("02/02/93", "added in this run");
  ASSERT_EQ(WriteRemRec(1, 1), 1);
  ASSERT_EQ(MarkRecForDelete(0), 1);
  EXPECT_EQ(CleanUpRemFile(), 1);
  EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes({MakeRec("02/02/93", "added in this run")}));
}

// A file of more records than the format holds is left as it is by the quit's passes: one
// made of the records read would lose the rest. At the bound itself it is compacted.
TEST_F(DataFile, QuitPassesLeaveAFileOfMoreThan32767Records) {
  std::vector<RemRecordInfo> Recs(32768, MakeRec("06/01/93", "x"));
  for (size_t I = 0; I < Recs.size(); I += 2) Recs[I] = MakeDeleted();
  Recs.back() = MakeRec("01/01/93", "added");
  PutRecs(Recs);
  EXPECT_EQ(CleanUpRemFile(), RemTooLarge);
  EXPECT_EQ(CleanUpSortRemFile(), RemTooLarge);
  NoticeFile.NumRecs = 32767;
  EXPECT_EQ(SortRemFile(), RemTooLarge);
  EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes(Recs));
  EXPECT_FALSE(Exists("TAVOK.BAK"));
  EXPECT_TRUE(TempsLeft().empty());

  Recs.pop_back();
  PutRecs(Recs, "frag");
  EXPECT_EQ(CleanUpRemFile(), 1);
  EXPECT_EQ(NoticeFile.NumRecs, 16383);
  EXPECT_EQ(Slurp("TAVOK.DAT").size(), 16383u * 115);
  EXPECT_EQ(Slurp("TAVOK.BAK").size(), 32767u * 115 + 4);
}

TEST_F(DataFile, CompactionThatCannotStartLeavesTheFileAndSaysSo) {
  std::strcpy(DatPath, "C:\\NOFOLDER\\TAVOK.DAT");
  EXPECT_EQ(CleanUpRemFile(), -1);
  EXPECT_EQ(NoticeFile.Status, 0);
}

// The quit's files are its own: a user's TAVOK.TMP stays, and a link planted under that
// name, or anywhere else the quit used to write, is neither followed nor removed.
TEST_F(DataFile, QuitLeavesAUsersTavokTmpAndPlantedLinksAlone) {
  const std::string Outside = Dir + "-outside";
  std::ofstream(Outside, std::ios::binary) << "not the program's";
  struct Case {
    const char* What;
    void (*Plant)(const std::string& Target, const std::string& At);
  } Cases[] = {
      {"a user's file",
       [](const std::string&, const std::string& At) {
         std::ofstream(At, std::ios::binary) << "not the program's";
       }},
      {"a symlink", [](const std::string& T,
                       const std::string& At) { ASSERT_EQ(symlink(T.c_str(), At.c_str()), 0); }},
      {"a hard link", [](const std::string& T,
                         const std::string& At) { ASSERT_EQ(link(T.c_str(), At.c_str()), 0); }},
  };
  RemRecordInfo A = MakeRec("09/01/93", "b"), B = MakeRec("01/01/93", "a");
  for (const Case& C : Cases) {
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    std::filesystem::remove(Host("TAVOK.TMP"));
    C.Plant(Outside, Host("TAVOK.TMP"));
    PutRecs({A, MakeDeleted(), B});
    ASSERT_EQ(CleanUpSortRemFile(), 1) << C.What;
    PutRecs({A, B});
    ASSERT_EQ(UpDateNumRemRecs(), 0);
    ASSERT_EQ(SortRemFile(), 0) << C.What;
    EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes({B, A})) << C.What;
    EXPECT_EQ(Slurp("TAVOK.TMP"), "not the program's") << C.What;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Host("TAVOK.TMP"))))
        << C.What;
    EXPECT_TRUE(TempsLeft().empty()) << C.What;
  }
  std::ifstream In(Outside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "not the program's");
  std::filesystem::remove(Outside);
}

// Where the file system gives no second name, the backup is a copy: the same bytes. The
// link is the one step whose failure the pass gets over; each step is failed in turn.
static int32_t FailAt = 0;
static bool Failed = false;
static bool FailOne(int32_t OpNo) {
  Failed = Failed || OpNo == FailAt;
  return OpNo == FailAt;
}
TEST_F(DataFile, BackupIsACopyWhereNoLinkCanBeMade) {
  const std::string Old = RecBytes({MakeRec("05/01/93", "a"), MakeDeleted()}) + "frag";
  int32_t Copies = 0;
  for (FailAt = 1;; ++FailAt) {
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    std::filesystem::remove(Host("TAVOK.DAT"));
    Put("TAVOK.DAT", Old);
    struct stat Before {};
    ASSERT_EQ(stat(Host("TAVOK.DAT").c_str(), &Before), 0);
    Failed = false;
    SetDfFaultHook(FailOne);
    int16_t Res = CleanUpRemFile();
    SetDfFaultHook(nullptr);
    if (!Failed) break;
    if (Res != 1) continue;
    struct stat Bak {};
    ASSERT_EQ(stat(Host("TAVOK.BAK").c_str(), &Bak), 0);
    if (Bak.st_ino != Before.st_ino) ++Copies;  // not the former file itself: a copy
    EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes({MakeRec("05/01/93", "a")}));
    EXPECT_EQ(Slurp("TAVOK.BAK"), Old);
    EXPECT_FALSE(SameFile("TAVOK.DAT", "TAVOK.BAK"));
    EXPECT_TRUE(TempsLeft().empty());
  }
  EXPECT_EQ(Copies, 1);
}
