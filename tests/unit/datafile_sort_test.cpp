// Sorting by month and day: the order of the exchange sort, which the file has always been
// given, compared with that sort itself done record by record in a file.
#include <random>

#include "datafile_fixture.h"
#include "dates/DateStr.h"

namespace {

// The exchange sort as it has always run on the file: a seek and a read per comparison,
// two writes per exchange.
void ExchangeSortInFile(const std::string& HostPath) {
  FILE* F = std::fopen(HostPath.c_str(), "r+b");
  ASSERT_NE(F, nullptr);
  std::fseek(F, 0, SEEK_END);
  const long N = std::ftell(F) / 115;
  RemRecordInfo Rd, Wr;
  for (long Cnt = 0; Cnt + 1 < N; ++Cnt) {
    std::fseek(F, Cnt * 115, SEEK_SET);
    ASSERT_EQ(std::fread(&Rd, 115, 1, F), 1u);
    int32_t CkDateVal = ConvDayMoToLong(Rd.Date);
    Wr = Rd;
    for (long Cnt2 = Cnt + 1; Cnt2 < N; ++Cnt2) {
      std::fseek(F, Cnt2 * 115, SEEK_SET);
      ASSERT_EQ(std::fread(&Rd, 115, 1, F), 1u);
      if (RecIsDeleted(Rd)) continue;
      int32_t TestDateVal = ConvDayMoToLong(Rd.Date);
      if (TestDateVal < CkDateVal) {
        std::fseek(F, Cnt * 115, SEEK_SET);
        std::fwrite(&Rd, 115, 1, F);
        std::fseek(F, Cnt2 * 115, SEEK_SET);
        std::fwrite(&Wr, 115, 1, F);
        Wr = Rd;
        CkDateVal = ConvDayMoToLong(Wr.Date);
      }
    }
  }
  std::fclose(F);
}

// The same on keys alone, for many quick comparisons of the order.
std::vector<int32_t> ExchangeSortOnKeys(const std::vector<int32_t>& Keys,
                                        const std::vector<uint8_t>& Deleted) {
  std::vector<int32_t> At(Keys.size());
  for (size_t I = 0; I < At.size(); ++I) At[I] = static_cast<int32_t>(I);
  for (size_t A = 0; A + 1 < At.size(); ++A) {
    int32_t Ck = Keys[At[A]];
    for (size_t B = A + 1; B < At.size(); ++B)
      if (!Deleted[At[B]] && Keys[At[B]] < Ck) {
        std::swap(At[A], At[B]);
        Ck = Keys[At[A]];
      }
  }
  return At;
}

std::vector<std::string> DatesOf(const std::string& File) {
  std::vector<std::string> Out;
  for (size_t P = 0; P + 115 <= File.size(); P += 115) Out.emplace_back(File.data() + P + 11);
  return Out;
}

// Random notes where equal keys are common: a few days around the end of February, any
// year, each note told apart by its event text; deleted ones as the editor leaves them.
std::vector<RemRecordInfo> RandomNotes(std::mt19937& Rng, int N, int DeletedPct, bool OddDeleted) {
  static const char* Days[] = {"02/27", "02/28", "02/29", "03/01", "03/02",
                               "01/15", "12/31", "13/05", "00/00"};
  std::vector<RemRecordInfo> Recs;
  for (int I = 0; I < N; ++I) {
    char Date[9], Event[40];
    std::snprintf(Date, sizeof Date, "%s/%02d", Days[Rng() % 9], static_cast<int>(Rng() % 100));
    std::snprintf(Event, sizeof Event, "note %d", I);
    RemRecordInfo R = MakeRec(Date, Event);
    if (static_cast<int>(Rng() % 100) < DeletedPct) {
      R = MakeDeleted(&R);
      // A record deleted by other means may keep a real date: then it can move.
      if (OddDeleted && Rng() % 4 == 0) std::memcpy(R.Date, Date, 9);
    }
    Recs.push_back(R);
  }
  return Recs;
}

int32_t KeyOf(const RemRecordInfo& R) { return ConvDayMoToLong(R.Date); }

}  // namespace

