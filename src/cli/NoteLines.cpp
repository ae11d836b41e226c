#include "cli/NoteLines.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "cli/Cli.h"
#include "cli/Subcommands.h"
#include "dates/DateStr.h"
#include "dates/NoteWhen.h"
#include "platform/pc/Cp437.h"
#include "platform/term/Equip.h"
#include "platform/term/Presenter.h"
#include "platform/term/StdOut.h"

namespace cli {

namespace {

// A field's bytes as the glyphs the PC shows for them, in UTF-8 whatever the locale.
std::string FieldUtf8(const char* Field, size_t Width) {
  std::string Out;
  plat::AppendCp437Glyphs(Out, Field, FieldLen(Field, Width), true);
  return Out;
}

std::string NotesJson(const std::vector<ListedNote>& Notes, std::chrono::sys_days Today) {
  nlohmann::ordered_json List = nlohmann::ordered_json::array();
  for (const ListedNote& N : Notes) {
    nlohmann::ordered_json Note;
    if (N.When) {
      const std::chrono::year_month_day Ymd{*N.When};
      char Iso[16];
      std::snprintf(Iso, sizeof Iso, "%04d-%02u-%02u", static_cast<int>(Ymd.year()),
                    static_cast<unsigned>(Ymd.month()), static_cast<unsigned>(Ymd.day()));
      Note["date"] = Iso;
    } else {
      Note["date"] = nullptr;
    }
    Note["stored"] = FieldUtf8(N.Rec->Date, sizeof N.Rec->Date);
    Note["text"] = FieldUtf8(N.Rec->Event, sizeof N.Rec->Event);
    Note["notice"] = AdvNoticeFieldToLong(N.Rec->AdvanceNotice);
    Note["yearly"] = IsYearly(*N.Rec);
    if (N.When)
      Note["days_left"] = (*N.When - Today).count();
    else
      Note["days_left"] = nullptr;
    List.push_back(std::move(Note));
  }
  return List.dump(2) + "\n";
}

}  // namespace

void SortByDay(std::vector<ListedNote>& Notes) {
  // In place, with the record's place in its array for the file's order among equal days:
  // a stable sort would want a buffer of fresh memory as large as the list.
  std::sort(Notes.begin(), Notes.end(), [](const ListedNote& A, const ListedNote& B) {
    if (A.When.has_value() != B.When.has_value()) return A.When.has_value();
    if (A.When && *A.When != *B.When) return *A.When < *B.When;
    return std::less<const RemRecordInfo*>()(A.Rec, B.Rec);
  });
}

namespace {

// How the lines look on this run's standard output.
struct LineLook {
  bool Utf8;
  bool Colour;
};

LineLook LookOfStdout() {
  return {plat::HostIsUtf8(), plat::StdIsTerminal() && !plat::EnvNoColour()};
}

// What comes before the event: for a note with a day, the same for every note of that day.
void AppendWhen(std::string& Out, const RemRecordInfo& Rec,
                std::optional<std::chrono::sys_days> Day, std::chrono::sys_days Today,
                const LineLook& Look) {
  if (Day) {
    if (Look.Colour) Out += "\033[36m";
    Out += DayAndDate(*Day);
    if (Look.Colour) Out += "\033[m";
    Out += "  ";
    Out += DaysFromToday(*Day, Today);
  } else {
    plat::AppendCp437Glyphs(Out, Rec.Date, FieldLen(Rec.Date, sizeof Rec.Date), Look.Utf8);
    Out += "  not a day of the calendar";
  }
  Out += "  ";
}

void AppendEvent(std::string& Out, const RemRecordInfo& Rec, const LineLook& Look) {
  plat::AppendCp437Glyphs(Out, Rec.Event, FieldLen(Rec.Event, sizeof Rec.Event), Look.Utf8);
  if (IsYearly(Rec)) Out += " (yearly)";
  Out += '\n';
}

// The lines of Notes on standard output, the part before the event worked out once for
// each run of one day, four pages at a time through one string.
void SayNoteLines(const std::vector<ListedNote>& Notes, std::chrono::sys_days Today) {
  constexpr size_t Part = size_t{16} * 1024;
  const LineLook Look = LookOfStdout();
  std::string Text;
  Text.reserve(Part + 512);
  std::string When;
  std::optional<std::chrono::sys_days> WhenOf;
  for (const ListedNote& N : Notes) {
    if (!N.When || N.When != WhenOf) {
      When.clear();
      AppendWhen(When, *N.Rec, N.When, Today, Look);
      WhenOf = N.When;
    }
    Text += When;
    AppendEvent(Text, *N.Rec, Look);
    if (Text.size() >= Part) {
      std::fwrite(Text.data(), 1, Text.size(), stdout);
      Text.clear();
    }
  }
  SayOwnLines(Text);
}

}  // namespace

int SayNotes(const std::vector<ListedNote>& Notes, std::chrono::sys_days Today, bool Json) {
  if (Json)
    SayOwnLines(NotesJson(Notes, Today));
  else
    SayNoteLines(Notes, Today);
  if (std::ferror(stdout) == 0) return ExitOk;
  Complain("cannot write the notes to standard output");
  return ExitFailed;
}

bool IsYearly(const RemRecordInfo& Rec) { return Rec.RemindEveryYear[0] == 'Y'; }

std::string NoteLine(const RemRecordInfo& Rec, std::optional<std::chrono::sys_days> Day,
                     std::chrono::sys_days Today) {
  const LineLook Look = LookOfStdout();
  std::string Out;
  AppendWhen(Out, Rec, Day, Today, Look);
  AppendEvent(Out, Rec, Look);
  return Out;
}

namespace {

// The plain letter a note keeps for one that code page 437 lacks and that reads well as
// that letter, or 0 for one that must be replaced by hand.
char StandInLetter(uint32_t CodePoint) {
  switch (CodePoint) {
    case 0x00F8:  // ø
      return 'o';
    case 0x00D8:  // Ø
      return 'O';
    default:
      return 0;
  }
}

}  // namespace

bool TextToCp437(const std::string& Text, std::string& Bytes, std::string& Why,
                 std::string* StoodIn) {
  Bytes.clear();
  if (StoodIn != nullptr) StoodIn->clear();
  for (size_t Pos = 0; Pos < Text.size();) {
    const size_t Start = Pos;
    uint8_t Byte = 0;
    uint32_t CodePoint = 0;
    switch (plat::ReadUtf8AsCp437(Text, Pos, Byte, CodePoint)) {
      case plat::Cp437Read::Byte:
        Bytes += static_cast<char>(Byte);
        break;
      case plat::Cp437Read::NotUtf8: {
        char Hex[8];
        std::snprintf(Hex, sizeof Hex, "0x%02X", static_cast<unsigned char>(Text[Start]));
        Why = std::string("the byte ") + Hex +
              " is not UTF-8 text; type the text in a UTF-8 "
              "terminal";
        return false;
      }
      case plat::Cp437Read::NotInCp437: {
        if (const char Letter = StandInLetter(CodePoint); Letter != 0 && StoodIn != nullptr) {
          const std::string Said = Text.substr(Start, Pos - Start) + " as " + Letter;
          if (StoodIn->find(Said) == std::string::npos)
            *StoodIn += (StoodIn->empty() ? "" : ", ") + Said;
          Bytes += Letter;
          break;
        }
        char Name[16];
        std::snprintf(Name, sizeof Name, "U+%04X", static_cast<unsigned>(CodePoint));
        Why = "\"" + Text.substr(Start, Pos - Start) + "\" (" + Name +
              ") is not a character "
              "of code page 437, the PC's character set; replace it";
        return false;
      }
    }
  }
  return true;
}

}  // namespace cli
