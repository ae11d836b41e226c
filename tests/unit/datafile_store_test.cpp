// The record layout and the record store: opening, counting, single-record reads, writes
// and marks, and what each leaves in the globals.
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>

#include "datafile_fixture.h"
#include "platform/dos/HostMessage.h"

// ---------------------------------------------------------------- record format

TEST(DataFileRecord, FieldReadNeverRunsIntoTheNext) {
  RemRecordInfo R;
  std::memset(&R, 'x', sizeof R);  // no terminator anywhere
  EXPECT_EQ(FieldLen(R.ID, sizeof R.ID), 11u);
  EXPECT_EQ(FieldLen(R.Event, sizeof R.Event), 80u);
  R.Event[5] = '\0';
  EXPECT_EQ(FieldLen(R.Event, sizeof R.Event), 5u);
}

TEST(DataFileRecord, DeletedExactlyWhenIdIsTheMarker) {
  struct Case {
    const char* Id;
    size_t Len;
    bool Deleted;
  } Cases[] = {
      {"////////", 9, true},
      {"////////\0ab", 11, true},  // bytes behind the terminator do not count
      {"/////////", 10, false},    // nine slashes
      {"////////x", 10, false},
      {"", 1, false},
  };
  for (const Case& C : Cases) {
    RemRecordInfo R = MakeRec("01/01/93", "x");
    std::memcpy(R.ID, C.Id, C.Len);
    EXPECT_EQ(RecIsDeleted(R), C.Deleted) << C.Id;
  }
  // The markers in Date and Event make no deleted record of a live ID.
  RemRecordInfo Live = MakeDeleted();
  Live.ID[0] = '\0';
  EXPECT_FALSE(RecIsDeleted(Live));
}

// ---------------------------------------------------------------- opening

TEST_F(DataFile, FirstOpenCreatesAnEmptyOwnerOnlyFile) {
  ASSERT_EQ(OpenRemFile(4), 0);
  EXPECT_EQ(NoticeFile.Presence, 1);
  EXPECT_EQ(NoticeFile.Status, 4);
  EXPECT_EQ(NoticeFile.NumRecs, 0);
  EXPECT_EQ(NoticeFile.RecSize, 115);
  ASSERT_TRUE(Exists("TAVOK.DAT"));
  EXPECT_EQ(Slurp("TAVOK.DAT"), "");
  EXPECT_EQ(Mode("TAVOK.DAT"), 0600u);
}

TEST_F(DataFile, RecordCountFollowsTheSize) {
  struct Case {
    size_t Size;
    int32_t Recs;
  } Cases[] = {{0, 0}, {19, 0}, {114, 0}, {115, 1}, {230, 2}, {231, 2}};
  for (const Case& C : Cases) {
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    Put("TAVOK.DAT", std::string(C.Size, 'a'));
    ASSERT_EQ(OpenRemFile(4), 0);
    EXPECT_EQ(NoticeFile.NumRecs, C.Recs) << C.Size;
    EXPECT_EQ(NoticeFile.Presence, 0);  // found, not created
    ASSERT_EQ(UpDateNumRemRecs(), 0);
    EXPECT_EQ(NoticeFile.NumRecs, C.Recs) << C.Size;
    EXPECT_EQ(ReadRemRec(C.Recs), -1) << "the fragment is never read";
  }
}

TEST_F(DataFile, SameModeKeepsTheStreamOtherModeReopens) {
  PutRecs({MakeRec("01/01/93", "a"), MakeRec("02/02/93", "b")});
  ASSERT_EQ(ReadRemRec(0), 1);
  FILE* Fp = NoticeFile.FilePtr;
  long Pos = std::ftell(Fp);
  EXPECT_EQ(OpenRemFile(4), 0);
  EXPECT_EQ(NoticeFile.FilePtr, Fp);
  EXPECT_EQ(std::ftell(NoticeFile.FilePtr), Pos);

  EXPECT_EQ(OpenRemFile(3), 0);
  EXPECT_EQ(NoticeFile.Status, 3);
  EXPECT_EQ(OpenRemFile(5), -2);
  EXPECT_EQ(NoticeFile.Status, 0);
  EXPECT_EQ(ReadRemRec(1), 1);  // and it opens again in mode 4
  EXPECT_STREQ(RemReadBuf.Event, "b");
}

