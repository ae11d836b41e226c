// Notes to one VCALENDAR: each live note an all-day event with one alarm, the date as the
// check reads it, the text as the PC shows it (code page 437, written as UTF-8).
#include <map>
#include <string>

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

// The date of a note as a calendar date, or false when no calendar has it.
bool NoteDate(const RemRecordInfo& Rec, int ThisYear, icaltimetype& Out) {
  const int Mo = ReadDateField(Rec.Date, 0);
  const int Day = ReadDateField(Rec.Date, 3);
  int Year = FullYearOf(ReadDateField(Rec.Date, 6));
  if (Rec.RemindEveryYear[0] == 'Y' && Year > ThisYear) Year -= 100;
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

icalcomponent* Event(const RemRecordInfo& Rec, icaltimetype Start, const std::string& Uid,
                     icaltimetype Stamp) {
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
    icalcomponent_add_property(E, icalproperty_new_rrule(Rule));
  }
  int32_t Days = AdvNoticeFieldToLong(Rec.AdvanceNotice);
  icalcomponent_add_component(E, Alarm(Days < 0 ? 0 : Days, Text));
  return E;
}

}  // namespace

std::string NoteUid(const RemRecordInfo& Rec, int Nth) {
  // FNV-1a over the four fields as stored, each to its terminator: a hash of the note
  // itself, since the notes carry no identity of their own.
  uint64_t Hash = 0xcbf29ce484222325ull;
  auto Add = [&Hash](const char* Field, size_t Width) {
    const size_t Len = FieldLen(Field, Width);
    for (size_t I = 0; I <= Len; ++I) {
      Hash ^= I < Len ? static_cast<unsigned char>(Field[I]) : 0u;
      Hash *= 0x100000001b3ull;
    }
  };
  Add(Rec.Date, sizeof Rec.Date);
  Add(Rec.Event, sizeof Rec.Event);
  Add(Rec.AdvanceNotice, sizeof Rec.AdvanceNotice);
  Add(Rec.RemindEveryYear, sizeof Rec.RemindEveryYear);
  char Hex[17];
  for (int I = 15; I >= 0; --I, Hash >>= 4) Hex[I] = "0123456789abcdef"[Hash & 0xF];
  Hex[16] = '\0';
  return std::string(Hex) + (Nth > 0 ? "-" + std::to_string(Nth) : "") + "@tickwell";
}

CalendarOut NotesToCalendar(const std::vector<RemRecordInfo>& Recs, std::time_t Stamp,
                            int ThisYear) {
  UseLibical();
  CalendarOut Out;
  Component Cal(icalcomponent_new_vcalendar());
  icalcomponent_add_property(Cal.get(), icalproperty_new_version("2.0"));
  const std::string ProdId = std::string("-//Tickwell//Tickwell ") + host::TwVersion() + "//EN";
  icalcomponent_add_property(Cal.get(), icalproperty_new_prodid(ProdId.c_str()));
  icalproperty* Name = icalproperty_new_x("Tickwell");
  icalproperty_set_x_name(Name, "X-WR-CALNAME");
  icalcomponent_add_property(Cal.get(), Name);

  const icaltimetype StampTime =
      icaltime_from_timet_with_zone(Stamp, 0, icaltimezone_get_utc_timezone());
  std::map<std::string, int> Seen;  // notes alike so far, by UID
  for (const RemRecordInfo& Rec : Recs) {
    if (RecIsDeleted(Rec)) continue;
    icaltimetype Start;
    if (!NoteDate(Rec, ThisYear, Start)) {
      Out.Unheld.push_back(FieldUtf8(Rec.Date, sizeof Rec.Date) + " " +
                           FieldUtf8(Rec.Event, sizeof Rec.Event));
      continue;
    }
    const std::string Plain = NoteUid(Rec, 0);
    icalcomponent_add_component(Cal.get(),
                                Event(Rec, Start, NoteUid(Rec, Seen[Plain]++), StampTime));
  }
  Out.Text = ComponentText(Cal.get());
  return Out;
}

}  // namespace host::ical
