// Failures and kills at every step of compaction and sorting, and a full disk during a
// save: no note may be lost or doubled, and a failure is told.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "datafile_fixture.h"
#include "dates/DateStr.h"
#include "platform/Platform.h"
#include "platform/dos/HostMessage.h"

namespace {

int32_t FailAt = 0;  // the operation that fails (or ends the process), 0 for none
bool Hit = false;

bool FailNth(int32_t OpNo) {
  if (OpNo != FailAt) return false;
  Hit = true;
  return true;
}

bool DieAtNth(int32_t OpNo) {
  if (OpNo == FailAt) _exit(77);  // as a kill: nothing flushed, nothing closed
  return false;
}

bool TermAtNth(int32_t OpNo) {
  if (OpNo == FailAt) raise(SIGTERM);  // as a shutdown's kill, with the program's handler
  return false;
}
bool FailAll(int32_t) { return true; }

// What a folder that cannot be synced makes the platform say of the data file.
const char UnsyncedLine[] =
    ") is in place, but may not survive a power cut (the folder could not be synced: "
    "Input/output error)";

class DataFileQuit : public DataFile {
 protected:
  // Before, after compaction, after the sort that follows.
  std::string Orig, Compacted, Sorted;

  void SetUp() override {
    DataFile::SetUp();
    RemRecordInfo A = MakeRec("09/01/93", "school starts", "7", "Y", "old text");
    RemRecordInfo B = MakeRec("01/15/94", "dentist", "3", "N");
    RemRecordInfo C = MakeRec("02/29/96", "leap day");
    RemRecordInfo D = MakeRec("03/01/93", "spring");
    Orig = RecBytes({A, MakeDeleted(&B), B, MakeDeleted(), C, D}) + "frag";
    Compacted = RecBytes({A, B, C, D});
    Sorted = RecBytes({B, C, D, A});
  }
  // A file large enough that the quit copies its long runs of notes from file to file:
  // 3,000 notes in order, one deleted and one added out of order.
  void UseLargeFile() {
    std::vector<RemRecordInfo> Recs, Live;
    for (int I = 0; I < 3000; ++I) {
      char Date[9], Event[20];
      std::snprintf(Date, sizeof Date, "%02d/%02d/93", I * 12 / 3000 + 1, I % 28 + 1);
      std::snprintf(Event, sizeof Event, "note %d", I);
      Recs.push_back(MakeRec(Date, Event));
    }
    std::sort(Recs.begin(), Recs.end(), [](const RemRecordInfo& X, const RemRecordInfo& Y) {
      return std::strcmp(X.Date, Y.Date) < 0;
    });
    Recs[1500] = MakeDeleted(&Recs[1500]);
    Recs.push_back(MakeRec("02/14/94", "added"));
    Orig = RecBytes(Recs);
    for (const RemRecordInfo& R : Recs)
      if (!RecIsDeleted(R)) Live.push_back(R);
    Compacted = RecBytes(Live);
    std::vector<int32_t> Keys, Order(Live.size());
    for (const RemRecordInfo& R : Live) Keys.push_back(ConvDayMoToLong(R.Date));
    const std::vector<uint8_t> NoneDeleted(Live.size(), 0);
    PlanRemSort(Keys.data(), NoneDeleted.data(), static_cast<int32_t>(Live.size()), Order.data());
    Sorted.clear();
    for (int32_t O : Order) Sorted += RecBytes({Live[static_cast<size_t>(O)]});
  }
  void Start() {
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    Put("TAVOK.DAT", Orig);
    Put("TAVOK.BAK", "an older backup");
  }
};

}  // namespace

// The two forms of the quit: after deletions only, and after an addition.
struct QuitForm {
  const char* What;
  int16_t (*Run)();
};
const QuitForm QuitForms[] = {{"compaction", CleanUpRemFile},
                              {"compaction and sort", CleanUpSortRemFile}};

