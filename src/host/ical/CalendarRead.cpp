// A VCALENDAR to notes: each VEVENT a note when a note can hold it, and a reason for each
// one that cannot. libical reads the text; here it is only looked at.
#include <unicode/utf8.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "host/ical/Calendar.h"
#include "host/ical/EventText.h"
#include "host/ical/Libical.h"

namespace host::ical {

namespace {

constexpr int32_t DefaultNotice = 7;  // the editor's Add starts with 7 days
constexpr int32_t MostNotice = 999;   // three digits in the note

// The reasons an entry is not taken, counted by their text.
const char NotAnEvent[] = "not an event";
const char Cancelled[] = "cancelled (STATUS:CANCELLED)";
const char Override[] = "a change to one occurrence of a repeating event (RECURRENCE-ID)";
const char NoStart[] = "no start date that can be read (DTSTART)";
const char NoText[] = "no text (SUMMARY)";
const char OutOfYears[] =
    "a one-time date outside 1990 to 2089, the years a note's two digits mean";
const char ManyRules[] = "repeats by more than one rule (RRULE)";
const char ExtraDates[] = "repeats on dates of its own (RDATE)";
const char Ends[] = "repeats yearly but ends (COUNT or UNTIL)";
const char NotOnItsDay[] = "repeats yearly but not on its own day every year";

std::string NotTaken(icalcomponent_kind Kind) {
  switch (Kind) {
    case ICAL_VTODO_COMPONENT:
      return "a to-do (VTODO), not an event";
    case ICAL_VJOURNAL_COMPONENT:
      return "a journal entry (VJOURNAL), not an event";
    case ICAL_VFREEBUSY_COMPONENT:
      return "free/busy time (VFREEBUSY), not an event";
    default:
      break;
  }
  const char* Name = icalcomponent_kind_to_string(Kind);
  return std::string("a ") + (Name && *Name ? Name : "component") + ", " + NotAnEvent;
}

std::string RepeatsOften(icalrecurrencetype_frequency Freq) {
  const char* Name = icalrecur_freq_to_string(Freq);
  std::string Lower = Name ? Name : "";
  for (char& C : Lower) C = static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C);
  if (Lower.empty()) Lower = "other than yearly";
  return "repeats " + Lower + "; a note repeats only every year";
}

bool NoneIn(const short* List) { return List[0] == ICAL_RECURRENCE_ARRAY_MAX; }
bool OnlyIn(const short* List, int Value) {
  return NoneIn(List) || (List[0] == Value && List[1] == ICAL_RECURRENCE_ARRAY_MAX);
}

// Why the rule is not "every year on the day of Start", or null when it is.
const char* NotYearlyOnItsDay(const icalrecurrencetype& R, const icaltimetype& Start,
                              std::string& Often) {
  if (R.freq != ICAL_YEARLY_RECURRENCE) {
    Often = RepeatsOften(R.freq);
    return Often.c_str();
  }
  if (R.count != 0 || !icaltime_is_null_time(R.until)) return Ends;
  if (R.interval > 1) return NotOnItsDay;
  if (R.rscale != nullptr && *R.rscale != '\0' && std::strcmp(R.rscale, "GREGORIAN") != 0)
    return NotOnItsDay;
  if (!NoneIn(R.by_second) || !NoneIn(R.by_minute) || !NoneIn(R.by_hour) || !NoneIn(R.by_day) ||
      !NoneIn(R.by_year_day) || !NoneIn(R.by_week_no) || !NoneIn(R.by_set_pos) ||
      !OnlyIn(R.by_month, Start.month) || !OnlyIn(R.by_month_day, Start.day))
    return NotOnItsDay;
  return nullptr;
}

// The start's date where the user lives: a time in a zone (the file's VTIMEZONE, or UTC)
// through the host's local time; a floating time or a date as it stands.
bool LocalDate(const icaltimetype& Start, int& Year, int& Month, int& Day) {
  Year = Start.year;
  Month = Start.month;
  Day = Start.day;
  if (Start.is_date || Start.zone == nullptr) return true;
  const std::time_t At = icaltime_as_timet_with_zone(Start, Start.zone);
  std::tm Local{};
  if (localtime_r(&At, &Local) == nullptr) return false;
  Year = Local.tm_year + 1900;
  Month = Local.tm_mon + 1;
  Day = Local.tm_mday;
  return true;
}

// The seconds of a duration, counted wide: libical's own count is an int.
int64_t Seconds(const icaldurationtype& D) {
  const int64_t S = ((static_cast<int64_t>(D.weeks) * 7 + D.days) * 24 + D.hours) * 3600 +
                    static_cast<int64_t>(D.minutes) * 60 + D.seconds;
  return D.is_neg ? -S : S;
}

// The days of notice from the earliest alarm relative to the start, rounded up; the
// default without one. Capped says the days it had before the cap.
int32_t NoticeDays(icalcomponent* Event, int64_t& Capped) {
  bool Any = false;
  int64_t Earliest = 0;
  for (icalcomponent* A = icalcomponent_get_first_component(Event, ICAL_VALARM_COMPONENT); A;
       A = icalcomponent_get_next_component(Event, ICAL_VALARM_COMPONENT)) {
    icalproperty* P = icalcomponent_get_first_property(A, ICAL_TRIGGER_PROPERTY);
    if (P == nullptr) continue;
    icalparameter* Rel = icalproperty_get_first_parameter(P, ICAL_RELATED_PARAMETER);
    if (Rel != nullptr && icalparameter_get_related(Rel) == ICAL_RELATED_END) continue;
    const icaltriggertype T = icalproperty_get_trigger(P);
    if (!icaltime_is_null_time(T.time) || icaltriggertype_is_bad_trigger(T)) continue;
    const int64_t S = Seconds(T.duration);
    if (!Any || S < Earliest) Earliest = S;
    Any = true;
  }
  if (!Any) return DefaultNotice;
  const int64_t Days = Earliest >= 0 ? 0 : (-Earliest + 86399) / 86400;
  Capped = Days > MostNotice ? Days : 0;
  return static_cast<int32_t>(Days > MostNotice ? MostNotice : Days);
}

void SetField(char* Field, size_t Width, const std::string& Text) {
  std::memset(Field, 0, Width);
  Text.copy(Field, Text.size() < Width ? Text.size() : Width - 1);
}

// A summary to show on a terminal: no control character of it may reach one (a line
// break, an escape sequence, the 8-bit ones), and bytes that are not UTF-8 show as "?".
std::string Shown(const char* Summary) {
  std::string Out;
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Summary ? Summary : "");
  const int32_t Len = static_cast<int32_t>(std::strlen(Summary ? Summary : ""));
  for (int32_t I = 0; I < Len;) {
    const int32_t Start = I;
    UChar32 Ch;
    U8_NEXT(Bytes, I, Len, Ch);
    if (Ch < 0)
      Out += '?';
    else if (Ch < 0x20 || (Ch >= 0x7F && Ch < 0xA0))
      Out += ' ';
    else
      Out.append(reinterpret_cast<const char*>(Bytes) + Start, static_cast<size_t>(I - Start));
  }
  return Out;
}

