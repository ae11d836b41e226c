// An item of the vdir is a calendar with one VEVENT (or a VTODO, or an event with its
// overrides: what a note cannot hold, which the sync leaves as it is).
#include "host/ical/SyncItem.h"

#include <vector>

#include "host/ical/Calendar.h"

namespace host::ical {

namespace {

// The content lines of Text, unfolded, CRLF or LF.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Out;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(Pos, End - Pos);
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (!Line.empty() && (Line[0] == ' ' || Line[0] == '\t') && !Out.empty())
      Out.back() += Line.substr(1);
    else
      Out.push_back(Line);
    Pos = End + 1;
  }
  return Out;
}

std::string Upper(std::string S) {
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  return S;
}

// The name of a content line ("DTSTART" of "DTSTART;VALUE=DATE:20270101"), upper case.
std::string NameOf(const std::string& Line) {
  const size_t End = Line.find_first_of(";:");
  return Upper(Line.substr(0, End));
}

std::string ValueOf(const std::string& Line) {
  const size_t Colon = Line.find(':');
  return Colon == std::string::npos ? "" : Line.substr(Colon + 1);
}

}  // namespace

std::string NoteItem(const RemRecordInfo& Rec, const std::string& Uid, std::time_t Stamp,
                     int ThisYear) {
  RemRecordInfo Named = Rec;
  // A name of its own makes the export's UID "<name>@tickwell", which is then replaced.
  std::memset(Named.ID, 0, sizeof Named.ID);
  std::memcpy(Named.ID, "x", 1);
  CalendarOut Out = NotesToCalendar({Named}, Stamp, ThisYear);
  if (!Out.Unheld.empty()) return "";
  const std::string Was = "UID:x@tickwell\r\n";
  const size_t At = Out.Text.find(Was);
  if (At == std::string::npos) return "";
  Out.Text.replace(At, Was.size(), "UID:" + Uid + "\r\n");
  return Out.Text;
}

ItemIn ReadItem(const std::string& Text) {
  ItemIn In;
  if (Text.find('\0') != std::string::npos) return In;
  size_t Events = 0, Others = 0;
  bool Timed = false, Rule = false, InCalendar = false;
  for (const std::string& Line : Lines(Text)) {
    const std::string Name = NameOf(Line);
    if (Name == "BEGIN") {
      const std::string What = Upper(ValueOf(Line));
      if (What == "VCALENDAR")
        InCalendar = true;
      else if (What == "VEVENT")
        ++Events;
      else if (What != "VALARM" && What != "VTIMEZONE" && What != "STANDARD" && What != "DAYLIGHT")
        ++Others;
    } else if (Name == "UID" && In.Uid.empty()) {
      In.Uid = ValueOf(Line);
    } else if (Name == "DTSTART" && ValueOf(Line).find('T') != std::string::npos) {
      Timed = true;
    } else if (Name == "RRULE") {
      Rule = true;
    }
  }
  In.Calendar = InCalendar && !In.Uid.empty();
  if (!In.Calendar || Events != 1 || Others != 0 || (Timed && Rule)) return In;
  CalendarIn Read = CalendarToNotes(Text);
  if (!Read.Refused.empty() || Read.Notes.size() != 1 || !Read.Skips.empty()) return In;
  In.Held = true;
  In.Note = Read.Notes[0];
  return In;
}

}  // namespace host::ical