TEST_F(DataFile, SortOrderExamples) {
  struct Case {
    std::vector<const char*> In, Out;
  } Cases[] = {
      {{"12/25/93", "01/01/95", "07/04/94"}, {"01/01/95", "07/04/94", "12/25/93"}},
      // Equal keys are never exchanged with each other, but the first March note is
      // carried behind the second when it is exchanged with the January one.
      {{"03/15/93", "03/15/95", "01/01/94"}, {"01/01/94", "03/15/95", "03/15/93"}},
      {{"03/01/93", "02/29/96"}, {"03/01/93", "02/29/96"}},
      {{"02/29/96", "03/01/93"}, {"02/29/96", "03/01/93"}},
      {{"05/01/93", "////////", "01/01/94"}, {"01/01/94", "////////", "05/01/93"}},
  };
  for (const Case& C : Cases) {
    std::vector<RemRecordInfo> Recs;
    for (const char* D : C.In)
      Recs.push_back(std::strcmp(D, DelStr) == 0 ? MakeDeleted() : MakeRec(D, D));
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    PutRecs(Recs);
    ASSERT_EQ(UpDateNumRemRecs(), 0);
    EXPECT_EQ(SortRemFile(), 0);
    EXPECT_EQ(NoticeFile.Status, 0);
    std::vector<std::string> Want(C.Out.begin(), C.Out.end());
    EXPECT_EQ(DatesOf(Slurp("TAVOK.DAT")), Want) << C.In[0];
  }
}

// The operations that the fault seam sees: none at all for a file the sort leaves alone.
static int32_t OpsSeen;
static bool CountOps(int32_t) {
  ++OpsSeen;
  return false;
}

TEST_F(DataFile, SortLeavesSmallAndSortedFilesUnopened) {
  std::vector<std::vector<RemRecordInfo>> Files = {
      {}, {MakeRec("12/01/93", "one")}, {MakeRec("01/01/93", "a"), MakeRec("02/01/93", "b")}};
  for (const auto& Recs : Files) {
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    PutRecs(Recs);
    ASSERT_EQ(UpDateNumRemRecs(), 0);
    OpsSeen = 0;
    SetDfFaultHook(CountOps);
    EXPECT_EQ(SortRemFile(), 0);
    // Fewer than two records: not even opened; sorted already: read, never rewritten.
    EXPECT_EQ(OpsSeen, Recs.size() < 2 ? 0 : 1) << Recs.size();
    EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes(Recs));
  }
  std::remove(Host("TAVOK.DAT").c_str());
  EXPECT_EQ(SortRemFile(), 0);  // no data file: nothing to do
  EXPECT_FALSE(Exists("TAVOK.DAT"));
}

TEST_F(DataFile, SortKeepsTheBytesBehindTheCountedRecords) {
  // The store's count is what the sort goes by; what stands behind it stays as it was.
  std::vector<RemRecordInfo> Recs = {MakeRec("09/01/93", "b"), MakeRec("01/01/93", "a")};
  PutRecs(Recs, "frag");
  chmod(Host("TAVOK.DAT").c_str(), 0640);
  ASSERT_EQ(UpDateNumRemRecs(), 0);
  ASSERT_EQ(SortRemFile(), 0);
  EXPECT_EQ(Slurp("TAVOK.DAT"), RecBytes({Recs[1], Recs[0]}) + "frag");
  EXPECT_EQ(Mode("TAVOK.DAT"), 0640u);  // the sorted file keeps the data file's mode
  EXPECT_TRUE(TempsLeft().empty());
}

