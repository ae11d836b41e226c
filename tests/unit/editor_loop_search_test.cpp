// F4 Search in scripted editor sessions: the order the notes are shown in, from today on
// and round, passing over deleted records.
#include <filesystem>
#include <string>
#include <vector>

#include "editor_loop_fixture.h"

namespace fs = std::filesystem;

namespace {

struct BrowseCase {
  const char* Name;
  int Month, Day;  // today, in 1993
  std::vector<RemRecordInfo> File;
  std::vector<std::string> Shown;  // the date field after each F4
};

TEST_F(EditorLoop, BrowseOrder) {
  const std::vector<BrowseCase> Cases = {
      {"before, on, after today",
       6,
       15,
       {Note("N", "03/01/93", "7", "Before"), Note("N", "06/15/93", "7", "Today"),
        Note("N", "09/01/92", "7", "After")},
       {"09/01/92", "03/01/93", "06/15/93", "09/01/92"}},
      {"nothing after today",
       12,
       31,
       {Note("N", "01/01/93", "7", "A"), MakeDeleted(), Note("N", "02/02/94", "7", "B")},
       {"01/01/93", "02/02/94", "01/01/93"}},
      {"deleted records passed over, also at the wrap",
       6,
       15,
       {MakeDeleted(), Note("N", "07/01/93", "7", "A"), MakeDeleted(),
        Note("N", "02/01/93", "7", "B"), MakeDeleted()},
       {"07/01/93", "02/01/93", "07/01/93"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    SetToday(1993, C.Month, C.Day);
    WriteDat(C.File);
    const std::string Before = Bytes(DatFile());
    std::string Keys;
    for (size_t I = 0; I < C.Shown.size(); ++I) Keys += F4;
    EXPECT_EQ(Run(Keys + F5), "");
    ASSERT_EQ(Snaps.size(), C.Shown.size() + 1);
    for (size_t I = 0; I < C.Shown.size(); ++I) {
      EXPECT_EQ(Snaps[I + 1].DateField(), " " + C.Shown[I] + " ");
      EXPECT_EQ(Snaps[I + 1].Text(6, 5, 30), " Reminder Date (MO/DA/YR)-");  // labels stay
      EXPECT_FALSE(Snaps[I + 1].ModifyDeleteGreyed());
    }
    EXPECT_EQ(Bytes(DatFile()), Before);  // browsing writes nothing
  }
}

TEST_F(EditorLoop, SearchOnAFileWithNoActiveNoteEndsSilently) {
  WriteDat({MakeDeleted()});
  EXPECT_EQ(Run(F4 + F2 + F5), "");
  ASSERT_EQ(Wheres(), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(Snaps[1].ModifyDeleteGreyed());
  EXPECT_EQ(Snaps[1].DateField(), Padded("", 10));
  EXPECT_EQ(Bytes(DatFile()).size(), 115u);  // nothing deleted or added: left as it was
}

}  // namespace
