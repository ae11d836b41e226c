// The notes list in memory: every kind of record survives write then read byte for byte,
// and refused lines are named by their numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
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
  Recs.push_back(
      Bytes(std::string(11, '\0') + "01/01/93" + std::string(1, '\0') + "New Year's Day"));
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

// Bytes 128 to 255 of an event are written as their code page 437 characters and read back
// into the same bytes; the note needs no "raw" for them.
TEST(NoteText, EveryCodePage437LetterRoundTripsAsUtf8) {
  std::vector<RemRecordInfo> Recs;
  for (int From = 0x80; From <= 0xFF; From += 64) {
    std::string Event;
    for (int B = From; B < From + 64; ++B) Event += static_cast<char>(B);
    Recs.push_back(Bytes(std::string(11, '\0') + "01/01/93" + std::string(1, '\0') + Event +
                         std::string(80 - Event.size(), '\0') + "7" + std::string(3, '\0') + "Y"));
  }
  const std::string Text = WriteNoteList(Recs, "");
  EXPECT_EQ(Text.find("raw"), std::string::npos) << Text;
  // Only the no-break blank of 0xFF is spelt out, at the end of the event.
  EXPECT_EQ(Text.find("\\x"), Text.size() - 5) << Text;
  EXPECT_NE(Text.find("Y 01/01/93 7 \xC3\x87\xC3\xBC\xC3\xA9"), std::string::npos) << Text;  // Çüé
  std::vector<RemRecordInfo> Back;
  std::string Frag;
  std::vector<std::string> Errors;
  ASSERT_TRUE(ReadNoteList(Text, Back, Frag, Errors)) << Errors.front();
  EXPECT_EQ(JoinDataBytes(Back, Frag), JoinDataBytes(Recs, ""));

  ASSERT_TRUE(
      ReadNoteList("Y 06/24/93 7 Jos\xC3\xA9 M\xC3\xBCller \xC3\x85sa\n", Back, Frag, Errors));
  EXPECT_STREQ(Back[0].Event, "Jos\x82 M\x81ller \x8Fsa");
}

TEST(NoteText, RefusalsSayWhatToWriteInstead) {
  const std::string Text =
      "Y 2026-12-30 7 an ISO date\n"
      "Y 12/30/2026 7 a four-digit year\n"
      "N 12/30/26 7 5 \xE2\x82\xAC\n"      // € is no character of code page 437
      "N 12/30/26 7 \xE2\x98\xBA\n"        // ☺ is the picture of the byte 1
      "N 12/30/26 7 Jos\xE9\n"             // Latin-1, not UTF-8
      "N 12/30/26 7 \xC3\x86r\xC3\xB8\n";  // ø is none either, though φ looks alike
  std::vector<RemRecordInfo> Recs;
  std::string Frag;
  std::vector<std::string> Errors;
  EXPECT_FALSE(ReadNoteList(Text, Recs, Frag, Errors));
  ASSERT_EQ(Errors.size(), 6u);
  EXPECT_EQ(Errors[0], "1: the date must be MM/DD/YY: write 12/30/26 for 2026-12-30");
  EXPECT_EQ(Errors[1], "2: the date must be MM/DD/YY: write 12/30/26 for 12/30/2026");
  EXPECT_EQ(Errors[2],
            "3: Event: \"\xE2\x82\xAC\" (U+20AC) is not a character of code page "
            "437, the PC's character set; replace it, or write \\xHH for the byte "
            "you mean");
  EXPECT_EQ(Errors[3],
            "4: Event: \"\xE2\x98\xBA\" is the picture of a control byte; write it as "
            "\\x01");
  EXPECT_EQ(Errors[4],
            "5: Event: the byte \\xE9 is not UTF-8 text; save the list as UTF-8, or "
            "write the byte as \\xE9");
  EXPECT_EQ(Errors[5].rfind("6: Event: \"\xC3\xB8\" (U+00F8) is not a character of code page", 0),
            0u)
      << Errors[5];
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

// Events (and ids and dates of change) of every length with bytes an event may not hold (below the
// blank, ~, DEL) at every place, blanks and # at their edges, junk behind the terminator: a note is
// written "raw" exactly when a byte before its terminator is one the editor could not have stored,
// and the whole list reads back to the same bytes.
TEST(NoteText, RawExactlyWhenAnEventByteIsOneTheEditorRefuses) {
  std::mt19937 Random(20270104);
  const std::string Pool = std::string("ab #-\\\x01\x1F~\x7F\x80\xFF", 13) + "Z";
  std::vector<RemRecordInfo> Recs;
  std::vector<bool> Raw;
  for (int N = 0; N < 4000; ++N) {
    RemRecordInfo R;
    std::memset(&R, 0, sizeof R);
    std::memcpy(R.Date, "12/29/93", 9);
    std::memcpy(R.AdvanceNotice, "7", 2);
    std::memcpy(R.RemindEveryYear, "Y", 2);
    // Tokens of every length too, blanks and backslashes inside them included.
    for (size_t I = 0, IdLen = Random() % sizeof R.ID; I < IdLen; ++I)
      R.ID[I] = Random() % 3 == 0 ? Pool[Random() % Pool.size()] : 'i';
    for (size_t I = 0, LmdLen = Random() % sizeof R.LastModDate; I < LmdLen; ++I)
      R.LastModDate[I] = Random() % 3 == 0 ? Pool[Random() % Pool.size()] : '1';
    const size_t Len = Random() % (sizeof R.Event + 1);
    for (size_t I = 0; I < Len; ++I)
      R.Event[I] = Random() % 4 == 0 ? Pool[Random() % Pool.size()] : 'e';
    bool Refused = false;  // up to the terminator, which the pool holds too
    for (size_t I = 0; I < Len && R.Event[I] != '\0'; ++I) {
      const auto B = static_cast<unsigned char>(R.Event[I]);
      Refused = Refused || B < 0x20 || B == '~' || B == 0x7F;
    }
    for (size_t I = Len + 1; I < sizeof R.Event; ++I) R.Event[I] = Random() % 3 == 0 ? '~' : '\0';
    Recs.push_back(R);
    Raw.push_back(Refused);
  }
  const std::string Text = WriteNoteList(Recs, "");
  std::vector<RemRecordInfo> Back;
  std::string FragBack;
  std::vector<std::string> Errors;
  ASSERT_TRUE(ReadNoteList(Text, Back, FragBack, Errors)) << Errors.front();
  EXPECT_EQ(JoinDataBytes(Back, FragBack), JoinDataBytes(Recs, ""));
  size_t Line = 0;
  for (size_t Pos = 0; Pos < Text.size(); Pos = Text.find('\n', Pos) + 1, ++Line)
    EXPECT_EQ(Text.compare(Pos, 4, "raw ") == 0, Raw[Line])
        << Text.substr(Pos, Text.find('\n', Pos) - Pos);
}