TEST_F(DataFileQuit, QuitFailingAtAnyStepLeavesTheDataFileWhole) {
  for (int Form = 0; Form < 4; ++Form) {
    const QuitForm& Q = QuitForms[Form % 2];
    if (Form == 2) UseLargeFile();
    SCOPED_TRACE(std::string(Q.What) + (Form >= 2 ? ", large file" : ""));
    const std::string& Done = Q.Run == CleanUpRemFile ? Compacted : Sorted;
    bool SawFailure = false, SawUnsynced = false;
    for (FailAt = 1;; ++FailAt) {
      Start();
      Hit = false;
      std::string Said;
      plat::HostMessageCapture(&Said);
      SetDfFaultHook(FailNth);
      int16_t Res = Q.Run();
      SetDfFaultHook(nullptr);
      plat::HostMessageCapture(nullptr);
      std::string Bak = Slurp("TAVOK.BAK");
      // The folder's sync comes after the renames: the new file is then in place, said to
      // be at the mercy of a power cut, and the pass fails.
      const bool Unsynced = Said.find(UnsyncedLine) != std::string::npos;
      if (Unsynced) {
        SawUnsynced = true;
        EXPECT_NE(Said.find(": C:\\TAVOK.DAT (" + Dir + "/TAVOK.DAT) is"), std::string::npos)
            << Said;
        EXPECT_EQ(Res, -1) << "step " << FailAt;
        EXPECT_EQ(Slurp("TAVOK.DAT"), Done) << "step " << FailAt;
        EXPECT_EQ(Bak, Orig) << "step " << FailAt;
      } else if (Res == -1) {
        SawFailure = true;
        EXPECT_EQ(Slurp("TAVOK.DAT"), Orig) << "step " << FailAt;
        EXPECT_TRUE(Bak == Orig || Bak == "an older backup") << "step " << FailAt;
      } else {
        // A step may fail and the pass still succeed: a link refused gives a copy.
        EXPECT_EQ(Res, 1) << "step " << FailAt;
        EXPECT_EQ(Slurp("TAVOK.DAT"), Done) << "step " << FailAt;
        EXPECT_EQ(Bak, Orig) << "step " << FailAt;
      }
      EXPECT_FALSE(SameFile("TAVOK.DAT", "TAVOK.BAK")) << "step " << FailAt;
      EXPECT_TRUE(TempsLeft().empty()) << "step " << FailAt;
      if (!Hit) break;
    }
    EXPECT_TRUE(SawFailure);
    EXPECT_TRUE(SawUnsynced);
    // The read, the new file's creation, write and commit, the link, the renames, the
    // folder's sync, and the store's reopening at the end.
    EXPECT_GT(FailAt, 8);
  }
}

TEST_F(DataFileQuit, SortFailingAtAnyStepLeavesTheDataFileWhole) {
  bool SawFailure = false;
  for (FailAt = 1;; ++FailAt) {
    Start();
    Put("TAVOK.DAT", Compacted);
    ASSERT_EQ(UpDateNumRemRecs(), 0);
    Hit = false;
    std::string Said;
    plat::HostMessageCapture(&Said);
    SetDfFaultHook(FailNth);
    int16_t Res = SortRemFile();
    SetDfFaultHook(nullptr);
    plat::HostMessageCapture(nullptr);
    ASSERT_TRUE(Res == 0 || Res == -1);
    SawFailure = SawFailure || Res == -1;
    const bool Unsynced = Said.find(UnsyncedLine) != std::string::npos;
    EXPECT_TRUE(!Unsynced || Res == -1) << "step " << FailAt;
    EXPECT_EQ(Slurp("TAVOK.DAT"), Res == 0 || Unsynced ? Sorted : Compacted) << "step " << FailAt;
    EXPECT_EQ(Slurp("TAVOK.BAK"), "an older backup") << "step " << FailAt;
    EXPECT_TRUE(TempsLeft().empty()) << "step " << FailAt;
    if (!Hit) break;
  }
  EXPECT_TRUE(SawFailure);
}