struct Reader {
  CalendarIn& Out;

  void Skip(const char* Reason, const char* Summary) {
    Out.Skips.push_back({Reason, Shown(Summary)});
  }

  void TakeEvent(icalcomponent* E) {
    const char* Summary = icalcomponent_get_summary(E);
    if (icalcomponent_get_status(E) == ICAL_STATUS_CANCELLED) return Skip(Cancelled, Summary);
    if (icalcomponent_get_first_property(E, ICAL_RECURRENCEID_PROPERTY))
      return Skip(Override, Summary);
    icalproperty* StartProp = icalcomponent_get_first_property(E, ICAL_DTSTART_PROPERTY);
    const icaltimetype Start = icalcomponent_get_dtstart(E);
    if (StartProp == nullptr || icaltime_is_null_time(Start) || !icaltime_is_valid_time(Start))
      return Skip(NoStart, Summary);

    bool Yearly = false;
    if (icalproperty* Rule = icalcomponent_get_first_property(E, ICAL_RRULE_PROPERTY)) {
      if (icalcomponent_get_next_property(E, ICAL_RRULE_PROPERTY)) return Skip(ManyRules, Summary);
      std::string Often;
      if (const char* Why = NotYearlyOnItsDay(icalproperty_get_rrule(Rule), Start, Often))
        return Skip(Why, Summary);
      Yearly = true;
    }
    if (icalcomponent_get_first_property(E, ICAL_RDATE_PROPERTY)) return Skip(ExtraDates, Summary);

    int Year, Month, Day;
    if (!LocalDate(Start, Year, Month, Day) || Month < 1 || Month > 12 || Day < 1 ||
        Day > icaltime_days_in_month(Month, Year))
      return Skip(NoStart, Summary);
    if (!Yearly && (Year < 1990 || Year > 2089)) return Skip(OutOfYears, Summary);

    std::vector<std::string> Said;
    const std::string Text = EventFromSummary(Summary ? Summary : "", Said);
    if (Text.empty()) return Skip(NoText, Summary);
    int64_t Capped = 0;
    const int32_t Notice = NoticeDays(E, Capped);
    if (Capped)
      Said.push_back(std::to_string(Capped) + " days of notice made " + std::to_string(MostNotice) +
                     ", the most a note holds");
    if (icalparameter* Tz = icalproperty_get_first_parameter(StartProp, ICAL_TZID_PARAMETER);
        Tz != nullptr && Start.zone == nullptr && !Start.is_date) {
      const char* Id = icalparameter_get_tzid(Tz);
      Said.push_back(std::string("time zone ") + (Id ? Id : "") +
                     " is not known: its time taken as local time");
    }

    RemRecordInfo Rec;
    std::memset(&Rec, 0, sizeof Rec);
    char Date[16];
    std::snprintf(Date, sizeof Date, "%02d/%02d/%02d", Month % 100, Day % 100,
                  ((Year % 100) + 100) % 100);
    SetField(Rec.Date, sizeof Rec.Date, Date);
    SetField(Rec.Event, sizeof Rec.Event, Text);
    SetField(Rec.AdvanceNotice, sizeof Rec.AdvanceNotice, std::to_string(Notice));
    SetField(Rec.RemindEveryYear, sizeof Rec.RemindEveryYear, Yearly ? "Y" : "N");
    Out.Notes.push_back(Rec);
    for (std::string& What : Said) Out.Changes.push_back({Shown(Summary), What});
  }