TEST_F(DataFile, NothingWorksWithoutAFileEveryCallSaysSo) {
  std::strcpy(DatPath, "C:\\NOFOLDER\\TAVOK.DAT");
  EXPECT_EQ(OpenRemFile(4), -1);
  EXPECT_EQ(NoticeFile.Status, 0);
  EXPECT_EQ(NoticeFile.FilePtr, nullptr);
  EXPECT_EQ(ReadRemRec(0), -1);
  EXPECT_EQ(WriteRemRec(1, 0), -1);
  EXPECT_EQ(MarkRecForDelete(0), -1);
  EXPECT_EQ(UpDateNumRemRecs(), -1);
}

// ---------------------------------------------------------------- reading and writing

TEST_F(DataFile, ReadsOnlyWholeRecordsInsideTheFile) {
  PutRecs({MakeRec("01/01/93", "a"), MakeRec("02/02/93", "b")});
  EXPECT_EQ(ReadRemRec(1), 1);
  EXPECT_STREQ(RemReadBuf.Event, "b");
  EXPECT_EQ(ReadRemRec(2), -1);
  EXPECT_EQ(ReadRemRec(-1), -1);
}

TEST_F(DataFile, AppendGoesToTheEndWhateverTheNumberOverwriteHitsIt) {
  struct Case {
    int16_t Append;
    int32_t RecNum;
    int32_t Lands;  // record that holds the new bytes
    size_t Recs;    // records in the file afterwards
  } Cases[] = {{1, 0, 3, 4}, {1, 1, 3, 4}, {1, 99, 3, 4}, {0, 1, 1, 3}, {2, 1, 1, 3}};
  std::vector<RemRecordInfo> Start = {MakeRec("01/01/93", "a"), MakeRec("02/02/93", "b"),
                                      MakeRec("03/03/93", "c")};
  for (const Case& C : Cases) {
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    PutRecs(Start);
    RemWriteBuf = MakeRec("12/24/93", "new", "14", "N", "tail");
    ASSERT_EQ(WriteRemRec(C.Append, C.RecNum), 1);
    // On disk at once, without a flush or close by anyone.
    std::string Disk = Slurp("TAVOK.DAT");
    ASSERT_EQ(Disk.size(), C.Recs * 115) << C.Append << " " << C.RecNum;
    EXPECT_EQ(Disk.substr(static_cast<size_t>(C.Lands) * 115, 115), RecBytes({RemWriteBuf}));
    EXPECT_EQ(Disk.substr(0, 115), C.Lands == 0 ? RecBytes({RemWriteBuf}) : RecBytes({Start[0]}));
  }
}

TEST_F(DataFile, AppendAfterAFragmentStartsOnTheRecordBoundary) {
  PutRecs({MakeRec("01/01/93", "a"), MakeRec("02/02/93", "b")}, std::string(57, 'z'));
  RemWriteBuf = MakeRec("05/05/93", "after the fragment");
  ASSERT_EQ(WriteRemRec(1, 1), 1);
  std::string Disk = Slurp("TAVOK.DAT");
  ASSERT_EQ(Disk.size(), 345u);
  EXPECT_EQ(Disk.substr(230), RecBytes({RemWriteBuf}));
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumRecs, 3);
  ASSERT_EQ(ReadRemRec(2), 1);
  EXPECT_STREQ(RemReadBuf.Event, "after the fragment");
}

