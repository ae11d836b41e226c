// A note as the one event of a vdir item and back: the fields come back as they went, the
// UID is the one given, and what a note cannot hold is told apart from a note.
#include <gtest/gtest.h>

#include <string>

#include "datafile_fixture.h"
#include "host/ical/SyncItem.h"

namespace {

namespace ical = host::ical;

// Joins the four text fields with bars, so one comparison covers them all and a failure prints the
// whole note. ID is left out and has to be checked apart.
std::string Fields(const RemRecordInfo& R) {
  auto F = [](const char* P, size_t W) { return std::string(P, FieldLen(P, W)); };
  return F(R.Date, sizeof R.Date) + "|" + F(R.Event, sizeof R.Event) + "|" +
         F(R.AdvanceNotice, sizeof R.AdvanceNotice) + "|" +
         F(R.RemindEveryYear, sizeof R.RemindEveryYear);
}

TEST(SyncItem, ANoteComesBackAsItWentWithItsUid) {
  // The first note has a comma and a semicolon, which iCalendar text must escape. In the last, the
  // space after each \x82 ends the hex escape; a hex digit there would be read as part of it.
  const RemRecordInfo Notes[] = {
      MakeRec("01/05/27", "Dentist, at nine; bring the card", "3", "N"),
      MakeRec("03/15/85", "Anna's birthday", "14", "Y"),
      MakeRec("02/29/00", "Leap day", "0", "Y"),
      MakeRec("12/31/89", "The last day a note can mean", "999", "N"),
      MakeRec("07/04/27", "Caf\x82 with Jos\x82 \x9b 5", "7", "N"),  // code page 437
  };
  for (const RemRecordInfo& Note : Notes) {
    // An empty text means no item was made, so the assert below ends the test before ReadItem gets
    // it.
    const std::string Text = ical::NoteItem(Note, "a-long-uid-from-a-phone@example.org", 0, 2026);
    ASSERT_FALSE(Text.empty()) << Fields(Note);
    const ical::ItemIn In = ical::ReadItem(Text);
    EXPECT_TRUE(In.Calendar && In.Held) << Text;
    EXPECT_EQ(In.Uid, "a-long-uid-from-a-phone@example.org");
    EXPECT_EQ(Fields(In.Note), Fields(Note)) << Text;
    EXPECT_EQ(In.Note.ID[0], '\0');
  }
}

TEST(SyncItem, WhatANoteCannotHoldIsNoNote) {
  const std::string Head =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//EN\r\nBEGIN:VEVENT\r\nUID:u1\r\n"
      "DTSTAMP:20261220T080000Z\r\nSUMMARY:Meeting\r\n";
  // END:VEVENT must stay first: with its line break it is 12 characters, and the override case
  // takes Tail.substr(0, 12) to close the first event and open a second in the same calendar.
  const std::string Tail = "END:VEVENT\r\nEND:VCALENDAR\r\n";
  const struct {
    const char* Why;
    std::string Text;
    bool Calendar;
  } Cases[] = {
      {"weekly", Head + "DTSTART;VALUE=DATE:20270104\r\nRRULE:FREQ=WEEKLY\r\n" + Tail, true},
      {"a timed recurrence", Head + "DTSTART:20270104T100000Z\r\nRRULE:FREQ=YEARLY\r\n" + Tail,
       true},
      {"a year no note has", Head + "DTSTART;VALUE=DATE:21000104\r\n" + Tail, true},
      {"a to-do",
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:u1\r\nSUMMARY:x\r\n"
       "END:VTODO\r\nEND:VCALENDAR\r\n",
       true},
      {"an event and its override",
       Head + "DTSTART;VALUE=DATE:20270104\r\nRRULE:FREQ=YEARLY\r\n" + Tail.substr(0, 12) +
           "BEGIN:VEVENT\r\nUID:u1\r\nRECURRENCE-ID;VALUE=DATE:20280104\r\n"
           "DTSTART;VALUE=DATE:20280105\r\nSUMMARY:Moved\r\n" +
           Tail,
       true},
      {"no calendar", "hello\n", false},
      {"no UID", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       false},
  };
  for (const auto& C : Cases) {
    const ical::ItemIn In = ical::ReadItem(C.Text);
    // Calendar separates the two kinds of refusal: a weekly event still gives true, while plain
    // text or an event without a UID gives false. Held is false for both.
    EXPECT_EQ(In.Calendar, C.Calendar) << C.Why;
    EXPECT_FALSE(In.Held) << C.Why;
  }
}

}  // namespace
