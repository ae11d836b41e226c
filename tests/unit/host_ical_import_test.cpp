// A VCALENDAR to notes, on small calendars of the shapes the usual programs export: what
// becomes a note, what is said on the way, what is skipped and why, what refuses the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/ical/Calendar.h"

namespace {

// The time zone of the host, for one test.
class IcalImport : public ::testing::Test {
 protected:
  std::string SavedTz;
  bool HadTz = false;
  void SetUp() override {
    if (const char* Tz = std::getenv("TZ")) {
      HadTz = true;
      SavedTz = Tz;
    }
    UseZone("UTC0");
  }
  void TearDown() override {
    if (HadTz)
      setenv("TZ", SavedTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void UseZone(const char* Tz) {
    setenv("TZ", Tz, 1);
    tzset();
  }
};

std::string Crlf(const std::string& Text) {
  std::string Out;
  for (char C : Text) Out += C == '\n' ? std::string("\r\n") : std::string(1, C);
  return Out;
}

std::string Calendar(const std::string& Body) {
  return Crlf("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//Test//EN\n" + Body +
              "END:VCALENDAR\n");
}

// A note as "Y 01/01/93 7 Event", the event's bytes as stored.
std::string Show(const RemRecordInfo& R) {
  auto F = [](const char* Field, size_t W) { return std::string(Field, FieldLen(Field, W)); };
  return F(R.RemindEveryYear, sizeof R.RemindEveryYear) + " " + F(R.Date, sizeof R.Date) + " " +
         F(R.AdvanceNotice, sizeof R.AdvanceNotice) + " " + F(R.Event, sizeof R.Event);
}

std::vector<std::string> Shown(const host::ical::CalendarIn& In) {
  std::vector<std::string> Out;
  for (const RemRecordInfo& R : In.Notes) Out.push_back(Show(R));
  return Out;
}

std::vector<std::string> Reasons(const host::ical::CalendarIn& In) {
  std::vector<std::string> Out;
  for (const host::ical::Skipped& S : In.Skips) Out.push_back(S.Summary + ": " + S.Reason);
  return Out;
}

std::vector<std::string> Said(const host::ical::CalendarIn& In) {
  std::vector<std::string> Out;
  for (const host::ical::Changed& C : In.Changes) Out.push_back(C.Summary + ": " + C.What);
  return Out;
}

TEST_F(IcalImport, BirthdaysCalendarOfAllDayYearlyEvents) {
  // As a phone's contacts calendar writes it: a date with its year of birth, one with a
  // placeholder year, one with the month and day spelt out in the rule, an empty
  // description, and a date with a time part that the value says is only a date.
  const std::string Text = Calendar(
      "BEGIN:VEVENT\nUID:b1\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:19850315\n"
      "DTEND;VALUE=DATE:19850316\nRRULE:FREQ=YEARLY\nSUMMARY:Anna's birthday\n"
      "DESCRIPTION:\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:b2\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:16041224\n"
      "RRULE:FREQ=YEARLY;INTERVAL=1\nSUMMARY:Jos\xC3\xA9 M\xC3\xBCller\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:b3\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20000229\n"
      "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29\nSUMMARY:Leap\\, day\\; one\n"
      "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-P1W\nDESCRIPTION:x\nEND:VALARM\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:b4\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20261229T100000\n"
      "SUMMARY:Dentist\nEND:VEVENT\n");
  const host::ical::CalendarIn In = host::ical::CalendarToNotes(Text);
  EXPECT_EQ(In.Refused, "");
  EXPECT_EQ(Shown(In), (std::vector<std::string>{
                           "Y 03/15/85 7 Anna's birthday", "Y 12/24/04 7 Jos\x82 M\x81ller",
                           "Y 02/29/00 7 Leap, day; one", "N 12/29/26 7 Dentist"}));
  EXPECT_TRUE(In.Skips.empty());
  EXPECT_TRUE(In.Changes.empty());
}

// A zone of the file's own under a name no zone database has, as one desktop program
// writes them: Central European time with its summer time.
const char WestEurope[] =
    "BEGIN:VTIMEZONE\nTZID:W. Europe Standard Time\n"
    "BEGIN:STANDARD\nDTSTART:16010101T030000\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\nEND:STANDARD\n"
    "BEGIN:DAYLIGHT\nDTSTART:16010101T020000\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\nEND:DAYLIGHT\nEND:VTIMEZONE\n";

std::string Alarm(const std::string& Trigger) {
  return "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:r\n" + Trigger + "\nEND:VALARM\n";
}

TEST_F(IcalImport, TimesInTheirZoneBecomeTheLocalDateAndTheEarliestAlarmTheNotice) {
  const std::string Text = Calendar(
      std::string(WestEurope) +
      // 00:30 in winter is 23:30 UTC the day before; in summer 22:30.
      "BEGIN:VEVENT\nUID:t1\nDTSTAMP:20260101T000000Z\n"
      "DTSTART;TZID=W. Europe Standard Time:20260315T003000\nSUMMARY:Winter\n" +
      Alarm("TRIGGER:-PT30M") + Alarm("TRIGGER;RELATED=START:-P2D") +
      Alarm("TRIGGER;RELATED=END:-P9D") + Alarm("TRIGGER;VALUE=DATE-TIME:20260101T000000Z") +
      "END:VEVENT\n"
      "BEGIN:VEVENT\nUID:t2\nDTSTAMP:20260101T000000Z\n"
      "DTSTART;TZID=W. Europe Standard Time:20260701T003000\nSUMMARY:Summer\n" +
      Alarm("TRIGGER:-PT30M") + Alarm("TRIGGER:PT15M") +
      "END:VEVENT\n"
      "BEGIN:VEVENT\nUID:t3\nDTSTAMP:20260101T000000Z\nDTSTART:20261231T230000Z\n"
      "SUMMARY:In UTC\n" +
      Alarm("TRIGGER:PT0S") +
      "END:VEVENT\n"
      "BEGIN:VEVENT\nUID:t4\nDTSTAMP:20260101T000000Z\nDTSTART:20260410T233000\n"
      "SUMMARY:Floating\n" +
      Alarm("TRIGGER:-P5000D") + "END:VEVENT\n");
  struct Case {
    const char* Tz;
    std::vector<std::string> Notes;
  };
  const Case Cases[] = {
      {"UTC0",
       {"N 03/14/26 2 Winter", "N 06/30/26 1 Summer", "N 12/31/26 0 In UTC",
        "N 04/10/26 999 Floating"}},
      // UTC+1 all year: the summer event's 22:30 UTC is still the 30th; the winter one's
      // 23:30 UTC is the 15th.
      {"<+01>-1",
       {"N 03/15/26 2 Winter", "N 06/30/26 1 Summer", "N 01/01/27 0 In UTC",
        "N 04/10/26 999 Floating"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Tz);
    UseZone(C.Tz);
    const host::ical::CalendarIn In = host::ical::CalendarToNotes(Text);
    EXPECT_EQ(In.Refused, "");
    EXPECT_EQ(Shown(In), C.Notes);
    EXPECT_EQ(Said(In), (std::vector<std::string>{
                            "Floating: 5000 days of notice made 999, the most a note holds"}));
  }
}

TEST_F(IcalImport, WhatANoteCannotHoldIsSkippedWithItsReason) {
  const std::string Text = Calendar(
      "BEGIN:VEVENT\nUID:s1\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20260105\n"
      "RRULE:FREQ=WEEKLY;BYDAY=MO\nSUMMARY:Gym\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:s2\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20260301\n"
      "STATUS:CANCELLED\nSUMMARY:Called off\nEND:VEVENT\n"
      "BEGIN:VTODO\nUID:s3\nDTSTAMP:20260101T000000Z\nSUMMARY:Buy milk\nEND:VTODO\n"
      "BEGIN:VEVENT\nUID:s1\nDTSTAMP:20260101T000000Z\nRECURRENCE-ID;VALUE=DATE:20260112\n"
      "DTSTART;VALUE=DATE:20260113\nSUMMARY:Gym moved\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:s4\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20260329\n"
      "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\nSUMMARY:Clocks\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:s5\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20260601\n"
      "RRULE:FREQ=YEARLY;COUNT=3\nSUMMARY:Three times\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:s6\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20260601\n"
      "RRULE:FREQ=YEARLY;INTERVAL=2\nSUMMARY:Every other year\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:s7\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:19850315\n"
      "SUMMARY:Once in 1985\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:s8\nDTSTAMP:20260101T000000Z\nSUMMARY:No start\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:s9\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20260601\n"
      "SUMMARY: \nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:s10\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20260601\n"
      "SUMMARY:Kept\nEND:VEVENT\n");
  const host::ical::CalendarIn In = host::ical::CalendarToNotes(Text);
  EXPECT_EQ(In.Refused, "");
  EXPECT_EQ(Shown(In), (std::vector<std::string>{"N 06/01/26 7 Kept"}));
  EXPECT_EQ(
      Reasons(In),
      (std::vector<std::string>{
          "Gym: repeats weekly; a note repeats only every year",
          "Called off: cancelled (STATUS:CANCELLED)", "Buy milk: a to-do (VTODO), not an event",
          "Gym moved: a change to one occurrence of a repeating event (RECURRENCE-ID)",
          "Clocks: repeats yearly but not on its own day every year",
          "Three times: repeats yearly but ends (COUNT or UNTIL)",
          "Every other year: repeats yearly but not on its own day every year",
          "Once in 1985: a one-time date outside 1990 to 2089, the years a note's two "
          "digits mean",
          "No start: no start date that can be read (DTSTART)", ": no text (SUMMARY)"}));
}

TEST_F(IcalImport, TextIsMappedToCodePage437AndCutAtAWord) {
  const std::string Long =
      "Remember to bring the cake, the candles, the plates and the little flags to the hall";
  const std::string Text = Calendar(
      "BEGIN:VEVENT\nUID:x1\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20260601\n"
      "SUMMARY:Urodziny Micha\xC5\x82"
      "a w \xC5\x81odzi \xE2\x82\xAC 5\\nsharp\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:x2\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20260602\n"
      "SUMMARY:" +
      Long +
      "\nEND:VEVENT\n"
      // ø and Ø are o and O, never the φ that looks alike.
      "BEGIN:VEVENT\nUID:x3\nDTSTAMP:20260101T000000Z\nDTSTART;VALUE=DATE:20260603\n"
      "SUMMARY:\xC3\x86r\xC3\xB8 \xC3\x98ster\nEND:VEVENT\n");
  const host::ical::CalendarIn In = host::ical::CalendarToNotes(Text);
  EXPECT_EQ(
      Shown(In),
      (std::vector<std::string>{
          "N 06/01/26 7 Urodziny Michala w Lodzi ? 5 sharp",
          "N 06/02/26 7 Remember to bring the cake, the candles, the plates and the little flags "
          "to the",
          "N 06/03/26 7 \x92ro Oster"}));
  EXPECT_EQ(Said(In), (std::vector<std::string>{
                          "Urodziny Micha\xC5\x82"
                          "a w \xC5\x81odzi \xE2\x82\xAC 5 sharp: replaced what "
                          "code page 437 lacks: \xC5\x82 as l, \xC5\x81 as L, \xE2\x82\xAC as ?",
                          "Urodziny Micha\xC5\x82"
                          "a w \xC5\x81odzi \xE2\x82\xAC 5 sharp: line breaks made "
                          "blanks",
                          Long + ": cut to 79 characters at a word boundary",
                          "\xC3\x86r\xC3\xB8 \xC3\x98ster: replaced what code page 437 lacks: "
                          "\xC3\xB8 as o, \xC3\x98 as O"}));
}

TEST_F(IcalImport, FilesThatAreNoCalendarAreRefusedWhole) {
  struct Case {
    std::string Text;
    const char* Refused;
  };
  const Case Cases[] = {
      {"", "libical cannot read it as iCalendar"},
      {"hello\n", "libical cannot read it as iCalendar"},
      {Crlf("BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:cut off\n"),
       "libical cannot read it as iCalendar"},
      {Crlf("BEGIN:VEVENT\nDTSTART;VALUE=DATE:20260601\nSUMMARY:x\nEND:VEVENT\n"),
       "holds no VCALENDAR"},
      {Calendar("") + std::string("\0", 1), "holds a zero byte, which no iCalendar text has"},
      {std::string(host::ical::MaxCalendarBytes + 1, ' '),
       "larger than 16 MB, more than a calendar of notes can be"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text.substr(0, 40));
    const host::ical::CalendarIn In = host::ical::CalendarToNotes(C.Text);
    EXPECT_EQ(In.Refused, C.Refused);
    EXPECT_TRUE(In.Notes.empty());
  }
  // Two calendars in one file are both read.
  const host::ical::CalendarIn Two = host::ical::CalendarToNotes(
      Calendar("BEGIN:VEVENT\nDTSTART;VALUE=DATE:20260601\nSUMMARY:a\nEND:VEVENT\n") +
      Calendar("BEGIN:VEVENT\nDTSTART;VALUE=DATE:20260602\nSUMMARY:b\nEND:VEVENT\n"));
  EXPECT_EQ(Shown(Two), (std::vector<std::string>{"N 06/01/26 7 a", "N 06/02/26 7 b"}));
}

TEST(IcalLooks, CalendarsAreToldByTheirFirstLine) {
  EXPECT_TRUE(host::ical::LooksLikeCalendar("BEGIN:VCALENDAR\r\n"));
  EXPECT_TRUE(host::ical::LooksLikeCalendar("\xEF\xBB\xBF\r\n  begin:vcalendar\n"));
  EXPECT_FALSE(host::ical::LooksLikeCalendar("# notes\nY 01/01/93 7 BEGIN:VCALENDAR\n"));
  EXPECT_FALSE(host::ical::LooksLikeCalendar("BEGIN:VCAL"));
}

// Notes out and in again: the same four fields, byte for byte.
TEST_F(IcalImport, ExportedNotesComeBackTheSame) {
  auto Note = [](const char* Y, const char* Date, const char* Notice, const char* Event) {
    RemRecordInfo R;
    std::memset(&R, 0, sizeof R);
    std::strcpy(R.RemindEveryYear, Y);
    std::strcpy(R.Date, Date);
    std::strcpy(R.AdvanceNotice, Notice);
    std::strcpy(R.Event, Event);
    return R;
  };
  std::string Full(79, 'x');
  for (size_t I = 5; I < Full.size(); I += 6) Full[I] = ' ';
  const std::vector<RemRecordInfo> Recs = {
      Note("Y", "01/01/93", "7", "New Year's Day"),
      Note("Y", "03/15/85", "14", "Grandma \x8E\x99\x9A, \\ ; : \"quoted\""),
      Note("N", "12/29/26", "0", "Anna's party"),
      Note("N", "01/01/90", "999", Full.c_str()),
      Note("Y", "02/29/00", "1", "Leap"),
  };
  for (const char* Tz : {"UTC0", "<-10>10", "<+13>-13"}) {
    SCOPED_TRACE(Tz);
    UseZone(Tz);
    const host::ical::CalendarIn In =
        host::ical::CalendarToNotes(host::ical::NotesToCalendar(Recs, 1798502400, 2026).Text);
    ASSERT_EQ(In.Notes.size(), Recs.size());
    for (size_t I = 0; I < Recs.size(); ++I) EXPECT_EQ(Show(In.Notes[I]), Show(Recs[I]));
    EXPECT_TRUE(In.Changes.empty());
    EXPECT_TRUE(In.Skips.empty());
  }
}

}  // namespace
