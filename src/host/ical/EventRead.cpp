// A VEVENT to a note: its start as a date where the user lives, its rule as the yearly
// flag, its earliest alarm as the days of notice, its summary as the event text. libical
// reads the event; here it is only looked at.
#include "host/ical/EventRead.h"

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/ical/EventText.h"
#include "host/ical/Zones.h"

namespace host::ical {

namespace {

constexpr int32_t DefaultNotice = 7;  // the editor's Add starts with 7 days
constexpr int32_t MostNotice = 999;   // three digits in the note
constexpr int64_t DaySeconds = 86400;

// The reasons an event is not taken, counted by their text.
const char Cancelled[] = "cancelled (STATUS:CANCELLED)";
const char Override[] = "a change to one occurrence of a repeating event (RECURRENCE-ID)";
const char NoStart[] = "no start date that can be read (DTSTART)";
const char NoText[] = "no text (SUMMARY)";
const char OutOfYears[] =
    "a one-time date outside 1990 to 2089, the years a note's two digits mean";
const char ManyRules[] = "repeats by more than one rule (RRULE)";
const char Ends[] = "repeats yearly but ends (COUNT or UNTIL)";
const char NotOnItsDay[] = "repeats yearly but not on its own day every year";

std::string RepeatsOften(icalrecurrencetype_frequency Freq) {
  const char* Name = icalrecur_freq_to_string(Freq);
  std::string Lower = Name ? Name : "";
  for (char& C : Lower) C = static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C);
  if (Lower.empty()) Lower = "other than yearly";
  return "repeats " + Lower + "; a note repeats only every year";
}

bool NoneIn(const short* List) { return List[0] == ICAL_RECURRENCE_ARRAY_MAX; }
bool JustIn(const short* List, int Value) {
  return List[0] == Value && List[1] == ICAL_RECURRENCE_ARRAY_MAX;
}
bool OnlyIn(const short* List, int Value) { return NoneIn(List) || JustIn(List, Value); }

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

// Why the rule is not "every year on the day of Start", or null when it is. LeapDay: the
// rule is the last day of February every year (the 29th in leap years, the 28th in the
// others), as calendars keep a birthday on the 29th.
const char* NotYearlyOnItsDay(const icalrecurrencetype& R, const icaltimetype& Start,
                              std::string& Often, bool& LeapDay) {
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
      !OnlyIn(R.by_month, Start.month))
    return NotOnItsDay;
  const bool LastOfFebruary =
      Start.month == 2 && Start.day == icaltime_days_in_month(2, Start.year);
  if (LastOfFebruary && JustIn(R.by_month, 2) &&
      (JustIn(R.by_month_day, -1) || JustIn(R.by_month_day, 29))) {
    LeapDay = true;
    return nullptr;
  }
  return OnlyIn(R.by_month_day, Start.day) ? nullptr : NotOnItsDay;
}

const char* TzidOf(icalproperty* P) {
  icalparameter* Param = P ? icalproperty_get_first_parameter(P, ICAL_TZID_PARAMETER) : nullptr;
  return Param ? icalparameter_get_tzid(Param) : nullptr;
}

bool SameText(const char* A, const char* B) {
  return (A == nullptr || B == nullptr) ? A == B : std::strcmp(A, B) == 0;
}

bool AtMidnight(const icaltimetype& T) { return T.hour == 0 && T.minute == 0 && T.second == 0; }