TEST_F(DataFile, MarkWritesTheMarkersOverTheWriteBuffer) {
  RemRecordInfo A = MakeRec("01/01/93", "a"), B = MakeRec("02/02/93", "b");
  PutRecs({A, B});
  // The check never fills RemWriteBuf: its deleted record is zero bytes and the markers.
  ASSERT_EQ(MarkRecForDelete(1), 1);
  EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes({A, MakeDeleted()}));

  // In the editor the buffer holds the note saved last; only the markers replace it, and
  // they stay in the buffer.
  RemRecordInfo Saved = MakeRec("07/04/93", "Independence picnic", "10", "Y", "old");
  RemWriteBuf = Saved;
  ASSERT_EQ(MarkRecForDelete(0), 1);
  EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes({MakeDeleted(&Saved), MakeDeleted()}));
  EXPECT_EQ(RecBytes({RemWriteBuf}), RecBytes({MakeDeleted(&Saved)}));

  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumActiveRecs, 0);
  ASSERT_EQ(MarkRecForDelete(0), 1);  // again: still deleted, counts the same
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumRecs, 2);
  EXPECT_EQ(NoticeFile.NumActiveRecs, 0);
}

// The marks of a pass, made in one go: each record that still holds the bytes the pass read
// gets the markers, every other record keeps its bytes, close neighbours or far apart, on
// either side of a window of the read (1,140 records), and behind the file's end.
TEST_F(DataFile, MarksOfAPassLandOnlyOnUnchangedRecords) {
  std::vector<RemRecordInfo> Recs;
  for (int I = 0; I < 3000; ++I) Recs.push_back(MakeRec("05/05/92", std::to_string(I).c_str()));
  PutRecs(Recs);
  const std::vector<int32_t> At = {0,    1,    2,    4,    40,   41,   120,
                                   1138, 1139, 1140, 1141, 2278, 2999, 3000};
  std::vector<RemMark> Marks;
  for (int32_t N : At) Marks.push_back({N, N < 3000 ? Recs[N] : Recs[0]});
  Marks[5].AsRead.Event[0] = '?';  // record 41 changed since the pass read it
  std::vector<RemRecordInfo> Want = Recs;
  for (size_t M = 0; M < Marks.size(); ++M)
    if (M != 5 && At[M] < 3000) Want[At[M]] = MakeDeleted();
  EXPECT_EQ(MarkRecsForDeleteIfSame(Marks.data(), static_cast<int32_t>(Marks.size())), 12);
  EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes(Want));
  // The store reads the file as it now is.
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumActiveRecs, 3000 - 12);
  EXPECT_EQ(ReadRemRec(3), 1);
  EXPECT_STREQ(RemReadBuf.Event, "3");
}

// ---------------------------------------------------------------- counting

TEST_F(DataFile, CountingLeavesTheLastRecordInTheReadBuffer) {
  RemRecordInfo Last = MakeRec("03/03/93", "c");
  PutRecs({MakeRec("01/01/93", "a"), MakeDeleted(), Last});
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumRecs, 3);
  EXPECT_EQ(NoticeFile.NumActiveRecs, 2);
  EXPECT_EQ(NoticeFile.Status, 4);
  EXPECT_EQ(RecBytes({RemReadBuf}), RecBytes({Last}));

  RemWriteBuf = MakeRec("04/04/93", "d");
  ASSERT_EQ(WriteRemRec(1, 1), 1);
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumRecs, 4);
  EXPECT_EQ(NoticeFile.NumActiveRecs, 3);
  EXPECT_STREQ(RemReadBuf.Event, "d");
}