TEST(DataFileSortPlan, MatchesTheExchangeSortOnRandomKeys) {
  std::mt19937 Rng(1234);
  for (int Round = 0; Round < 3015; ++Round) {
    int N = 2 + static_cast<int>(Rng() % (Round < 2500 ? 40 : 600));
    int Spread = 1 + static_cast<int>(Rng() % 12);  // few distinct keys: many ties
    if (Round >= 3000) {
      // Files of thousands of notes: the days of a year, as after an import, and runs of one
      // key thousands long among others.
      N = 3000 + static_cast<int>(Rng() % 3000);
      Spread = Round % 2 == 0 ? 365 : 3;
    }
    if (Round >= 3008 && Round < 3012) {
      // Thousands of keys, few notes of each.
      N = 6000;
      Spread = Round < 3010 ? 400000 : 4095;
    }
    std::vector<int32_t> Keys(N);
    std::vector<uint8_t> Del(N);
    for (int I = 0; I < N; ++I) {
      Keys[I] = static_cast<int32_t>(Rng() % Spread);
      if (Round % 3 == 2) Keys[I] *= 5000;  // keys far wider apart than dates ever are
      Del[I] = Rng() % 5 == 0;
      if (Del[I]) Keys[I] = Round % 7 == 0 ? static_cast<int32_t>(Rng() % Spread) : -1000;
    }
    if (Round >= 3012) {
      // One key 255, 256 or 257 times among others: the runs on either side of the largest
      // that goes into its ring at once.
      N = 300 + 255 + (Round - 3012);
      Keys.assign(N, 0);
      Del.assign(N, 0);
      for (int I = 0; I < N; ++I) Keys[I] = static_cast<int32_t>(Rng() % 40);
      for (int Put = 0; Put < 255 + (Round - 3012);) {
        const size_t At = Rng() % N;
        if (Keys[At] != 20) {
          Keys[At] = 20;
          ++Put;
        }
      }
    }
    switch (Round % 5) {
      case 1:
        std::sort(Keys.begin(), Keys.end());
        break;
      case 2:
        std::sort(Keys.rbegin(), Keys.rend());
        break;
      case 3:  // in order, none deleted, and one key added at the end
        std::sort(Keys.begin(), Keys.end() - 1);
        std::fill(Del.begin(), Del.end(), 0);
        break;
      default:
        break;
    }
    std::vector<int32_t> Got(N);
    PlanRemSort(Keys.data(), Del.data(), N, Got.data());
    ASSERT_EQ(Got, ExchangeSortOnKeys(Keys, Del)) << "round " << Round;
  }
}

TEST_F(DataFile, SortGivesTheFileTheExchangeSortGives) {
  std::mt19937 Rng(99);
  for (int Round = 0; Round < 60; ++Round) {
    std::vector<RemRecordInfo> Recs = RandomNotes(Rng, 2 + static_cast<int>(Rng() % 150),
                                                  Round % 3 == 0 ? 0 : 15, Round % 10 == 9);
    auto ByKey = [](const RemRecordInfo& X, const RemRecordInfo& Y) { return KeyOf(X) < KeyOf(Y); };
    if (Round % 5 == 1) std::stable_sort(Recs.begin(), Recs.end(), ByKey);
    if (Round % 5 == 2) std::stable_sort(Recs.rbegin(), Recs.rend(), ByKey);
    if (Round % 5 == 3) {  // sorted, then one note added at the end
      std::stable_sort(Recs.begin(), Recs.end(), ByKey);
      Recs.push_back(MakeRec("02/29/93", "added"));
    }
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    PutRecs(Recs);
    Put("ORACLE.DAT", RecBytes(Recs));
    ExchangeSortInFile(Host("ORACLE.DAT"));
    ASSERT_EQ(UpDateNumRemRecs(), 0);
    ASSERT_EQ(SortRemFile(), 0);
    ASSERT_EQ(Slurp("TAVOK.DAT"), Slurp("ORACLE.DAT")) << "round " << Round;
  }
}

// The quit after an addition to a file in no order: the deleted notes dropped, the rest in
// the exchange sort's order, whatever stands behind the last whole record left out.
TEST_F(DataFile, QuitOnAFileInNoOrderGivesTheExchangeSortsOrder) {
  struct Case {
    int Notes, DeletedPct;
    const char* Frag;
  } Cases[] = {{3000, 0, ""}, {3000, 20, "frag"}, {200, 0, "xy"}, {2500, 0, "z"}, {40, 50, ""}};
  std::mt19937 Rng(21);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Notes);
    std::vector<RemRecordInfo> Recs = RandomNotes(Rng, C.Notes, C.DeletedPct, false);
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    PutRecs(Recs, C.Frag);
    ASSERT_EQ(CleanUpSortRemFile(), 1);
    std::vector<RemRecordInfo> Live;
    for (const RemRecordInfo& R : Recs)
      if (!RecIsDeleted(R)) Live.push_back(R);
    std::vector<int32_t> Keys;
    for (const RemRecordInfo& R : Live) Keys.push_back(KeyOf(R));
    std::string Want;
    for (int32_t At : ExchangeSortOnKeys(Keys, std::vector<uint8_t>(Live.size(), 0)))
      Want += RecBytes({Live[static_cast<size_t>(At)]});
    EXPECT_EQ(Slurp("TAVOK.DAT"), Want);
    EXPECT_EQ(Slurp("TAVOK.BAK"), RecBytes(Recs) + C.Frag);
    EXPECT_TRUE(TempsLeft().empty());
  }
}