// An event written with times that is a whole day, or days, all the same: marked so by the
// program that wrote it, or from midnight to midnight in one zone.
bool AllDayWithTimes(icalcomponent* E, icalproperty* StartProp, const icaltimetype& Start) {
  for (icalproperty* P = icalcomponent_get_first_property(E, ICAL_X_PROPERTY); P;
       P = icalcomponent_get_next_property(E, ICAL_X_PROPERTY)) {
    const char* Name = icalproperty_get_x_name(P);
    const char* Value = icalproperty_get_x(P);
    if (Name == nullptr || Value == nullptr) continue;
    if ((strcasecmp(Name, "X-MICROSOFT-CDO-ALLDAYEVENT") == 0 && strcasecmp(Value, "TRUE") == 0) ||
        (strcasecmp(Name, "X-FUNAMBOL-ALLDAY") == 0 && std::strcmp(Value, "1") == 0))
      return true;
  }
  if (!AtMidnight(Start)) return false;
  icalproperty* EndProp = icalcomponent_get_first_property(E, ICAL_DTEND_PROPERTY);
  const bool Lasts =
      EndProp != nullptr || icalcomponent_get_first_property(E, ICAL_DURATION_PROPERTY) != nullptr;
  if (!Lasts) return false;
  const icaltimetype End = icalcomponent_get_dtend(E);
  if (icaltime_is_null_time(End) || End.is_date || !AtMidnight(End)) return false;
  if (EndProp != nullptr) {
    const icaltimetype Written = icalproperty_get_dtend(EndProp);
    if (!SameText(TzidOf(StartProp), TzidOf(EndProp)) ||
        icaltime_is_utc(Written) != icaltime_is_utc(Start))
      return false;
  }
  return icaltime_compare_date_only(End, Start) > 0;
}

int64_t DayNumber(int Year, int Month, int Day) {
  using namespace std::chrono;
  return sys_days{year{Year} / month{static_cast<unsigned>(Month)} /
                  day{static_cast<unsigned>(Day)}}
      .time_since_epoch()
      .count();
}

int64_t FloorDiv(int64_t A, int64_t B) { return A / B - (A % B != 0 && (A < 0) != (B < 0)); }

// Where and when the event starts for the user: the local date, and the moment, of a time
// in a zone; a date, a floating time or an all-day event as it stands.
struct LocalStart {
  int Year = 0, Month = 0, Day = 0;
  bool Zoned = false;  // At is a moment; else the start is a wall time of the local zone
  std::time_t At = 0;
  int64_t SecondOfDay = 0;

  bool Read(const icaltimetype& Start, bool AsItStands) {
    Year = Start.year;
    Month = Start.month;
    Day = Start.day;
    if (Start.is_date || AsItStands || Start.zone == nullptr) {
      SecondOfDay =
          Start.is_date || AsItStands ? 0 : Start.hour * 3600 + Start.minute * 60 + Start.second;
      return true;
    }
    Zoned = true;
    At = icaltime_as_timet_with_zone(Start, Start.zone);
    std::tm Local{};
    if (localtime_r(&At, &Local) == nullptr) return false;
    Year = Local.tm_year + 1900;
    Month = Local.tm_mon + 1;
    Day = Local.tm_mday;
    SecondOfDay = Local.tm_hour * 3600 + Local.tm_min * 60 + Local.tm_sec;
    return true;
  }

  // The local days from an alarm Offset seconds from the start to the start's own day; 0
  // for an alarm on the day or after.
  int64_t DaysBefore(int64_t Offset) const {
    const int64_t StartDay = DayNumber(Year, Month, Day);
    int64_t AlarmDay = StartDay + FloorDiv(SecondOfDay + Offset, DaySeconds);
    if (Zoned) {
      const std::time_t When = At + Offset;
      std::tm Local{};
      if (localtime_r(&When, &Local) != nullptr)
        AlarmDay = DayNumber(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday);
    }
    return StartDay > AlarmDay ? StartDay - AlarmDay : 0;
  }
};

// The seconds of a duration, counted wide: libical's own count is an int.
int64_t Seconds(const icaldurationtype& D) {
  const int64_t S = ((static_cast<int64_t>(D.weeks) * 7 + D.days) * 24 + D.hours) * 3600 +
                    static_cast<int64_t>(D.minutes) * 60 + D.seconds;
  return D.is_neg ? -S : S;
}

