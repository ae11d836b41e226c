// The search's look through a whole block of records picks exactly the notes that the
// search's look at each note picks, whatever the text, its case, its letters beyond ASCII,
// its place in the event and the bytes around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "cli/NotePick.h"

namespace {

using namespace std::chrono;

TEST(NotePick, TheBlockLookPicksWhatTheNoteLookPicks) {
  std::mt19937 Random(4242);
  // Letters in both cases and as code page 437 bytes (é, É, ä, Ä, σ, Σ), blanks, digits.
  const std::string Letters = "aAbBnN 36\x82\x90\x84\x8E\xE5\xE4";
  const sys_days Today{year{2027} / 1 / 4};
  const char* const Texts[] = {"a",     "ab",  "N 3",  "é", "Ä b", "σ",       "bA 6",
                               "nnnnn", "É ä", "3 ab", " ", "6Σ",  "AAAAAAAA"};
  std::vector<RemRecordInfo> Recs(700);
  for (RemRecordInfo& R : Recs) {
    std::memset(&R, 0, sizeof R);
    for (char& B : std::span(reinterpret_cast<char*>(&R), sizeof R))
      B = Random() % 4 == 0 ? Letters[Random() % Letters.size()] : '\0';
    std::memcpy(R.Date, Random() % 2 ? "01/04/27" : "12/29/80", 9);
    R.RemindEveryYear[0] = Random() % 2 ? 'Y' : 'N';
    const size_t Len = Random() % (sizeof R.Event + 1);
    for (size_t I = 0; I < Len; ++I) R.Event[I] = Letters[Random() % Letters.size()];
    if (Random() % 20 == 0) std::memcpy(R.ID, DelStr, sizeof DelStr);
  }
  // The ASCII texts planted, their case turned at random, where the event may end anywhere.
  for (const char* Text : Texts) {
    const size_t Len = std::strlen(Text);
    const bool Ascii = std::all_of(Text, Text + Len, [](char C) { return (C & 0x80) == 0; });
    if (!Ascii || Len < 2) continue;
    for (int K = 0; K < 3; ++K) {
      RemRecordInfo& R = Recs[Random() % Recs.size()];
      const size_t At = Random() % (sizeof R.Event - Len + 1);
      for (size_t I = 0; I < Len; ++I)
        R.Event[At + I] =
            static_cast<char>(Random() % 2 ? std::toupper(Text[I]) : std::tolower(Text[I]));
    }
  }
  const std::string Jan4 = "01/04";
  for (const char* Text : Texts) {
    for (const std::string* Date : {static_cast<const std::string*>(nullptr), &Jan4}) {
      cli::NotePick Pick;
      std::string Why;
      ASSERT_TRUE(cli::MakePick(Text, Date, Today, Pick, Why)) << Text << ": " << Why;
      std::vector<uint8_t> Marks(Recs.size(), 7);
      cli::PickBlock(Pick, Recs.data(), Recs.size(), Marks);
      size_t Picked = 0;
      for (size_t I = 0; I < Recs.size(); ++I) {
        EXPECT_EQ(Marks[I] != 0, cli::Picks(Pick, Recs[I])) << Text << " at note " << I;
        Picked += Marks[I];
      }
      if (Date == nullptr) {
        EXPECT_GT(Picked, 0u) << Text;  // each text is one some note holds
      }
    }
  }
}

}  // namespace
