// Fuzz target for the import of iCalendar files: any bytes are refused whole or give notes
// that the editor could have stored (a real date, days of notice of at most three digits,
// an event of the characters a note holds), and those notes exported and read again are
// the very same notes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "dates/DateStr.h"
#include "host/ical/Calendar.h"

namespace {

bool Digits(const char* Field, size_t Width) {
  const size_t Len = FieldLen(Field, Width);
  if (Len == 0 || Len == Width) return false;
  for (size_t I = 0; I < Len; ++I)
    if (Field[I] < '0' || Field[I] > '9') return false;
  return true;
}

bool EventHeld(const RemRecordInfo& R) {
  const size_t Len = FieldLen(R.Event, sizeof R.Event);
  if (Len == 0 || Len > 79 || R.Event[0] == ' ' || R.Event[Len - 1] == ' ') return false;
  for (size_t I = 0; I < Len; ++I) {
    const unsigned char B = static_cast<unsigned char>(R.Event[I]);
    if (B < 32 || B == 126 || B == 127) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Zoned = [] {
    // A zone of its own, so that times in zones are converted the same on every machine.
    setenv("TZ", "<+05>-5", 1);
    tzset();
    return true;
  }();
  (void)Zoned;
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  const host::ical::CalendarIn In = host::ical::CalendarToNotes(Bytes);
  if (!In.Refused.empty()) {
    TW_REQUIRE(In.Notes.empty() && In.Skips.empty() && In.Changes.empty());
    return 0;
  }
  for (const RemRecordInfo& R : In.Notes) {
    TW_REQUIRE(R.ID[0] == '\0' && R.LastModDate[0] == '\0');
    TW_REQUIRE(std::strlen(R.Date) == 8 && ValidDateCk(R.Date) == 0);
    TW_REQUIRE(Digits(R.AdvanceNotice, sizeof R.AdvanceNotice));
    TW_REQUIRE(std::strcmp(R.RemindEveryYear, "Y") == 0 ||
               std::strcmp(R.RemindEveryYear, "N") == 0);
    TW_REQUIRE(EventHeld(R));
  }
  const host::ical::CalendarOut Out = host::ical::NotesToCalendar(In.Notes, 1798502400, 2026);
  TW_REQUIRE(Out.Unheld.empty());
  const host::ical::CalendarIn Again = host::ical::CalendarToNotes(Out.Text);
  TW_REQUIRE(Again.Refused.empty() && Again.Skips.empty() && Again.Changes.empty());
  TW_REQUIRE(fuzzhost::SameRecords(Again.Notes, In.Notes));
  return 0;
}