  void TakeCalendar(icalcomponent* Cal) {
    for (icalcomponent* C = icalcomponent_get_first_component(Cal, ICAL_ANY_COMPONENT); C;
         C = icalcomponent_get_next_component(Cal, ICAL_ANY_COMPONENT)) {
      const icalcomponent_kind Kind = icalcomponent_isa(C);
      if (Kind == ICAL_VEVENT_COMPONENT) {
        TakeEvent(C);
      } else if (Kind != ICAL_VTIMEZONE_COMPONENT) {
        const std::string Why = NotTaken(Kind);
        Skip(Why.c_str(), icalcomponent_get_summary(C));
      }
    }
  }
};

}  // namespace

bool LooksLikeCalendar(const std::string& Text) {
  size_t Pos = Text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (Pos < Text.size() &&
         (Text[Pos] == ' ' || Text[Pos] == '\t' || Text[Pos] == '\r' || Text[Pos] == '\n'))
    ++Pos;
  static const char Begin[] = "BEGIN:VCALENDAR";
  if (Text.size() - Pos < sizeof Begin - 1) return false;
  for (size_t I = 0; I + 1 < sizeof Begin; ++I) {
    char C = Text[Pos + I];
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
    if (C != Begin[I]) return false;
  }
  return true;
}

CalendarIn CalendarToNotes(const std::string& Text) {
  UseLibical();
  CalendarIn Out;
  if (Text.size() > MaxCalendarBytes) {
    Out.Refused = "larger than " + std::to_string(MaxCalendarBytes >> 20) +
                  " MB, more than a calendar of notes can be";
    return Out;
  }
  if (Text.find('\0') != std::string::npos) {
    Out.Refused = "holds a zero byte, which no iCalendar text has";
    return Out;
  }
  Component Root(icalparser_parse_string(Text.c_str()));
  if (!Root) {
    Out.Refused = "libical cannot read it as iCalendar";
    return Out;
  }
  Reader R{Out};
  const icalcomponent_kind Kind = icalcomponent_isa(Root.get());
  bool Found = false;
  if (Kind == ICAL_VCALENDAR_COMPONENT) {
    Found = true;
    R.TakeCalendar(Root.get());
  } else if (Kind == ICAL_XROOT_COMPONENT) {
    for (icalcomponent* C = icalcomponent_get_first_component(Root.get(), ICAL_VCALENDAR_COMPONENT);
         C; C = icalcomponent_get_next_component(Root.get(), ICAL_VCALENDAR_COMPONENT)) {
      Found = true;
      R.TakeCalendar(C);
    }
  }
  if (!Found) {
    Out = CalendarIn{};
    Out.Refused = "holds no VCALENDAR";
  }
  return Out;
}

}  // namespace host::ical
