// Notes added as the daily commands add them: the file they make is the one the editor's
// quit makes of the former file with those notes saved behind it, and a note already there
// is skipped.
#include <algorithm>
#include <random>

#include "datafile/NoteMerge.h"
#include "datafile_fixture.h"

namespace {

// Former files of every shape the quit meets: sorted, in no order, with deleted records,
// with equal days, and empty.
TEST_F(DataFile, AddedNotesStandAsTheQuitAfterAnAdditionLeavesThem) {
  std::mt19937 Rng(21);
  std::uniform_int_distribution<int> Mo(1, 12), Day(1, 31), Coin(0, 3);
  auto RandomNote = [&](int I) {
    char Date[9], Event[16];
    std::snprintf(Date, sizeof Date, "%02d/%02d/93", Mo(Rng), Day(Rng));
    std::snprintf(Event, sizeof Event, "note %d", I);
    return MakeRec(Date, Event);
  };
  for (int Round = 0; Round < 40; ++Round) {
    std::vector<RemRecordInfo> Former, New;
    const int N = Round % 8 == 0 ? 0 : Round;
    for (int I = 0; I < N; ++I)
      Former.push_back(Coin(Rng) == 0 ? MakeDeleted(nullptr) : RandomNote(I));
    if (Round % 2 == 0) Former = QuitOrderRecs(Former);  // a file the editor sorted
    const int Adding = 1 + Round % 3;
    for (int I = 0; I < Adding; ++I) New.push_back(RandomNote(100 + I));

    std::vector<RemRecordInfo> Merged;
    const MergeCounts Counts = MergeNotes(Former, New, Merged);
    EXPECT_EQ(Counts.Added, static_cast<size_t>(Adding));

    // The editor's way: the notes saved behind the former records, then the quit.
    std::vector<RemRecordInfo> Saved = Former;
    Saved.insert(Saved.end(), New.begin(), New.end());
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    PutRecs(Saved, "xy");  // a fragment, which the quit leaves out as well
    ASSERT_EQ(CleanUpSortRemFile(), 1);
    EXPECT_EQ(RecBytes(Merged), Slurp("TAVOK.DAT")) << "round " << Round;
  }
}

TEST(NoteMerge, ANoteAlreadyThereIsSkipped) {
  const RemRecordInfo There = MakeRec("12/29/93", "Anna's birthday", "7", "Y", "old text");
  RemRecordInfo SameButId = MakeRec("12/29/93", "Anna's birthday", "7", "Y");
  std::memcpy(SameButId.ID, "abc", 3);  // neither ID nor LastModDate makes another note
  const std::vector<RemRecordInfo> New = {
      SameButId,
      MakeRec("12/29/93", "Anna's birthday", "7", "N"),   // once, not yearly
      MakeRec("12/29/93", "Anna's birthday", "14", "Y"),  // other notice
      MakeRec("12/29/94", "Anna's birthday", "7", "Y"),   // other year
      MakeRec("12/29/93", "anna's birthday", "7", "Y"),   // other text
      MakeRec("12/29/93", "Anna's birthdax", "7", "Y"),   // the same length and start
      MakeDeleted(nullptr),                               // no note
  };
  const RemRecordInfo Gone = MakeDeleted(&New[1]);
  // Only the bytes up to each terminator count: behind them anything may stand, and a field
  // may fill its width.
  RemRecordInfo Full = MakeRec("01/02/93", "", "7", "N");
  std::memset(Full.Event, 'e', sizeof Full.Event);
  RemRecordInfo Junk = There;
  std::memcpy(Junk.Event + 16, "junk", 4);
  std::memcpy(Junk.AdvanceNotice + 2, "9", 1);
  std::vector<RemRecordInfo> WithThose = New;
  WithThose.push_back(Junk);
  WithThose.push_back(Full);
  Full.Event[79] = 'f';
  WithThose.push_back(Full);  // the same start, another end
  std::vector<RemRecordInfo> Out;
  const MergeCounts Counts = MergeNotes({There, Gone, WithThose[8]}, WithThose, Out);
  EXPECT_EQ(Counts.Skipped, 3u);
  EXPECT_EQ(Counts.Added, 6u);
  ASSERT_EQ(Out.size(), 8u);
  EXPECT_TRUE(std::any_of(Out.begin(), Out.end(), [&](const RemRecordInfo& R) {
    return std::memcmp(&R, &There, sizeof There) == 0;  // as it was, its tail too
  }));
}

}  // namespace
