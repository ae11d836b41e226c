// Compaction: deleted records out, the former file kept byte for byte as TAVOK.BAK.
#include "datafile_fixture.h"

TEST_F(DataFile, CompactionKeepsLiveRecordsInOrderAndTheWholeOldFileAsBackup) {
  RemRecordInfo A = MakeRec("05/01/93", "first", "7", "Y", "left behind");
  RemRecordInfo B = MakeRec("01/01/94", "second", "", "N");
  RemRecordInfo C = MakeRec("12/24/93", "third");
  std::string Old = RecBytes({A, MakeDeleted(&C), B, MakeDeleted(), C}) + "frag";
  Put("TAVOK.DAT", Old);
  Put("TAVOK.BAK", "an older backup");

  EXPECT_EQ(CleanUpRemFile(), 1);
  EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes({A, B, C}));
  EXPECT_EQ(Slurp("TAVOK.BAK"), Old);
  EXPECT_STREQ(SecPath, "C:\\TAVOK.BAK");
  EXPECT_FALSE(Exists("TAVOK.TMP"));
  EXPECT_EQ(Mode("TAVOK.DAT"), 0600u);
  EXPECT_EQ(Mode("TAVOK.BAK"), 0600u);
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

TEST_F(DataFile, CompactionOfMoreThan32767Records) {
  std::vector<RemRecordInfo> Recs(40000, MakeRec("06/01/93", "x"));
  for (size_t I = 0; I < Recs.size(); I += 2) Recs[I] = MakeDeleted();
  PutRecs(Recs);
  EXPECT_EQ(CleanUpRemFile(), 1);
  EXPECT_EQ(NoticeFile.NumRecs, 20000);
  EXPECT_EQ(Slurp("TAVOK.DAT").size(), 20000u * 115);
  EXPECT_EQ(Slurp("TAVOK.BAK").size(), 40000u * 115);
}

TEST_F(DataFile, CompactionThatCannotStartLeavesTheFileAndSaysSo) {
  std::strcpy(DatPath, "C:\\NOFOLDER\\TAVOK.DAT");
  EXPECT_EQ(CleanUpRemFile(), -1);
  EXPECT_EQ(NoticeFile.Status, 0);
}