// The format holds 32,767 records: a count stops there, whatever the file holds behind
// them, and says so once on standard error, however often it counts. A file past 2 GiB
// (its size reported as the largest DOS size) is no different. An append behind the last
// record the format holds is refused, writing nothing.
TEST_F(DataFile, CountsAtMost32767RecordsAndSaysSoOnce) {
  std::vector<RemRecordInfo> Recs(40000, MakeRec("06/01/93", "x"));
  for (size_t I = 0; I < Recs.size(); I += 7) Recs[I] = MakeDeleted();
  Recs[32766] = MakeRec("06/02/93", "the last one read");
  PutRecs(Recs);
  std::string Said;
  plat::HostMessageCapture(&Said);
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumRecs, 32767);
  EXPECT_EQ(NoticeFile.NumActiveRecs, 32767 - 4681);
  EXPECT_STREQ(RemReadBuf.Event, "the last one read");
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  RemWriteBuf = MakeRec("07/07/93", "one more");
  EXPECT_EQ(WriteRemRec(1, 1), RemFileFull);
  EXPECT_EQ(Said, std::string(program_invocation_short_name) +
                      ": C:\\TAVOK.DAT holds more than 32767 records, the most a data file "
                      "holds: only the first 32767 are read, and the rest of the file is not\n");
  EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes(Recs));

  // Exactly 32,767 records: all of them read, nothing said, and no room for another.
  Recs.resize(32767);
  PutRecs(Recs);
  ResetStoreGlobals();
  std::strcpy(DatPath, "C:\\TAVOK.DAT");
  plat::HostMessageCapture(&Said);
  Said.clear();
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumRecs, 32767);
  EXPECT_EQ(WriteRemRec(1, 1), RemFileFull);
  EXPECT_EQ(Said, "");
  Recs.pop_back();
  PutRecs(Recs);
  EXPECT_EQ(WriteRemRec(1, 1), 1);
  EXPECT_EQ(Slurp("TAVOK.DAT").size(), 32767u * 115);

  // Past 2 GiB, in a sparse file.
  ResetStoreGlobals();
  std::strcpy(DatPath, "C:\\TAVOK.DAT");
  PutRecs({MakeRec("01/01/93", "first")});
  std::filesystem::resize_file(Host("TAVOK.DAT"), 3ull << 30);
  plat::HostMessageCapture(&Said);
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumRecs, 32767);
  EXPECT_EQ(NoticeFile.NumActiveRecs, 32767);
  plat::HostMessageCapture(nullptr);
  EXPECT_NE(Said.find("holds more than 32767 records"), std::string::npos);
}

// The count is kept between counts and follows the store's own writes; a change that another
// program made (a file renamed in, one written in place at the same size, one grown) is
// counted afresh.
TEST_F(DataFile, KeptCountFollowsOwnWritesAndNoticesOthers) {
  PutRecs({MakeRec("01/01/93", "a"), MakeDeleted(), MakeRec("03/03/93", "c")});
  auto Count = [] {
    EXPECT_EQ(UpDateNumRemRecs(), 0);
    return std::make_pair(NoticeFile.NumRecs, NoticeFile.NumActiveRecs);
  };
  using Counts = std::pair<int32_t, int32_t>;
  EXPECT_EQ(Count(), Counts(3, 2));
  RemWriteBuf = MakeRec("04/04/93", "d");
  ASSERT_EQ(WriteRemRec(1, 1), 1);
  EXPECT_EQ(Count(), Counts(4, 3));
  EXPECT_STREQ(RemReadBuf.Event, "d");  // the last record, as a pass leaves it
  ASSERT_EQ(MarkRecForDelete(0), 1);
  EXPECT_EQ(Count(), Counts(4, 2));
  RemWriteBuf = MakeRec("02/02/93", "b");
  ASSERT_EQ(WriteRemRec(0, 1), 1);  // a deleted record written over with a live note
  EXPECT_EQ(Count(), Counts(4, 3));
  ASSERT_EQ(WriteRemRec(0, 1), 1);
  EXPECT_EQ(Count(), Counts(4, 3));

  const std::vector<RemRecordInfo> Four = {MakeDeleted(), MakeDeleted(), MakeDeleted(),
                                           MakeRec("05/05/93", "e")};
  Put("NEW.DAT", RecBytes(Four));
  std::filesystem::rename(Host("NEW.DAT"), Host("TAVOK.DAT"));
  EXPECT_EQ(Count(), Counts(4, 1));
  // In place, at the same size; its time of change set apart from the one counted.
  const auto Then = std::filesystem::last_write_time(Host("TAVOK.DAT"));
  {
    std::fstream F(Host("TAVOK.DAT"), std::ios::in | std::ios::out | std::ios::binary);
    const std::string Live = RecBytes({MakeRec("06/06/93", "f")});
    F.write(Live.data(), static_cast<std::streamsize>(Live.size()));
  }
  std::filesystem::last_write_time(Host("TAVOK.DAT"), Then - std::chrono::seconds(5));
  EXPECT_EQ(Count(), Counts(4, 2));
  std::ofstream(Host("TAVOK.DAT"), std::ios::binary | std::ios::app) << RecBytes(Four);
  EXPECT_EQ(Count(), Counts(8, 3));
}