// The live notes put in order among the places they hold, as the quits before left them,
// and then one note added behind them: the quit's usual case.
void OrderTheLiveAndAddOne(std::mt19937& Rng, std::vector<RemRecordInfo>& Recs, bool AddDeleted) {
  std::vector<size_t> Places;
  std::vector<RemRecordInfo> Live;
  for (size_t I = 0; I < Recs.size(); ++I)
    if (!RecIsDeleted(Recs[I])) {
      Places.push_back(I);
      Live.push_back(Recs[I]);
    }
  std::stable_sort(Live.begin(), Live.end(), [](const RemRecordInfo& X, const RemRecordInfo& Y) {
    return KeyOf(X) < KeyOf(Y);
  });
  for (size_t J = 0; J < Live.size(); ++J) Recs[Places[J]] = Live[J];
  // Any of the dates met, an earlier one than all, or a later one.
  char Date[9];
  std::snprintf(Date, sizeof Date, "%s/93", Rng() % 2 ? "02/28" : Rng() % 2 ? "01/01" : "12/31");
  RemRecordInfo Added = MakeRec(Date, "added");
  Recs.push_back(AddDeleted ? MakeDeleted(&Added) : Added);
}

// The quit after an addition does both in one pass: the same file as the two passes.
TEST_F(DataFile, OnePassGivesWhatCompactionThenSortGive) {
  std::mt19937 Rng(5);
  for (int Round = 0; Round < 100; ++Round) {
    // Rounds 40 on: one note added behind notes in order, now and then with deletions, a
    // record deleted by other means, the added note deleted again, or no other live note.
    // The last rounds read the former file in several blocks.
    const bool OneAdded = Round >= 40;
    const int DeletedPct = Round % 4 == 0 ? 0 : Round % 10 == 7 ? 100 : 20;
    const int N = static_cast<int>(Round >= 95 ? 17000 + Rng() % 3000 : Rng() % 120);
    std::vector<RemRecordInfo> Recs = RandomNotes(Rng, N, DeletedPct, Round % 5 == 4);
    if (OneAdded) OrderTheLiveAndAddOne(Rng, Recs, Round % 13 == 0);
    std::string Frag = Round % 3 == 0 ? "frag" : "";
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    PutRecs(Recs, Frag);
    ASSERT_GE(CleanUpRemFile(), 0);
    ASSERT_EQ(SortRemFile(), 0);
    const std::string TwoPasses = Slurp("TAVOK.DAT");
    const RemRecordInfo Read = RemReadBuf, Written = RemWriteBuf;

    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    PutRecs(Recs, Frag);
    ASSERT_EQ(CleanUpSortRemFile(), Recs.empty() ? 0 : 1);
    ASSERT_EQ(Slurp("TAVOK.DAT"), TwoPasses) << "round " << Round;
    EXPECT_EQ(Slurp("TAVOK.BAK"), RecBytes(Recs) + Frag) << "round " << Round;
    EXPECT_EQ(NoticeFile.NumRecs, static_cast<int32_t>(TwoPasses.size() / 115));
    if (TwoPasses.size() >= 2 * 115) {
      EXPECT_EQ(RecBytes({RemReadBuf}), RecBytes({Read})) << "round " << Round;
      EXPECT_EQ(RecBytes({RemWriteBuf}), RecBytes({Written})) << "round " << Round;
    }
  }
}

