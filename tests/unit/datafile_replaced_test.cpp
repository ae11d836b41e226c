// A data file changed or replaced by another program while the store has it open: writes
// go into the file now at the path, and Modify, Delete and the check's mark act only on a
// record that still holds the bytes that were read.
#include <unistd.h>

#include "datafile_fixture.h"

namespace {

class Replaced : public DataFile {
 protected:
  // Another program puts a new file in place under the data file's name, as a sync tool
  // does; the former file stays reachable as OLD.DAT to see that nothing went into it.
  void RenameIn(const std::vector<RemRecordInfo>& Recs) {
    ASSERT_EQ(link(Host("TAVOK.DAT").c_str(), Host("OLD.DAT").c_str()), 0);
    Put("NEW.DAT", RecBytes(Recs));
    std::filesystem::rename(Host("NEW.DAT"), Host("TAVOK.DAT"));
  }
};

const RemRecordInfo A = MakeRec("01/01/93", "Alpha"), B = MakeRec("02/02/93", "Beta"),
                    C = MakeRec("03/03/93", "Gamma");

TEST_F(Replaced, AnAddGoesIntoTheFileNowAtThePath) {
  PutRecs({A});
  ASSERT_EQ(ReadRemRec(0), 1);
  RenameIn({B});
  RemWriteBuf = C;
  ASSERT_EQ(WriteRemRec(1, 1), 1);
  EXPECT_TRUE(RemFileIsAtPath());
  EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes({B, C}));
  EXPECT_EQ(Slurp("OLD.DAT"), RecBytes({A}));
  // The count and the reads follow the new file as well.
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumRecs, 2);
  ASSERT_EQ(ReadRemRec(0), 1);
  EXPECT_STREQ(RemReadBuf.Event, "Beta");
}

// Record 1 was read as Beta; then the file is left alone, copied over (same file, new
// bytes) or has another renamed over it. The stream has read the record, so its buffer and
// the read-ahead block hold the bytes from before.
TEST_F(Replaced, InPlaceChangesOnlyOverTheBytesRead) {
  enum How { Untouched, CopiedOver, RenamedIn };
  struct Case {
    const char* Name;
    How Change;
    std::vector<RemRecordInfo> After;  // the file at the path once changed
    bool GoesAhead;
  } Cases[] = {
      {"untouched", Untouched, {A, B}, true},
      {"copied over, note moved", CopiedOver, {B, A}, false},
      {"copied over, shorter", CopiedOver, {A}, false},
      {"copied over, same bytes", CopiedOver, {A, B, C}, true},
      {"renamed in, same note there", RenamedIn, {C, B}, true},
      {"renamed in, another note there", RenamedIn, {B, C}, false},
  };
  for (bool Delete : {false, true}) {
    for (const Case& K : Cases) {
      SCOPED_TRACE(std::string(K.Name) + (Delete ? ", delete" : ", modify"));
      ResetStoreGlobals();
      std::strcpy(DatPath, "C:\\TAVOK.DAT");
      std::filesystem::remove(Host("OLD.DAT"));
      PutRecs({A, B});
      ASSERT_EQ(UpDateNumRemRecs(), 0);
      ASSERT_EQ(ReadRemRecSeq(1), 1);
      ASSERT_EQ(ReadRemRec(1), 1);
      const RemRecordInfo AsRead = RemReadBuf;
      if (K.Change == CopiedOver) PutRecs(K.After);
      if (K.Change == RenamedIn) RenameIn(K.After);
      std::string Before = Slurp("TAVOK.DAT");

      RemWriteBuf = MakeRec("09/09/93", "Changed");
      int16_t Res = Delete ? MarkRecForDeleteIfSame(1, AsRead) : WriteRemRecIfSame(1, AsRead);
      if (!K.GoesAhead) {
        EXPECT_EQ(Res, RecChanged);
        EXPECT_EQ(Slurp("TAVOK.DAT"), Before);
      } else {
        EXPECT_EQ(Res, 1);
        std::vector<RemRecordInfo> Want = K.After;
        Want[1] = Delete ? MakeDeleted(&RemWriteBuf) : RemWriteBuf;
        EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes(Want));
      }
      if (K.Change == RenamedIn) {
        EXPECT_EQ(Slurp("OLD.DAT"), RecBytes({A, B}));
      }
    }
  }
}

}  // namespace