// ---------------------------------------------------------------- a save survives a kill

TEST_F(DataFile, ASavedNoteIsInTheFileWhenTheProgramIsKilledRightAfter) {
  PutRecs({MakeRec("01/01/93", "a"), MakeRec("02/02/93", "b")});
  pid_t Pid = fork();
  ASSERT_GE(Pid, 0);
  if (Pid == 0) {
    RemWriteBuf = MakeRec("09/09/93", "saved, then killed");
    WriteRemRec(1, 1);
    RemWriteBuf = MakeRec("01/01/93", "changed in place");
    WriteRemRec(0, 0);
    MarkRecForDelete(1);
    _exit(0);  // no stream is flushed or closed on the way out
  }
  int St = 0;
  ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
  ASSERT_TRUE(WIFEXITED(St));
  std::string Disk = Slurp("TAVOK.DAT");
  ASSERT_EQ(Disk.size(), 3u * 115);
  EXPECT_EQ(Disk.substr(0, 115), RecBytes({MakeRec("01/01/93", "changed in place")}));
  EXPECT_EQ(Disk.substr(115, 9), std::string(DelStr, 9));
  EXPECT_EQ(Disk.substr(230, 115), RecBytes({MakeRec("09/09/93", "saved, then killed")}));
}

// A write in place or a mark of a record the file does not hold is refused: going on past
// the end would leave blank records that read as notes (the file removed while the editor
// ran is made afresh, empty, by the next operation).
TEST_F(DataFile, InPlaceWritesPastTheEndAreRefused) {
  PutRecs({MakeRec("01/01/93", "a")});
  const std::string Before = Slurp("TAVOK.DAT");
  RemWriteBuf = MakeRec("05/05/93", "nowhere");
  EXPECT_EQ(WriteRemRec(0, 1), -1);
  EXPECT_EQ(MarkRecForDelete(3), -1);
  EXPECT_EQ(Slurp("TAVOK.DAT"), Before);

  ResetStoreGlobals();
  ::unlink((Dir + "/TAVOK.DAT").c_str());
  std::strcpy(DatPath, "C:\\TAVOK.DAT");
  EXPECT_EQ(MarkRecForDelete(0), -1);
  EXPECT_EQ(WriteRemRec(0, 0), -1);
  EXPECT_EQ(Slurp("TAVOK.DAT"), "");
}

namespace {

bool FailFirstOpOnly(int32_t OpNo) { return OpNo == 1; }

// A data file that cannot be opened for writing (the first open, for reading and writing,
// is made to fail) is still read; a write to it fails and changes nothing.
TEST_F(DataFile, AFileThatCannotBeWrittenIsStillRead) {
  PutRecs({MakeRec("01/01/93", "a"), MakeRec("02/02/93", "b")});
  const std::string Before = Slurp("TAVOK.DAT");
  SetDfFaultHook(FailFirstOpOnly);
  ASSERT_EQ(ReadRemRec(1), 1);
  EXPECT_STREQ(RemReadBuf.Event, "b");
  RemWriteBuf = MakeRec("03/03/93", "c");
  EXPECT_EQ(WriteRemRec(0, 0), -1);
  EXPECT_EQ(Slurp("TAVOK.DAT"), Before);
}

}  // namespace