TEST_F(DataFileQuit, KilledAtAnyStepOfTheQuitTheNotesAreThereOnce) {
  struct Form {
    const char* What;
    void (*Run)();
  } Forms[] = {
      {"the two passes",
       [] {
         CleanUpRemFile();
         SortRemFile();
       }},
      {"the one pass", [] { CleanUpSortRemFile(); }},
  };
  for (const Form& F : Forms) {
    SCOPED_TRACE(F.What);
    int32_t Steps = 0;
    for (FailAt = 1;; ++FailAt) {
      Start();
      pid_t Pid = fork();
      ASSERT_GE(Pid, 0);
      if (Pid == 0) {
        SetDfFaultHook(DieAtNth);
        F.Run();
        _exit(0);
      }
      int St = 0;
      ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
      ASSERT_TRUE(WIFEXITED(St));
      ASSERT_TRUE(Exists("TAVOK.DAT")) << "killed at " << FailAt;
      std::string Dat = Slurp("TAVOK.DAT");
      EXPECT_TRUE(Dat == Orig || Dat == Compacted || Dat == Sorted) << "killed at " << FailAt;
      std::string Bak = Slurp("TAVOK.BAK");
      EXPECT_TRUE(Bak == Orig || Bak == "an older backup") << "killed at " << FailAt;
      EXPECT_FALSE(SameFile("TAVOK.DAT", "TAVOK.BAK")) << "killed at " << FailAt;
      // What a kill leaves under temporary names is never taken for the notes, and goes.
      for (const std::string& T : TempsLeft()) std::remove(Host(T.c_str()).c_str());
      if (WEXITSTATUS(St) == 0) break;
      ASSERT_EQ(WEXITSTATUS(St), 77);
      ++Steps;
    }
    EXPECT_GT(Steps, 6);
    EXPECT_EQ(Slurp("TAVOK.DAT"), Sorted);  // the run that was not killed
    EXPECT_EQ(Slurp("TAVOK.BAK"), Orig);
  }
}

// A SIGTERM (a shutdown, a kill by hand) in the middle of the quit takes the program's
// temporary files with it: each may be as large as the notes themselves.
TEST_F(DataFileQuit, TerminatedAtAnyStepOfTheQuitLeavesNoTemporaryFile) {
  for (const QuitForm& Q : QuitForms) {
    SCOPED_TRACE(Q.What);
    for (FailAt = 1;; ++FailAt) {
      Start();
      pid_t Pid = fork();
      ASSERT_GE(Pid, 0);
      if (Pid == 0) {
        plat::PlatInit();
        SetDfFaultHook(TermAtNth);
        Q.Run();
        _exit(0);
      }
      int St = 0;
      ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
      const std::string Dat = Slurp("TAVOK.DAT");
      EXPECT_TRUE(Dat == Orig || Dat == Compacted || Dat == Sorted) << "killed at " << FailAt;
      EXPECT_TRUE(TempsLeft().empty()) << "killed at " << FailAt;
      for (const std::string& T : TempsLeft()) std::remove(Host(T.c_str()).c_str());
      if (WIFEXITED(St)) break;
      ASSERT_TRUE(WIFSIGNALED(St) && WTERMSIG(St) == SIGTERM);
    }
    EXPECT_GT(FailAt, 6);
  }
}

TEST_F(DataFileQuit, AFullDiskDuringASaveLeavesTheEarlierNotes) {
  RemRecordInfo A = MakeRec("01/01/93", "a"), B = MakeRec("02/02/93", "b"),
                C = MakeRec("03/03/93", "c");
  PutRecs({A, B, C});
  ASSERT_EQ(UpDateNumRemRecs(), 0);

  SetDfFaultHook(FailAll);  // the stream is open: the first thing to fail is the write
  RemWriteBuf = MakeRec("04/04/93", "does not fit");
  EXPECT_EQ(WriteRemRec(1, 1), -1);
  FailAt = 2;  // the reopening goes through, the write does not
  SetDfFaultHook(FailNth);
  EXPECT_EQ(WriteRemRec(0, 1), -1);
  SetDfFaultHook(FailNth);
  EXPECT_EQ(MarkRecForDelete(2), -1);
  SetDfFaultHook(nullptr);

  // Half blocks landed where the writes went; nothing else changed.
  std::string Disk = Slurp("TAVOK.DAT");
  ASSERT_EQ(Disk.size(), 3u * 115 + 57);
  EXPECT_EQ(Disk.substr(0, 115), RecBytes({A}));
  EXPECT_EQ(Disk.substr(115 + 57, 58), RecBytes({B}).substr(57));
  EXPECT_EQ(Disk.substr(230 + 57, 58), RecBytes({C}).substr(57));

  // Space again: the next note goes on the record boundary over the fragment.
  RemWriteBuf = MakeRec("05/05/93", "fits now");
  ASSERT_EQ(WriteRemRec(1, 1), 1);
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  EXPECT_EQ(NoticeFile.NumRecs, 4);
  ASSERT_EQ(ReadRemRec(3), 1);
  EXPECT_STREQ(RemReadBuf.Event, "fits now");
  ASSERT_EQ(ReadRemRec(0), 1);
  EXPECT_STREQ(RemReadBuf.Event, "a");
}