// What libical wrote in place of a TRIGGER it could not read: the text it had, as it was.
std::string UnreadTrigger(icalcomponent* Alarm) {
  for (icalproperty* P = icalcomponent_get_first_property(Alarm, ICAL_XLICERROR_PROPERTY); P;
       P = icalcomponent_get_next_property(Alarm, ICAL_XLICERROR_PROPERTY)) {
    const char* Error = icalproperty_get_xlicerror(P);
    if (Error == nullptr || std::strstr(Error, "TRIGGER") == nullptr) continue;
    // "Can't parse as DURATION value in TRIGGER property. Removing entire property: -P300S"
    static const char Behind[] = "property: ";
    const char* Value = std::strstr(Error, Behind);
    return Value ? ShownSummary(Value + sizeof Behind - 1) : std::string();
  }
  return std::string();
}

// The days of notice: the local days between the earliest alarm relative to the start and
// the start; the default without one. Unread: the text of each TRIGGER that could not be
// read. Capped says the days it had before the cap.
int32_t NoticeDays(icalcomponent* Event, const LocalStart& Start, std::vector<std::string>& Unread,
                   int64_t& Capped) {
  bool Any = false;
  int64_t Most = 0;
  for (icalcomponent* A = icalcomponent_get_first_component(Event, ICAL_VALARM_COMPONENT); A;
       A = icalcomponent_get_next_component(Event, ICAL_VALARM_COMPONENT)) {
    icalproperty* P = icalcomponent_get_first_property(A, ICAL_TRIGGER_PROPERTY);
    if (P == nullptr) {
      Unread.push_back(UnreadTrigger(A));
      continue;
    }
    icalparameter* Rel = icalproperty_get_first_parameter(P, ICAL_RELATED_PARAMETER);
    if (Rel != nullptr && icalparameter_get_related(Rel) == ICAL_RELATED_END) continue;
    const icaltriggertype T = icalproperty_get_trigger(P);
    if (!icaltime_is_null_time(T.time)) continue;
    if (icaltriggertype_is_bad_trigger(T)) {
      const char* Text = icalproperty_get_value_as_string(P);
      Unread.push_back(ShownSummary(Text));
      continue;
    }
    const int64_t Days = Start.DaysBefore(Seconds(T.duration));
    if (!Any || Days > Most) Most = Days;
    Any = true;
  }
  if (!Any) return DefaultNotice;
  Capped = Most > MostNotice ? Most : 0;
  return static_cast<int32_t>(Most > MostNotice ? MostNotice : Most);
}

size_t Count(icalcomponent* E, icalproperty_kind Kind) {
  size_t N = 0;
  for (icalproperty* P = icalcomponent_get_first_property(E, Kind); P;
       P = icalcomponent_get_next_property(E, Kind))
    ++N;
  return N;
}

std::string Dates(size_t N, const char* What) {
  return std::to_string(N) + (N == 1 ? " date " : " dates ") + What +
         (N == 1 ? " is not kept" : " are not kept");
}

void SetField(char* Field, size_t Width, const std::string& Text) {
  std::memset(Field, 0, Width);
  Text.copy(Field, Text.size() < Width ? Text.size() : Width - 1);
}

}  // namespace

void EventReader::Skip(const std::string& Reason, const char* Summary) {
  Out.Skips.push_back({Reason, ShownSummary(Summary)});
}

