// Notes to one VCALENDAR: each live note an all-day event with one alarm, the date as the
// check reads it, the text as the PC shows it (code page 437, written as UTF-8). The
// calendar goes out an event at a time: its head, each event as libical writes it inside
// the calendar, and its end.
#include <string>
#include <unordered_set>

#include "dates/DateField.h"
#include "dates/DateStr.h"
#include "host/HelpVersion.h"
#include "host/ical/Calendar.h"
#include "host/ical/Libical.h"
#include "platform/pc/Cp437.h"

namespace host::ical {

namespace {

std::string FieldUtf8(const char* Field, size_t Width) {
  std::string Out;
  const size_t Len = FieldLen(Field, Width);
  for (size_t I = 0; I < Len; ++I)
    plat::AppendCp437Glyph(Out, static_cast<unsigned char>(Field[I]), true);
  return Out;
}

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

// The date of a note as a calendar date, or false when no calendar has it. A yearly note on
// 29 February starts in the latest leap year not after its own, whatever year it was
// typed with: the check reminds of it every year.
bool NoteDate(const RemRecordInfo& Rec, int ThisYear, icaltimetype& Out, bool& LeapDay) {
  const int Mo = ReadDateField(Rec.Date, 0);
  const int Day = ReadDateField(Rec.Date, 3);
  int Year = FullYearOf(ReadDateField(Rec.Date, 6));
  const bool Yearly = Rec.RemindEveryYear[0] == 'Y';
  if (Yearly && Year > ThisYear) Year -= 100;
  LeapDay = Yearly && Mo == 2 && Day == 29;
  while (LeapDay && !IsLeapYear(Year)) --Year;
  if (Mo < 1 || Mo > 12 || Day < 1 || Day > icaltime_days_in_month(Mo, Year)) return false;
  Out = icaltime_null_date();
  Out.year = Year;
  Out.month = Mo;
  Out.day = Day;
  return true;
}

icalcomponent* Alarm(int32_t Days, const std::string& Text) {
  icalcomponent* A = icalcomponent_new_valarm();
  icalcomponent_add_property(A, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  // Days as days, never folded into weeks: "-P14D" reads as the note's 14.
  icaltriggertype Trigger{};
  Trigger.time = icaltime_null_time();
  Trigger.duration = icaldurationtype_null_duration();
  Trigger.duration.days = static_cast<unsigned>(Days);
  Trigger.duration.is_neg = Days > 0;
  icalcomponent_add_property(A, icalproperty_new_trigger(Trigger));
  icalcomponent_add_property(A, icalproperty_new_description(Text.c_str()));
  return A;
}

icalcomponent* Event(const RemRecordInfo& Rec, icaltimetype Start, bool LeapDay,
                     const std::string& Uid, icaltimetype Stamp) {
  const std::string Text = FieldUtf8(Rec.Event, sizeof Rec.Event);
  icalcomponent* E = icalcomponent_new_vevent();
  icalcomponent_add_property(E, icalproperty_new_uid(Uid.c_str()));
  icalcomponent_add_property(E, icalproperty_new_dtstamp(Stamp));
  icalcomponent_add_property(E, icalproperty_new_dtstart(Start));
  icaltimetype End = Start;
  icaltime_adjust(&End, 1, 0, 0, 0);
  icalcomponent_add_property(E, icalproperty_new_dtend(End));
  icalcomponent_add_property(E, icalproperty_new_summary(Text.c_str()));
  if (Rec.RemindEveryYear[0] == 'Y') {
    icalrecurrencetype Rule;
    icalrecurrencetype_clear(&Rule);
    Rule.freq = ICAL_YEARLY_RECURRENCE;
    if (LeapDay) {
      // The last day of February: the 29th in a leap year, the 28th in the others, as the
      // check reminds of the note.
      Rule.by_month[0] = 2;
      Rule.by_month[1] = ICAL_RECURRENCE_ARRAY_MAX;
      Rule.by_month_day[0] = -1;
      Rule.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
    }
    icalcomponent_add_property(E, icalproperty_new_rrule(Rule));
  }
  int32_t Days = AdvNoticeFieldToLong(Rec.AdvanceNotice);
  icalcomponent_add_component(E, Alarm(Days < 0 ? 0 : Days, Text));
  return E;
}

// The ID field as a name of the note's own, or "".
std::string OwnName(const RemRecordInfo& Rec) {
  const size_t Len = FieldLen(Rec.ID, sizeof Rec.ID);
  for (size_t I = 0; I < Len; ++I) {
    const char C = Rec.ID[I];
    if (!((C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'))) return "";
  }
  return std::string(Rec.ID, Len);
}

// The calendar's lines before its first event: the calendar libical writes without events,
// less its last line.
std::string CalendarHead() {
  Component Cal(icalcomponent_new_vcalendar());
  icalcomponent_add_property(Cal.get(), icalproperty_new_version("2.0"));
  const std::string ProdId = std::string("-//Tickwell//Tickwell ") + host::TwVersion() + "//EN";
  icalcomponent_add_property(Cal.get(), icalproperty_new_prodid(ProdId.c_str()));
  icalproperty* Name = icalproperty_new_x("Tickwell");
  icalproperty_set_x_name(Name, "X-WR-CALNAME");
  icalcomponent_add_property(Cal.get(), Name);
  std::string Text = ComponentText(Cal.get());
  const size_t End = Text.rfind("END:VCALENDAR\r\n");
  if (End != std::string::npos) Text.resize(End);
  return Text;
}

const char CalendarTail[] = "END:VCALENDAR\r\n";

// The UIDs of an export's live notes, one after the other. The names are claimed first, so
// that a note numbered by its place never takes the UID that a note further on has a name
// for; the numbered ones hold a "-", which no name does.
class UidMaker {
 public:
  explicit UidMaker(const std::vector<RemRecordInfo>& Recs) : Named(Recs.size(), false) {
    std::unordered_set<std::string> Taken;
    for (size_t I = 0; I < Recs.size(); ++I) {
      if (RecIsDeleted(Recs[I])) continue;
      const std::string Name = OwnName(Recs[I]);
      Named[I] = !Name.empty() && Taken.insert(Name).second;
    }
  }
  // The UID of the live record at Index, asked for each live record in file order.
  std::string Next(const RemRecordInfo& Rec, size_t Index) {
    ++Place;
    return (Named[Index] ? OwnName(Rec) : "note-" + std::to_string(Place)) + "@tickwell";
  }

 private:
  std::vector<bool> Named;  // the record's name is its UID
  size_t Place = 0;         // live notes so far
};

}  // namespace

std::vector<std::string> NoteUids(const std::vector<RemRecordInfo>& Recs) {
  UidMaker Maker(Recs);
  std::vector<std::string> Uids(Recs.size());
  for (size_t I = 0; I < Recs.size(); ++I)
    if (!RecIsDeleted(Recs[I])) Uids[I] = Maker.Next(Recs[I], I);
  return Uids;
}

bool WriteCalendar(const std::vector<RemRecordInfo>& Recs, std::time_t Stamp, int ThisYear,
                   const CalendarSink& Sink, std::vector<std::string>& Unheld) {
  UseLibical();
  if (!Sink(CalendarHead())) return false;
  const icaltimetype StampTime =
      icaltime_from_timet_with_zone(Stamp, 0, icaltimezone_get_utc_timezone());
  UidMaker Uids(Recs);
  for (size_t I = 0; I < Recs.size(); ++I) {
    const RemRecordInfo& Rec = Recs[I];
    if (RecIsDeleted(Rec)) continue;
    // Numbered among the live notes, those left out too: a note's UID does not hang on
    // the dates of the notes before it.
    const std::string Uid = Uids.Next(Rec, I);
    icaltimetype Start;
    bool LeapDay = false;
    if (!NoteDate(Rec, ThisYear, Start, LeapDay)) {
      Unheld.push_back(FieldUtf8(Rec.Date, sizeof Rec.Date) + " " +
                       FieldUtf8(Rec.Event, sizeof Rec.Event));
      continue;
    }
    Component E(Event(Rec, Start, LeapDay, Uid, StampTime));
    if (!Sink(ComponentText(E.get()))) return false;
  }
  return Sink(CalendarTail);
}

CalendarOut NotesToCalendar(const std::vector<RemRecordInfo>& Recs, std::time_t Stamp,
                            int ThisYear) {
  CalendarOut Out;
  WriteCalendar(
      Recs, Stamp, ThisYear,
      [&Out](const std::string& Piece) {
        Out.Text += Piece;
        return true;
      },
      Out.Unheld);
  return Out;
}

}  // namespace host::ical
