// A VCALENDAR to notes, on small calendars of the shapes the usual programs export: what
// becomes a note, what is said on the way, what is skipped and why, what refuses the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/ical/Calendar.h"
#include "host/ical/CalendarParse.h"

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
       {"N 03/14/26 2 Winter", "N 06/30/26 0 Summer", "N 12/31/26 0 In UTC",
        "N 04/10/26 999 Floating"}},
      // UTC+1 all year: the summer event's 22:30 UTC is still the 30th; the winter one's
      // 23:30 UTC is the 15th. Half an hour before either is still its day.
      {"<+01>-1",
       {"N 03/15/26 2 Winter", "N 06/30/26 0 Summer", "N 01/01/27 0 In UTC",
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

std::string Event(const std::string& Lines) {
  return "BEGIN:VEVENT\nUID:e\nDTSTAMP:20260101T000000Z\n" + Lines + "END:VEVENT\n";
}

TEST_F(IcalImport, AllDayEventsWrittenWithTimesKeepTheirDateInEveryZone) {
  // As the usual desktop and phone programs write a whole day: from midnight to midnight
  // of one zone, or marked.
  const std::string Text = Calendar(
      std::string(WestEurope) +
      Event("DTSTART;TZID=W. Europe Standard Time:20260315T000000\n"
            "DTEND;TZID=W. Europe Standard Time:20260316T000000\n"
            "X-MICROSOFT-CDO-ALLDAYEVENT:TRUE\nSUMMARY:Outlook\n" +
            Alarm("TRIGGER:-PT15H")) +
      Event("DTSTART:20260401T000000Z\nDTEND:20260403T000000Z\nSUMMARY:Two days in UTC\n") +
      Event("DTSTART:20260501T000000\nDURATION:P1D\nSUMMARY:Floating day\n") +
      Event("DTSTART;TZID=W. Europe Standard Time:20260610T000000\n"
            "X-FUNAMBOL-ALLDAY:1\nSUMMARY:Marked\n") +
      // Not whole days: a morning, and midnight to midnight of two zones.
      Event("DTSTART;TZID=W. Europe Standard Time:20260701T000000\n"
            "DTEND;TZID=W. Europe Standard Time:20260701T120000\nSUMMARY:Morning\n") +
      Event("DTSTART;TZID=W. Europe Standard Time:20260801T000000\n"
            "DTEND:20260802T000000Z\nSUMMARY:Two zones\n"));
  struct Case {
    const char* Tz;
    const char* Morning;
    const char* TwoZones;
  };
  const Case Cases[] = {
      {"UTC0", "N 06/30/26 7 Morning", "N 07/31/26 7 Two zones"},
      {"EST5EDT", "N 06/30/26 7 Morning", "N 07/31/26 7 Two zones"},
      {"<+09>-9", "N 07/01/26 7 Morning", "N 08/01/26 7 Two zones"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Tz);
    UseZone(C.Tz);
    const host::ical::CalendarIn In = host::ical::CalendarToNotes(Text);
    EXPECT_EQ(Shown(In),
              (std::vector<std::string>{"N 03/15/26 1 Outlook", "N 04/01/26 7 Two days in UTC",
                                        "N 05/01/26 7 Floating day", "N 06/10/26 7 Marked",
                                        C.Morning, C.TwoZones}));
  }
}

TEST_F(IcalImport, WindowsZoneNamesAreMappedAndUnknownZonesSaidOnce) {
  UseZone("UTC0");
  const std::string Text = Calendar(
      // 18:00 in Los Angeles is 02:00 UTC the next day; Tokyo's 08:00 is 23:00 UTC before.
      Event("DTSTART;TZID=Pacific Standard Time:20270114T180000\nSUMMARY:Call\n") +
      Event("DTSTART;TZID=Tokyo Standard Time:20270301T080000\nSUMMARY:Tokyo\n") +
      Event("DTSTART;TZID=Mars Standard Time:20270201T230000\nSUMMARY:Mars one\n") +
      Event("DTSTART;TZID=Mars Standard Time:20270202T230000\nSUMMARY:Mars two\n"));
  const host::ical::CalendarIn In = host::ical::CalendarToNotes(Text);
  EXPECT_EQ(Shown(In),
            (std::vector<std::string>{"N 01/15/27 7 Call", "N 02/28/27 7 Tokyo",
                                      "N 02/01/27 7 Mars one", "N 02/02/27 7 Mars two"}));
  EXPECT_EQ(In.Said, (std::vector<std::string>{"Time zone Mars Standard Time is not known: its "
                                               "times are taken as local time (UTC0)."}));
  EXPECT_TRUE(In.Changes.empty());
}

TEST_F(IcalImport, LeapDayBirthdaysAreYearlyNotesOnThe29th) {
  struct Case {
    const char* Lines;
    const char* Note;  // "" when skipped as not on its own day
  };
  const Case Cases[] = {
      {"DTSTART;VALUE=DATE:20000229\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\n", "Y 02/29/00"},
      {"DTSTART;VALUE=DATE:20010228\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\n", "Y 02/29/00"},
      {"DTSTART;VALUE=DATE:19960229\nRRULE:FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2\n", "Y 02/29/96"},
      {"DTSTART;VALUE=DATE:20270228\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29\n", "Y 02/29/24"},
      {"DTSTART;VALUE=DATE:19000228\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\n", "Y 02/29/96"},
      // The 28th of a leap year is not its last day; without BYMONTH the rule is every month.
      {"DTSTART;VALUE=DATE:20240228\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\n", ""},
      {"DTSTART;VALUE=DATE:20000229\nRRULE:FREQ=YEARLY;BYMONTHDAY=-1\n", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Lines);
    const host::ical::CalendarIn In =
        host::ical::CalendarToNotes(Calendar(Event(std::string(C.Lines) + "SUMMARY:Leap\n")));
    if (*C.Note) {
      EXPECT_EQ(Shown(In), (std::vector<std::string>{std::string(C.Note) + " 7 Leap"}));
    } else {
      EXPECT_EQ(
          Reasons(In),
          (std::vector<std::string>{"Leap: repeats yearly but not on its own day every year"}));
    }
  }
}

TEST_F(IcalImport, DatesAndAlarmsANoteCannotKeepAreSaid) {
  const std::string Text =
      Calendar(Event("DTSTART;VALUE=DATE:20260310\nRRULE:FREQ=YEARLY\n"
                     "EXDATE;VALUE=DATE:20270310,20280310\nSUMMARY:Skips two years\n") +
               Event("DTSTART;VALUE=DATE:20260310\nRDATE;VALUE=DATE:20260410\nSUMMARY:Twice\n") +
               Event("DTSTART:20260310T090000\nSUMMARY:Five minutes\n" + Alarm("TRIGGER:-P300S")) +
               Event("DTSTART:20260310T090000\nSUMMARY:One good\n" + Alarm("TRIGGER:soon") +
                     Alarm("TRIGGER:-P2D")));
  const host::ical::CalendarIn In = host::ical::CalendarToNotes(Text);
  EXPECT_EQ(Shown(In),
            (std::vector<std::string>{"Y 03/10/26 7 Skips two years", "N 03/10/26 7 Twice",
                                      "N 03/10/26 7 Five minutes", "N 03/10/26 2 One good"}));
  EXPECT_EQ(Said(In),
            (std::vector<std::string>{
                "Skips two years: 2 dates excluded in the calendar are not kept",
                "Twice: 1 date added in the calendar is not kept",
                "Five minutes: TRIGGER -P300S cannot be read: the note has 7 days of notice",
                "One good: TRIGGER soon cannot be read: the note has 2 days of notice"}));
}

TEST_F(IcalImport, DaysOfNoticeAreTheLocalDaysFromTheEarliestAlarmToTheStart) {
  struct Case {
    const char* Start;
    const char* Trigger;
    const char* Days;
  };
  const Case Cases[] = {
      {"DTSTART:20260310T090000", "TRIGGER:-PT15M", "0"},
      {"DTSTART:20260310T090000", "TRIGGER:-PT9H", "0"},
      {"DTSTART:20260310T090000", "TRIGGER:-PT9H1M", "1"},
      {"DTSTART;VALUE=DATE:20260310", "TRIGGER:-PT15H", "1"},
      {"DTSTART;VALUE=DATE:20260310", "TRIGGER:-P1D", "1"},
      {"DTSTART;VALUE=DATE:20260310", "TRIGGER:-P1DT1S", "2"},
      {"DTSTART;VALUE=DATE:20260310", "TRIGGER:PT8H", "0"},
      // 23:30 UTC is 00:30 the next day an hour east: the alarm an hour before is the 10th.
      {"DTSTART:20260310T233000Z", "TRIGGER:-PT1H", "1"},
  };
  UseZone("<+01>-1");
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Start) + " " + C.Trigger);
    const host::ical::CalendarIn In = host::ical::CalendarToNotes(
        Calendar(Event(std::string(C.Start) + "\nSUMMARY:x\n" + Alarm(C.Trigger))));
    ASSERT_EQ(In.Notes.size(), 1u);
    EXPECT_STREQ(In.Notes[0].AdvanceNotice, C.Days);
  }
}

// The line generator finds a line's end once: one line of 8 MB is read as cheaply, byte for
// byte, as one of 1 MB, where a generator that looks for the end afresh for every piece of
// the line looks at its bytes some hundred thousand times.
TEST_F(IcalImport, ALongLineIsReadInTimeLinearInItsLength) {
  for (size_t Size : {size_t{1} << 20, size_t{8} << 20}) {
    SCOPED_TRACE(Size);
    const std::string Text = Calendar(Event(
        "DTSTART;VALUE=DATE:20260601\nSUMMARY:Long\nDESCRIPTION:" + std::string(Size, 'x') + "\n"));
    const size_t Before = host::ical::LineBytesLookedAt();
    const host::ical::CalendarIn In = host::ical::CalendarToNotes(Text);
    const size_t Looked = host::ical::LineBytesLookedAt() - Before;
    EXPECT_EQ(Shown(In), (std::vector<std::string>{"N 06/01/26 7 Long"}));
    // Both readings, each a byte once.
    EXPECT_LE(Looked, 2 * Text.size());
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