void EventReader::Take(icalcomponent* E) {
  const char* Summary = icalcomponent_get_summary(E);
  if (icalcomponent_get_status(E) == ICAL_STATUS_CANCELLED) return Skip(Cancelled, Summary);
  if (icalcomponent_get_first_property(E, ICAL_RECURRENCEID_PROPERTY))
    return Skip(Override, Summary);
  icalproperty* StartProp = icalcomponent_get_first_property(E, ICAL_DTSTART_PROPERTY);
  icaltimetype Start = icalcomponent_get_dtstart(E);
  if (StartProp == nullptr || icaltime_is_null_time(Start) || !icaltime_is_valid_time(Start))
    return Skip(NoStart, Summary);

  bool Yearly = false, LeapDay = false;
  if (icalproperty* Rule = icalcomponent_get_first_property(E, ICAL_RRULE_PROPERTY)) {
    if (icalcomponent_get_next_property(E, ICAL_RRULE_PROPERTY)) return Skip(ManyRules, Summary);
    std::string Often;
    if (const char* Why = NotYearlyOnItsDay(icalproperty_get_rrule(Rule), Start, Often, LeapDay))
      return Skip(Why, Summary);
    Yearly = true;
  }

  // A zone neither the file nor the host's zone database has may be a Windows zone name.
  const char* Tzid = TzidOf(StartProp);
  if (Tzid != nullptr && Start.zone == nullptr && !Start.is_date) {
    if (icaltimezone* Zone = WindowsZone(Tzid)) {
      Start = icaltime_set_timezone(&Start, Zone);
    } else if (ZonesSaid.insert(Tzid).second) {
      const std::string Local = LocalZoneName();
      Out.Said.push_back("Time zone " + ShownSummary(Tzid) +
                         " is not known: its times are taken as local time" +
                         (Local.empty() ? "" : " (" + ShownSummary(Local.c_str()) + ")") + ".");
    }
  }

  LocalStart When;
  const bool AllDay = !Start.is_date && AllDayWithTimes(E, StartProp, Start);
  if (!When.Read(Start, AllDay) || When.Month < 1 || When.Month > 12 || When.Day < 1 ||
      When.Day > icaltime_days_in_month(When.Month, When.Year))
    return Skip(NoStart, Summary);
  if (!Yearly && (When.Year < 1990 || When.Year > 2089)) return Skip(OutOfYears, Summary);

  std::vector<std::string> Whats;
  const std::string Text = EventFromSummary(Summary ? Summary : "", Whats);
  if (Text.empty()) return Skip(NoText, Summary);
  int64_t Capped = 0;
  std::vector<std::string> Unread;
  const int32_t Notice = NoticeDays(E, When, Unread, Capped);
  if (Capped)
    Whats.push_back(std::to_string(Capped) + " days of notice made " + std::to_string(MostNotice) +
                    ", the most a note holds");
  for (const std::string& Trigger : Unread)
    Whats.push_back((Trigger.empty() ? std::string("an alarm without a TRIGGER")
                                     : "TRIGGER " + Trigger + " cannot be read") +
                    ": the note has " + std::to_string(Notice) + " days of notice");
  if (const size_t N = Count(E, ICAL_EXDATE_PROPERTY))
    Whats.push_back(Dates(N, "excluded in the calendar"));
  if (const size_t N = Count(E, ICAL_RDATE_PROPERTY))
    Whats.push_back(Dates(N, "added in the calendar"));

  // A note on 29 February reminds every year, on the 28th in the others: its year is the
  // latest leap year.
  int Year = When.Year;
  if (LeapDay) {
    When.Month = 2;
    When.Day = 29;
    while (!IsLeapYear(Year)) --Year;
  }
  RemRecordInfo Rec;
  std::memset(&Rec, 0, sizeof Rec);
  char Date[16];
  std::snprintf(Date, sizeof Date, "%02d/%02d/%02d", When.Month % 100, When.Day % 100,
                ((Year % 100) + 100) % 100);
  SetField(Rec.Date, sizeof Rec.Date, Date);
  SetField(Rec.Event, sizeof Rec.Event, Text);
  SetField(Rec.AdvanceNotice, sizeof Rec.AdvanceNotice, std::to_string(Notice));
  SetField(Rec.RemindEveryYear, sizeof Rec.RemindEveryYear, Yearly ? "Y" : "N");
  Out.Notes.push_back(Rec);
  for (std::string& What : Whats) Out.Changes.push_back({ShownSummary(Summary), What});
}

}  // namespace host::ical
