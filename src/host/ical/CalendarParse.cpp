// The two readings of a calendar's text. The first keeps each VCALENDAR's frame: its own
// properties and its VTIMEZONEs, which may come after the events that use them. The second
// parses every other component alone and hands it over inside its calendar's frame.
#include "host/ical/CalendarParse.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace host::ical {

namespace {

thread_local size_t LookedAt = 0;

// libical's own generator for a string looks for the end of the line afresh for every
// piece of it that it hands out, so a line of n bytes costs n * n / 80; this one looks once.
struct LineSource {
  const char* Pos;
  const char* End;
  const char* LineEnd = nullptr;  // behind the "\n" of the line Pos is in, or End
};

char* NextPiece(char* Out, size_t Size, void* Data) {
  auto* S = static_cast<LineSource*>(Data);
  if (S->Pos >= S->End || Size < 2) return nullptr;
  if (S->LineEnd == nullptr || S->LineEnd <= S->Pos) {
    const void* Nl = std::memchr(S->Pos, '\n', static_cast<size_t>(S->End - S->Pos));
    S->LineEnd = Nl ? static_cast<const char*>(Nl) + 1 : S->End;
    LookedAt += static_cast<size_t>(S->LineEnd - S->Pos);
  }
  size_t N = static_cast<size_t>(S->LineEnd - S->Pos);
  if (N > Size - 1) N = Size - 1;
  std::memcpy(Out, S->Pos, N);
  Out[N] = '\0';
  S->Pos += N;
  return Out;
}

struct ParserFree {
  void operator()(icalparser* P) const { icalparser_free(P); }
};
using Parser = std::unique_ptr<icalparser, ParserFree>;

struct LineFree {
  void operator()(char* Line) const { icalmemory_free_buffer(Line); }
};
using Line = std::unique_ptr<char, LineFree>;

// The content lines of the text, unfolded by libical.
class Lines {
 public:
  explicit Lines(const std::string& Text)
      : Source{Text.data(), Text.data() + Text.size()}, Reader(icalparser_new()) {
    icalparser_set_gen_data(Reader.get(), &Source);
  }
  Line Next() { return Line(icalparser_get_line(Reader.get(), NextPiece)); }

 private:
  LineSource Source;
  Parser Reader;  // only its line reading is used: it keeps the piece it has read ahead
};

enum class Mark { None, Begin, End };

// A BEGIN or END line and the name of its component, as libical's parser reads them: the
// line's name runs to the first ";" or ":", blanks around it left out, and the component's
// name follows it.
Mark MarkOf(const char* L, const char*& Name) {
  size_t NameLen = std::strcspn(L, ";:");
  if (L[NameLen] == '\0') return Mark::None;
  Name = L + NameLen + 1;
  while (*L == ' ' || *L == '\t') ++L, --NameLen;
  while (NameLen > 0 && (L[NameLen - 1] == ' ' || L[NameLen - 1] == '\t')) --NameLen;
  if (NameLen == 5 && strncasecmp(L, "BEGIN", 5) == 0) return Mark::Begin;
  if (NameLen == 3 && strncasecmp(L, "END", 3) == 0) return Mark::End;
  return Mark::None;
}

// Where a line belongs: outside every component, in a VCALENDAR's frame (its own lines and
// its VTIMEZONEs), in an entry of a VCALENDAR, or in another component at the top.
enum class Place { Outside, Frame, Entry, OtherRoot };

// Follows the nesting of the lines, the same in both readings.
class Nesting {
 public:
  // The place of the line, and what it opens or closes.
  Place Take(const char* L, Mark& M) {
    const char* Name = "";
    M = MarkOf(L, Name);
    if (M == Mark::Begin) {
      if (Depth == 0) Top = strcasecmp(Name, "VCALENDAR") == 0 ? Place::Frame : Place::OtherRoot;
      if (Depth == 1 && Top == Place::Frame)
        InCal = strcasecmp(Name, "VTIMEZONE") == 0 ? Place::Frame : Place::Entry;
      ++Depth;
      return Now();
    }
    if (M == Mark::End) {
      if (Depth == 0) return Place::Outside;
      const Place Was = Now();
      --Depth;
      return Was;
    }
    return Depth == 0 ? Place::Outside : Now();
  }
  size_t DepthNow() const { return Depth; }

 private:
  Place Now() const { return Top != Place::Frame || Depth <= 1 ? Top : InCal; }
  size_t Depth = 0;
  Place Top = Place::Outside;
  Place InCal = Place::Frame;
};

// A parser for one component after another. libical may read the nesting of odd lines
// otherwise than Nesting does: what it gives back is taken as it comes, and when the END
// that closes a component here gives nothing back, what it holds is dropped with the
// parser (its own clean-up would leave the parser holding what it hands out).
class ComponentParser {
 public:
  Component Add(char* L) { return Component(icalparser_add_line(P.get(), L)); }
  void Drop() { P.reset(icalparser_new()); }

 private:
  Parser P{icalparser_new()};
};

}  // namespace

size_t LineBytesLookedAt() { return LookedAt; }

CalendarWalk WalkCalendar(const std::string& Text,
                          const std::function<void(icalcomponent* Entry)>& Entry) {
  CalendarWalk Walk;
  std::vector<Component> Frames;  // one per VCALENDAR read to its END, null when unreadable
  {
    Lines In(Text);
    Nesting Nest;
    ComponentParser FrameParser;
    Component Frame;
    while (Line L = In.Next()) {
      Mark M;
      const Place P = Nest.Take(L.get(), M);
      const bool Closes = M == Mark::End && Nest.DepthNow() == 0;
      if (P == Place::Frame) {
        Component Made = FrameParser.Add(L.get());
        if (Closes && !Made) FrameParser.Drop();
        if (Made && !Frame) Frame = std::move(Made);
        if (!Closes) continue;
        if (Frame && icalcomponent_isa(Frame.get()) != ICAL_VCALENDAR_COMPONENT) Frame.reset();
        if (Frame) ++Walk.Calendars;
        Frames.push_back(std::move(Frame));
      } else if (P == Place::OtherRoot && Closes) {
        ++Walk.OtherRoots;
      }
    }
  }
  Lines In(Text);
  Nesting Nest;
  ComponentParser EntryParser;
  size_t Calendar = 0;  // the VCALENDARs begun so far
  while (Line L = In.Next()) {
    Mark M;
    const Place P = Nest.Take(L.get(), M);
    if (P == Place::Frame && M == Mark::Begin && Nest.DepthNow() == 1) ++Calendar;
    if (P != Place::Entry) continue;
    const bool Closes = M == Mark::End && Nest.DepthNow() == 1;
    Component E = EntryParser.Add(L.get());
    icalcomponent* Frame =
        Calendar >= 1 && Calendar <= Frames.size() ? Frames[Calendar - 1].get() : nullptr;
    if (Closes && !E) EntryParser.Drop();
    if (!E || Frame == nullptr) continue;
    icalcomponent_add_component(Frame, E.get());
    Entry(E.get());
    icalcomponent_remove_component(Frame, E.get());
  }
  return Walk;
}

}  // namespace host::ical
