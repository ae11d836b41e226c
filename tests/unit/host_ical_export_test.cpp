// Notes to a VCALENDAR: what each live note becomes, the lines as RFC 5545 wants them, the
// notes no calendar can hold named, leap days, and UIDs that stay through edits and from
// one export to the next.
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
      Note("N", "02/29/93", "7", "Leap day of a common year, once"),
  };
  const host::ical::CalendarOut Out = host::ical::NotesToCalendar(Recs, Stamp, 2026);
  EXPECT_EQ(Out.Unheld,
            (std::vector<std::string>{"13/01/93 Month thirteen", "02/30/26 February the 30th",
                                      "02/29/93 Leap day of a common year, once"}));
  EXPECT_EQ(Out.Text.find("BEGIN:VEVENT"), std::string::npos);
}

// A yearly note on 29 February is reminded of every year, on the 28th in common years: the
// calendar gets the last day of February from the latest leap year not after the note's.
TEST(IcalExport, YearlyLeapDaysAreTheLastDayOfFebruary) {
  struct Case {
    const char* Date;
    const char* Start;
  };
  const Case Cases[] = {
      {"02/29/01", "20000229"}, {"02/29/93", "19920229"}, {"02/29/96", "19960229"},
      {"02/29/00", "20000229"}, {"02/29/28", "19280229"},  // 2028 has not come
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Date);
    const host::ical::CalendarOut Out =
        host::ical::NotesToCalendar({Note("Y", C.Date, "3", "Leap")}, Stamp, 2026);
    EXPECT_TRUE(Out.Unheld.empty());
    const std::vector<std::string> E = EventLines(Unfolded(Out.Text), 0);
    EXPECT_EQ(LineOf(E, "DTSTART"), std::string("DTSTART;VALUE=DATE:") + C.Start);
    EXPECT_EQ(LineOf(E, "RRULE"), "RRULE:FREQ=YEARLY;BYMONTHDAY=-1;BYMONTH=2");
  }
}

// The UID says which note an event is, not what the note says: the sync of a calendar
// keeps one event per note through an edit of its text, date, notice or flag.
TEST(IcalExport, UidsHangOnWhereANoteIsNotOnWhatItSays) {
  auto Uids = [](const std::vector<RemRecordInfo>& Recs) {
    std::vector<std::string> Out;
    for (const std::string& L : Unfolded(host::ical::NotesToCalendar(Recs, Stamp, 2026).Text))
      if (L.rfind("UID:", 0) == 0) Out.push_back(L.substr(4));
    return Out;
  };
  RemRecordInfo Named = Note("N", "12/29/26", "7", "Named");
  std::strcpy(Named.ID, "k3x9");
  RemRecordInfo Odd = Note("N", "12/30/26", "7", "ID not a name");
  std::strcpy(Odd.ID, "a b");
  RemRecordInfo Claims = Note("N", "12/31/26", "7", "Takes the name of note 2");
  std::strcpy(Claims.ID, "note2");
  const RemRecordInfo A = Note("Y", "01/01/93", "7", "New Year's Day");
  const std::vector<RemRecordInfo> Recs = {A, MakeDeleted(), A, Named, Odd, Named, Claims};
  const std::vector<std::string> Want = {"note-1@tickwell", "note-2@tickwell", "k3x9@tickwell",
                                         "note-4@tickwell", "note-5@tickwell", "note2@tickwell"};
  EXPECT_EQ(Uids(Recs), Want);

  // Every field of every note changed: the same UIDs.
  std::vector<RemRecordInfo> Edited = Recs;
  for (RemRecordInfo& R : Edited) {
    if (RecIsDeleted(R)) continue;
    std::strcpy(R.Date, "07/04/27");
    std::strcpy(R.Event, "Changed");
    std::strcpy(R.AdvanceNotice, "3");
    std::strcpy(R.RemindEveryYear, "N");
  }
  EXPECT_EQ(Uids(Edited), Want);
  EXPECT_EQ(host::ical::NoteUids(Recs),
            (std::vector<std::string>{Want[0], "", Want[1], Want[2], Want[3], Want[4], Want[5]}));
  // Two exports at different moments differ in DTSTAMP alone.
  std::string First = host::ical::NotesToCalendar(Recs, Stamp, 2026).Text;
  std::string Later = host::ical::NotesToCalendar(Recs, Stamp + 86400 * 40 + 1, 2026).Text;
  for (std::string* T : {&First, &Later}) {
    for (size_t At = T->find("DTSTAMP:"); At != std::string::npos; At = T->find("DTSTAMP:", At + 1))
      T->replace(At + 8, 16, 16, '-');
  }
  EXPECT_EQ(First, Later);
}

}  // namespace
