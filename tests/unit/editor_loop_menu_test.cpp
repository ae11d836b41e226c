// The editor's main menu as it starts, and the keys it takes without leaving it.
#include <filesystem>
#include <string>
#include <vector>

#include "editor_loop_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST_F(EditorLoop, StartScreenAndKeysThatDoNothing) {
  WriteDat({Note("N", "07/04/93", "7", "Picnic")});
  const std::string Before = Bytes(DatFile());
  std::string Ignored = FKey(6) + FKey(7) + FKey(8) + FKey(9) + FKey(10) + "x" + Ent + "\x03";
  std::string Out = Run(Esc + F2 + F3 + Ignored + F5);

  // Start, then ESC, F2 and F3 each draw the menu again; the ignored keys never leave the
  // menu's own key loop.
  ASSERT_EQ(Wheres(), (std::vector<int>{0, 0, 0, 0}));
  const Snap& S = Snaps[0];
  EXPECT_NE(S.Text(5).find("Tickwell Note"), std::string::npos);
  EXPECT_EQ(S.Text(6, 5, 30), " Reminder Date (MO/DA/YR)-");
  EXPECT_EQ(S.Text(9, 5, 32), " Event To Be Reminded About-");
  EXPECT_EQ(S.Text(12, 5, 38), " Number of Days Of Advance Notice-");
  EXPECT_EQ(S.DateField(), Padded("", 10));  // no fields before a search
  EXPECT_EQ(S.MenuLine(), Padded(" F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit  ", 71));
  EXPECT_TRUE(S.ModifyDeleteGreyed());
  EXPECT_EQ(S.Fg(6, 16), Blue);        // F1 key name
  EXPECT_EQ(S.Fg(36, 16), Blue);       // F4 key name
  EXPECT_EQ(S.Fg(18, 18), LightGrey);  // ENTER help line hidden
  EXPECT_EQ(S.Fg(6, 19), LightGrey);   // ESC help line hidden
  for (const auto& Later : Snaps) EXPECT_EQ(Later.Text(16), S.Text(16));

  EXPECT_EQ(Out, "");  // no bell, no quit lines
  EXPECT_EQ(Bytes(DatFile()), Before);
  EXPECT_FALSE(fs::exists(BakFile()));
  ExpectHandedBack();
}

}  // namespace