// A file in no order at all (never sorted, every date different): the new file is made
// from single records all over the former one, and still holds exactly the plan's order.
TEST_F(DataFile, AFileInNoOrderSortsToThePlansOrder) {
  std::mt19937 Rng(11);
  std::vector<RemRecordInfo> Recs;
  for (int I = 0; I < 6000; ++I) {
    char Date[9], Event[40];
    std::snprintf(Date, sizeof Date, "%02d/%02d/%02d", static_cast<int>(Rng() % 12 + 1),
                  static_cast<int>(Rng() % 28 + 1), static_cast<int>(Rng() % 100));
    std::snprintf(Event, sizeof Event, "note %d", I);
    Recs.push_back(Rng() % 10 == 0 ? MakeDeleted() : MakeRec(Date, Event));
  }
  for (int Pass = 0; Pass < 2; ++Pass) {
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    PutRecs(Recs, "frag");
    std::vector<RemRecordInfo> In = Recs;
    if (Pass == 0) {
      ASSERT_EQ(UpDateNumRemRecs(), 0);
      ASSERT_EQ(SortRemFile(), 0);
    } else {
      ASSERT_EQ(CleanUpSortRemFile(), 1);
      std::erase_if(In, [](const RemRecordInfo& R) { return RecIsDeleted(R); });
    }
    std::vector<int32_t> Keys, Order(In.size());
    std::vector<uint8_t> Del;
    for (const RemRecordInfo& R : In) {
      Keys.push_back(KeyOf(R));
      Del.push_back(RecIsDeleted(R) ? 1 : 0);
    }
    PlanRemSort(Keys.data(), Del.data(), static_cast<int32_t>(In.size()), Order.data());
    std::string Want;
    for (int32_t O : Order) Want += RecBytes({In[static_cast<size_t>(O)]});
    if (Pass == 0) Want += "frag";  // the sort keeps what stands behind the records
    EXPECT_EQ(Slurp("TAVOK.DAT"), Want) << (Pass == 0 ? "sort" : "one pass");
    EXPECT_TRUE(TempsLeft().empty());
  }
}

TEST_F(DataFile, CompactsAndSorts32767Records) {
  std::mt19937 Rng(7);
  std::vector<RemRecordInfo> Recs = RandomNotes(Rng, 32767, 10, false);
  std::stable_sort(Recs.rbegin(), Recs.rend(), [](const RemRecordInfo& X, const RemRecordInfo& Y) {
    return KeyOf(X) < KeyOf(Y);
  });
  size_t Live = 0;
  for (const RemRecordInfo& R : Recs) Live += RecIsDeleted(R) ? 0 : 1;
  PutRecs(Recs);
  ASSERT_EQ(CleanUpRemFile(), 1);
  ASSERT_EQ(NoticeFile.NumRecs, static_cast<int32_t>(Live));
  ASSERT_EQ(SortRemFile(), 0);
  std::string Disk = Slurp("TAVOK.DAT");
  ASSERT_EQ(Disk.size(), Live * 115);
  // The order far from the file's is gathered through memory: the bytes are the plan's.
  std::vector<RemRecordInfo> Kept;
  for (const RemRecordInfo& R : Recs)
    if (!RecIsDeleted(R)) Kept.push_back(R);
  std::vector<int32_t> Keys, Order(Kept.size());
  for (const RemRecordInfo& R : Kept) Keys.push_back(KeyOf(R));
  const std::vector<uint8_t> NoneDeleted(Kept.size(), 0);
  PlanRemSort(Keys.data(), NoneDeleted.data(), static_cast<int32_t>(Kept.size()), Order.data());
  std::string Want;
  for (int32_t O : Order) Want += RecBytes({Kept[static_cast<size_t>(O)]});
  ASSERT_EQ(Disk, Want);
  std::vector<std::string> Events;
  int32_t Prev = -2000;
  for (size_t P = 0; P < Disk.size(); P += 115) {
    RemRecordInfo R;
    std::memcpy(&R, Disk.data() + P, 115);
    ASSERT_LE(Prev, KeyOf(R)) << P / 115;
    Prev = KeyOf(R);
    Events.emplace_back(R.Event);
  }
  std::sort(Events.begin(), Events.end());
  EXPECT_EQ(std::unique(Events.begin(), Events.end()), Events.end()) << "a note twice";
}
