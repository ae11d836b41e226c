// Notes to a VCALENDAR: what each live note becomes, the lines as RFC 5545 wants them, the
// notes no calendar can hold named, and UIDs that stay from one export to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datafile_fixture.h"
#include "host/ical/Calendar.h"

namespace {

// The order of the text form: yearly flag, date, days of notice, event.
RemRecordInfo Note(const char* Yearly, const char* Date, const char* Notice, const char* Event) {
  return MakeRec(Date, Event, Notice, Yearly);
}

std::vector<std::string> Unfolded(const std::string& Text) {
  std::vector<std::string> Lines;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find("\r\n", Pos);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(Pos, End - Pos);
    if (!Lines.empty() && !Line.empty() && Line[0] == ' ')
      Lines.back() += Line.substr(1);
    else
      Lines.push_back(Line);
    Pos = End + 2;
  }
  return Lines;
}

// The lines from the Nth "BEGIN:VEVENT" to its "END:VEVENT".
std::vector<std::string> EventLines(const std::vector<std::string>& Lines, int Nth) {
  std::vector<std::string> Out;
  int Seen = -1;
  for (const std::string& L : Lines) {
    if (L == "BEGIN:VEVENT") ++Seen;
    if (Seen == Nth) Out.push_back(L);
    if (Seen == Nth && L == "END:VEVENT") break;
  }
  return Out;
}

std::string LineOf(const std::vector<std::string>& Lines, const std::string& Name) {
  for (const std::string& L : Lines)
    if (L.rfind(Name, 0) == 0) return L;
  return "(no " + Name + ")";
}

constexpr std::time_t Stamp = 1798502400;  // 2026-12-29 00:00:00 UTC

TEST(IcalExport, EachLiveNoteIsAnAllDayEventWithItsAlarm) {
  const std::vector<RemRecordInfo> Recs = {
      Note("Y", "01/01/93", "7", "New Year's Day"),
      MakeDeleted(),
      Note("N", "12/29/26", "0", "Anna's party, 8; \\o/ at Jos\x82's"),
      Note("Y", "03/15/85", "14", "Grandma"),  // 2085 has not come: the birthday of 1985
      Note("N", "06/30/89", "999", "Last one-time year"),
  };
  const host::ical::CalendarOut Out = host::ical::NotesToCalendar(Recs, Stamp, 2026);
  EXPECT_TRUE(Out.Unheld.empty());
  const std::vector<std::string> Lines = Unfolded(Out.Text);
  EXPECT_EQ(Lines.front(), "BEGIN:VCALENDAR");
  EXPECT_EQ(LineOf(Lines, "VERSION"), "VERSION:2.0");
  EXPECT_EQ(LineOf(Lines, "PRODID").rfind("PRODID:-//Tickwell//", 0), 0u);
  EXPECT_EQ(LineOf(Lines, "X-WR-CALNAME"), "X-WR-CALNAME:Tickwell");

  struct Expected {
    const char* Start;
    const char* End;
    const char* Summary;
    const char* Trigger;
    bool Yearly;
  };
  const Expected Want[] = {
      {"19930101", "19930102", "New Year's Day", "-P7D", true},
      {"20261229", "20261230", "Anna's party\\, 8\\; \\\\o/ at José's", "PT0S", false},
      {"19850315", "19850316", "Grandma", "-P14D", true},
      {"20890630", "20890701", "Last one-time year", "-P999D", false},
  };
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    const std::vector<std::string> E = EventLines(Lines, I);
    EXPECT_EQ(LineOf(E, "DTSTART"), std::string("DTSTART;VALUE=DATE:") + Want[I].Start);
    EXPECT_EQ(LineOf(E, "DTEND"), std::string("DTEND;VALUE=DATE:") + Want[I].End);
    EXPECT_EQ(LineOf(E, "SUMMARY"), std::string("SUMMARY:") + Want[I].Summary);
    EXPECT_EQ(LineOf(E, "RRULE"), Want[I].Yearly ? "RRULE:FREQ=YEARLY" : "(no RRULE)");
    EXPECT_EQ(LineOf(E, "DTSTAMP"), "DTSTAMP:20261229T000000Z");
    EXPECT_EQ(LineOf(E, "UID").rfind("UID:", 0), 0u);
    EXPECT_EQ(LineOf(E, "BEGIN:VALARM"), "BEGIN:VALARM");
    EXPECT_EQ(LineOf(E, "ACTION"), "ACTION:DISPLAY");
    EXPECT_EQ(LineOf(E, "TRIGGER"), std::string("TRIGGER:") + Want[I].Trigger);
  }
  EXPECT_TRUE(EventLines(Lines, 4).empty());
}

TEST(IcalExport, LinesEndInCrLfAndFoldWithin75Octets) {
  std::string Long;
  for (int I = 0; I < 39; ++I) Long += "\x82 ";  // 39 two-octet letters in UTF-8
  const host::ical::CalendarOut Out =
      host::ical::NotesToCalendar({Note("N", "12/29/26", "7", Long.c_str())}, Stamp, 2026);
  size_t Pos = 0, Lines = 0;
  while (Pos < Out.Text.size()) {
    const size_t End = Out.Text.find("\r\n", Pos);
    ASSERT_NE(End, std::string::npos) << "a last line without CRLF";
    const std::string Line = Out.Text.substr(Pos, End - Pos);
    EXPECT_LE(Line.size(), 75u) << Line;
    EXPECT_EQ(Line.find('\n'), std::string::npos) << "a bare LF";
    Pos = End + 2;
    ++Lines;
  }
  EXPECT_GT(Lines, 10u);
}

TEST(IcalExport, DatesNoCalendarHasAreNamedAndLeftOut) {
  RemRecordInfo Raw = Note("N", "13/01/93", "7", "Month thirteen");
  const std::vector<RemRecordInfo> Recs = {
      Raw,
      Note("N", "02/30/26", "7", "February the 30th"),
      Note("Y", "02/29/93", "7", "Leap day of a common year"),
      Note("Y", "02/29/92", "7", "Leap day"),
  };
  const host::ical::CalendarOut Out = host::ical::NotesToCalendar(Recs, Stamp, 2026);
  EXPECT_EQ(Out.Unheld,
            (std::vector<std::string>{"13/01/93 Month thirteen", "02/30/26 February the 30th",
                                      "02/29/93 Leap day of a common year"}));
  EXPECT_NE(Out.Text.find("DTSTART;VALUE=DATE:19920229"), std::string::npos);
  EXPECT_EQ(Out.Text.find("thirteen"), std::string::npos);
}

TEST(IcalExport, UidsStayFromOneExportToTheNextAndTellTwinsApart) {
  const RemRecordInfo A = Note("Y", "01/01/93", "7", "New Year's Day");
  const std::vector<RemRecordInfo> Recs = {A, Note("N", "12/29/26", "7", "Other"), A};
  auto Uids = [](const std::string& Text) {
    std::vector<std::string> Out;
    for (const std::string& L : Unfolded(Text))
      if (L.rfind("UID:", 0) == 0) Out.push_back(L);
    return Out;
  };
  const auto First = Uids(host::ical::NotesToCalendar(Recs, Stamp, 2026).Text);
  const auto Later = Uids(host::ical::NotesToCalendar(Recs, Stamp + 86400 * 40, 2027).Text);
  ASSERT_EQ(First.size(), 3u);
  EXPECT_EQ(First, Later);
  EXPECT_NE(First[0], First[2]);
  EXPECT_NE(First[0], First[1]);
  EXPECT_EQ(First[0], "UID:" + host::ical::NoteUid(A, 0));
}

}  // namespace
