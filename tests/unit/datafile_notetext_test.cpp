// The notes list in memory: every kind of record survives write then read byte for byte,
// and refused lines are named by their numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafile/NoteText.h"

namespace {

RemRecordInfo Bytes(const std::string& B) {
  RemRecordInfo R;
  std::memset(&R, 0, sizeof R);
  std::memcpy(&R, B.data(), B.size() < sizeof R ? B.size() : sizeof R);
  return R;
}

TEST(NoteText, WrittenListReadsBackToTheSameBytes) {
  std::vector<RemRecordInfo> Recs;
  Recs.push_back(Bytes(std::string(11, '\0') + "01/01/93" + std::string(1, '\0') +
                       "New Year's Day"));
  std::string Odd(115, '\0');
  for (size_t I = 0; I < Odd.size(); ++I) Odd[I] = static_cast<char>(I * 37 + 1);
  Recs.push_back(Bytes(Odd));  // every field full, controls and high bytes included
  Recs.push_back(Bytes(std::string(115, '\0')));
  RemRecordInfo Del = Bytes("");
  std::memcpy(Del.ID, DelStr, sizeof DelStr);
  std::memcpy(Del.Date, DelStr, sizeof DelStr);
  std::memcpy(Del.Event, DelStr, sizeof DelStr);
  Recs.push_back(Del);
  const std::string Frag("\0#\\ -", 5);

  const std::string Text = WriteNoteList(Recs, Frag);
  std::vector<RemRecordInfo> Back;
  std::string FragBack;
  std::vector<std::string> Errors;
  ASSERT_TRUE(ReadNoteList(Text, Back, FragBack, Errors)) << Text << Errors.front();
  EXPECT_EQ(JoinDataBytes(Back, FragBack), JoinDataBytes(Recs, Frag));
  EXPECT_NE(Text.find("deleted\n"), std::string::npos);
  EXPECT_EQ(NoteListHeader("X", Recs, Frag), "# X: 4 records, 1 deleted, and a fragment\n");
  EXPECT_EQ(NoteListHeader("X", {}, ""), "# X: 0 records, 0 deleted\n");
}

TEST(NoteText, RefusedLinesCarryTheirNumbers) {
  const std::string Text =
      "# a comment\r\n"
      "Y 01/01/93 7 fine\r\n"
      "Y 1/1/94 7 a typo in the date\n"
      "\n"
      "N 01/01/93 x7 days\n"
      "fragment ab\n"
      "Y 01/01/93 7 after the fragment";  // no newline at the end
  std::vector<RemRecordInfo> Recs;
  std::string Frag;
  std::vector<std::string> Errors;
  EXPECT_FALSE(ReadNoteList(Text, Recs, Frag, Errors));
  ASSERT_EQ(Errors.size(), 3u);
  EXPECT_EQ(Errors[0].rfind("3: the date", 0), 0u) << Errors[0];
  EXPECT_EQ(Errors[1].rfind("5: the days", 0), 0u) << Errors[1];
  EXPECT_EQ(Errors[2], "7: nothing may follow the fragment");
}

TEST(NoteText, AByteOrderMarkAtTheStartIsNotPartOfTheFirstNote) {
  std::vector<RemRecordInfo> Recs, Plain;
  std::string Frag;
  std::vector<std::string> Errors;
  ASSERT_TRUE(ReadNoteList("\xEF\xBB\xBFY 01/01/93 7 New Year\r\n", Recs, Frag, Errors))
      << Errors.front();
  ASSERT_TRUE(ReadNoteList("Y 01/01/93 7 New Year\n", Plain, Frag, Errors));
  EXPECT_EQ(JoinDataBytes(Recs, ""), JoinDataBytes(Plain, ""));
}

TEST(NoteText, DataBytesSplitIntoRecordsAndFragment) {
  std::string Raw(115 * 2 + 3, 'a');
  std::vector<RemRecordInfo> Recs;
  std::string Frag;
  SplitDataBytes(Raw, Recs, Frag);
  EXPECT_EQ(Recs.size(), 2u);
  EXPECT_EQ(Frag, "aaa");
  EXPECT_EQ(JoinDataBytes(Recs, Frag), Raw);
  SplitDataBytes("", Recs, Frag);
  EXPECT_TRUE(Recs.empty() && Frag.empty());
}

}  // namespace
