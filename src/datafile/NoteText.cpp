// The readable notes list: parsing with line-numbered reasons, and writing it back.
#include "datafile/NoteText.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <span>

#include "dates/DateStr.h"
#include "platform/pc/Cp437.h"

namespace {

struct FieldRef {
  const char* Name;
  size_t Offset;
  size_t Width;
};

const FieldRef IdField{"ID", offsetof(RemRecordInfo, ID), sizeof RemRecordInfo::ID};
const FieldRef DateField{"Date", offsetof(RemRecordInfo, Date), sizeof RemRecordInfo::Date};
const FieldRef EventField{"Event", offsetof(RemRecordInfo, Event), sizeof RemRecordInfo::Event};
const FieldRef AdvField{"AdvanceNotice", offsetof(RemRecordInfo, AdvanceNotice),
                        sizeof RemRecordInfo::AdvanceNotice};
const FieldRef YearField{"RemindEveryYear", offsetof(RemRecordInfo, RemindEveryYear),
                         sizeof RemRecordInfo::RemindEveryYear};
const FieldRef LmdField{"LastModDate", offsetof(RemRecordInfo, LastModDate),
                        sizeof RemRecordInfo::LastModDate};

RemRecordInfo DeletedRecord() {
  RemRecordInfo Rec;
  std::memset(&Rec, 0, sizeof Rec);
  std::memcpy(Rec.ID, DelStr, sizeof DelStr);
  std::memcpy(Rec.Date, DelStr, sizeof DelStr);
  std::memcpy(Rec.Event, DelStr, sizeof DelStr);
  return Rec;
}

// ---------------------------------------------------------------- reading the list

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

int HexVal(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Why a character of the text cannot stand in a note, and what to write instead.
std::string CharWhy(const std::string& Char, uint32_t CodePoint) {
  for (unsigned B = 0; B < 0x80; ++B) {
    if (B >= 0x20 && B < 0x7F) continue;
    if (plat::Cp437ToUnicode(static_cast<uint8_t>(B)) != CodePoint) continue;
    char Hex[5];
    std::snprintf(Hex, sizeof Hex, "\\x%02X", B);
    return "\"" + Char + "\" is the picture of a control byte; write it as " + Hex;
  }
  char Name[16];
  std::snprintf(Name, sizeof Name, "U+%04X", static_cast<unsigned>(CodePoint));
  return "\"" + Char + "\" (" + Name + ") is not a character of code page 437, the PC's " +
         "character set; replace it, or write \\xHH for the byte you mean";
}

// The bytes a token stands for; false with Why set on a bad escape. The text is UTF-8: a
// character beyond ASCII stands for the code page 437 byte whose glyph it is.
bool Unescape(const std::string& Tok, std::string& Out, std::string& Why) {
  Out.clear();
  if (Tok == "-") return true;
  for (size_t I = 0; I < Tok.size();) {
    if (static_cast<unsigned char>(Tok[I]) >= 0x80) {
      const size_t Start = I;
      uint8_t Byte = 0;
      uint32_t CodePoint = 0;
      switch (plat::ReadUtf8AsCp437(Tok, I, Byte, CodePoint)) {
        case plat::Cp437Read::Byte:
          Out += static_cast<char>(Byte);
          continue;
        case plat::Cp437Read::NotUtf8: {
          char Hex[5];
          std::snprintf(Hex, sizeof Hex, "\\x%02X", static_cast<unsigned char>(Tok[Start]));
          Why = std::string("the byte ") + Hex +
                " is not UTF-8 text; save the list as UTF-8, "
                "or write the byte as " +
                Hex;
          return false;
        }
        case plat::Cp437Read::NotInCp437:
          Why = CharWhy(Tok.substr(Start, I - Start), CodePoint);
          return false;
      }
    }
    if (Tok[I] != '\\') {
      Out += Tok[I++];
      continue;
    }
    if (I + 1 < Tok.size() && Tok[I + 1] == '\\') {
      Out += '\\';
      I += 2;
    } else if (I + 3 < Tok.size() && Tok[I + 1] == 'x' && HexVal(Tok[I + 2]) >= 0 &&
               HexVal(Tok[I + 3]) >= 0) {
      Out += static_cast<char>(HexVal(Tok[I + 2]) * 16 + HexVal(Tok[I + 3]));
      I += 4;
    } else {
      Why = "bad escape (only \\xHH and \\\\ are known)";
      return false;
    }
  }
  return true;
}

bool SetField(RemRecordInfo& Rec, const FieldRef& F, const std::string& Tok, std::string& Why) {
  std::string Bytes;
  if (!Unescape(Tok, Bytes, Why)) {
    Why = std::string(F.Name) + ": " + Why;
    return false;
  }
  if (Bytes.size() > F.Width) {
    Why = std::string(F.Name) + " takes at most " + std::to_string(F.Width) + " bytes, not " +
          std::to_string(Bytes.size());
    return false;
  }
  std::memcpy(reinterpret_cast<char*>(&Rec) + F.Offset, Bytes.data(), Bytes.size());
  return true;
}

// Splits off the next blank-separated token; empty at the end of the line.
std::string NextToken(const std::string& Line, size_t& Pos) {
  while (Pos < Line.size() && IsBlank(Line[Pos])) ++Pos;
  size_t Start = Pos;
  while (Pos < Line.size() && !IsBlank(Line[Pos])) ++Pos;
  return Line.substr(Start, Pos - Start);
}

// One line of the list: a record, a fragment, or nothing (blank or comment).
enum class LineKind { Skip, Record, Fragment, Bad };

const char DateFormText[] =
    "the date must be MM/DD/YY (for example 12/29/80), with a month of 1 to 12 and a day of 1 "
    "to 31";

// Whether an event's bytes up to its terminator are all bytes an event may hold, looked at
// eight at a time: a word with no byte below the blank, no ~ and no DEL is passed at once.
bool EventBytesFit(const char (&Event)[80]) {
  constexpr uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
  auto HasZero = [&](uint64_t W) { return ((W - Ones) & ~W & Highs) != 0; };
  for (size_t At = 0; At < sizeof Event; At += 8) {
    uint64_t W;
    std::memcpy(&W, Event + At, sizeof W);
    const bool Below = ((W - Ones * 0x20) & ~W & Highs) != 0;
    if (!Below && !HasZero(W ^ (Ones * '~')) && !HasZero(W ^ (Ones * 0x7F))) continue;
    for (size_t I = At; I < At + 8; ++I) {
      if (Event[I] == '\0') return true;
      if (!NoteEventByte(static_cast<unsigned char>(Event[I]))) return false;
    }
  }
  return true;
}

// Why a live note is not one the editor could have stored, or null when it is. Values are
// read up to their terminators: bytes behind them are whatever an earlier value left.
const char* NoteProblem(const RemRecordInfo& Rec) {
  if (RecIsDeleted(Rec)) return nullptr;
  // Every note of an export passes here: each field is read once, in place.
  const char Yearly = Rec.RemindEveryYear[0];
  if ((Yearly != 'Y' && Yearly != 'N') || Rec.RemindEveryYear[1] != '\0')
    return "the yearly flag must be Y or N";
  // Eight bytes and the terminator, which ValidDateCk then reads as its string.
  if (Rec.Date[8] != '\0' || std::memchr(Rec.Date, '\0', 8) != nullptr || ValidDateCk(Rec.Date) < 0)
    return DateFormText;
  for (size_t I = 0; I < sizeof Rec.AdvanceNotice && Rec.AdvanceNotice[I] != '\0'; ++I)
    if (Rec.AdvanceNotice[I] < '0' || Rec.AdvanceNotice[I] > '9')
      return "the days of notice must be digits";
  if (!EventBytesFit(Rec.Event))
    return "the event may hold the characters from the blank to } and the letters and "
           "signs of code page 437, not ~ or a control byte";
  return nullptr;
}

// A date of another form in a list: the form it must take, and this date in that form
// when it is plain which date was meant (2026-12-30, 12/30/2026).
std::string DateFormWhy(const std::string& Tok) {
  int Y = 0, M = 0, D = 0;
  char End = 0;
  const bool Iso =
      std::sscanf(Tok.c_str(), "%4d-%2d-%2d%c", &Y, &M, &D, &End) == 3 && Tok.size() == 10;
  const bool Us =
      !Iso && std::sscanf(Tok.c_str(), "%2d/%2d/%4d%c", &M, &D, &Y, &End) == 3 && Tok.size() == 10;
  if ((Iso || Us) && Y >= 1990 && Y <= 2089 && M >= 1 && M <= 12 && D >= 1 && D <= 31) {
    char Short[16];
    std::snprintf(Short, sizeof Short, "%02d/%02d/%02d", M, D, Y % 100);
    return "the date must be MM/DD/YY: write " + std::string(Short) + " for " + Tok;
  }
  return std::string(DateFormText) +
         " (years 90 to 99 are 1990 to 1999, 00 to 89 are 2000 "
         "to 2089)";
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): every form of a line in one place
LineKind ParseLine(const std::string& Line, RemRecordInfo& Rec, std::string& Frag,
                   std::string& Why) {
  size_t Pos = 0;
  std::string Tok = NextToken(Line, Pos);
  if (Tok.empty() || Tok[0] == '#') return LineKind::Skip;
  std::memset(&Rec, 0, sizeof Rec);

  if (Tok == "deleted" || Tok == "fragment") {
    std::string Rest = NextToken(Line, Pos);
    std::string More = NextToken(Line, Pos);
    if (Tok == "deleted") {
      if (!Rest.empty()) {
        Why = "\"deleted\" stands alone (write id=//////// and the fields for other bytes)";
        return LineKind::Bad;
      }
      Rec = DeletedRecord();
      return LineKind::Record;
    }
    if (Rest.empty() || !More.empty()) {
      Why = "\"fragment\" takes one token of bytes";
      return LineKind::Bad;
    }
    if (!Unescape(Rest, Frag, Why)) return LineKind::Bad;
    if (Frag.empty() || Frag.size() >= static_cast<size_t>(RemRecSize)) {
      Why = "a fragment holds 1 to 114 bytes";
      return LineKind::Bad;
    }
    return LineKind::Fragment;
  }

  const bool Raw = Tok == "raw";
  if (Raw) Tok = NextToken(Line, Pos);
  bool HaveId = false, HaveLmd = false;
  while (true) {
    bool IsId = Tok.rfind("id=", 0) == 0, IsLmd = Tok.rfind("lmd=", 0) == 0;
    if (!IsId && !IsLmd) break;
    if ((IsId && HaveId) || (IsLmd && HaveLmd)) {
      Why = std::string(IsId ? "id=" : "lmd=") + " given twice";
      return LineKind::Bad;
    }
    if (!SetField(Rec, IsId ? IdField : LmdField, Tok.substr(IsId ? 3 : 4), Why))
      return LineKind::Bad;
    (IsId ? HaveId : HaveLmd) = true;
    Tok = NextToken(Line, Pos);
  }

  std::string Date = NextToken(Line, Pos), Adv = NextToken(Line, Pos);
  while (Pos < Line.size() && IsBlank(Line[Pos])) ++Pos;
  std::string Event = Line.substr(Pos);
  if (Tok.empty() || Date.empty() || Adv.empty() || Event.empty()) {
    Why = "expected: Y|N DATE DAYS EVENT (\"-\" for an empty field)";
    return LineKind::Bad;
  }
  // A date too long for its field, written as people write dates, is told the field's form
  // rather than its width.
  std::string DateBytes, Ignored;
  if (!Raw && Unescape(Date, DateBytes, Ignored) && DateBytes.size() > DateField.Width) {
    Why = DateFormWhy(Date);
    return LineKind::Bad;
  }
  if (!SetField(Rec, YearField, Tok, Why) || !SetField(Rec, DateField, Date, Why) ||
      !SetField(Rec, AdvField, Adv, Why) || !SetField(Rec, EventField, Event, Why))
    return LineKind::Bad;
  if (const char* Problem = Raw ? nullptr : NoteProblem(Rec)) {
    Why = std::string(Problem) + " (begin the line with \"raw\" to write it as it stands)";
    return LineKind::Bad;
  }
  return LineKind::Record;
}

// ---------------------------------------------------------------- printing

enum class Place { Token, First, Event };

// Bytes as the list writes them, appended to Out: each line is made in place, with no
// string of its own for a field.
// The bytes that stand for themselves away from a value's edges, in a token and in an
// event (where a blank inside it is its own).
constexpr std::array<bool, 256> PlainBytes(bool Blank) {
  std::array<bool, 256> Plain{};
  for (unsigned B = 0; B < 256; ++B)
    Plain[B] = (B > 0x20 && B < 0x7F && B != '\\') || (Blank && B == ' ');
  return Plain;
}
constexpr std::array<bool, 256> TokenPlain = PlainBytes(false), EventPlain = PlainBytes(true);

void AppendEscaped(std::string& Out, const char* Bytes, size_t Len, Place Where) {
  if (Len == 1 && Bytes[0] == '-') {  // a lone "-" would read back as an empty field
    Out += "\\x2D";
    return;
  }
  const std::array<bool, 256>& Inside = Where == Place::Event ? EventPlain : TokenPlain;
  auto Plain = [&](size_t I) {
    const unsigned char B = static_cast<unsigned char>(Bytes[I]);
    if (I != 0 && I + 1 != Len) return Inside[B];
    if (B == ' ') return false;  // a blank at an edge would be taken for the gap between values
    if (B == '#' && I == 0 && Where == Place::First) return false;
    return TokenPlain[B];
  };
  // The end of the run of bytes from I on that stand for themselves: the edges by Plain,
  // the bytes between them by the table alone.
  auto RunEnd = [&](size_t I) {
    if (I == 0) {
      if (!Plain(0)) return I;
      I = 1;
    }
    const size_t Last = Len - 1;
    while (I < Last && Inside[static_cast<unsigned char>(Bytes[I])]) ++I;
    if (I == Last && Plain(Last)) ++I;
    return I;
  };
  for (size_t I = 0; I < Len;) {
    // A run of bytes that stand for themselves goes in at once.
    const size_t End = RunEnd(I);
    if (End > I) {
      Out.append(Bytes + I, End - I);
      I = End;
      continue;
    }
    const unsigned char B = static_cast<unsigned char>(Bytes[I]);
    const bool Edge = I == 0 || I + 1 == Len;
    // An event's letters beyond ASCII as their glyphs; the no-break blank of 0xFF, like
    // the blank, only where it cannot be taken for the end of the event.
    const bool Glyph = B >= 0x80 && Where == Place::Event && (B != 0xFF || !Edge);
    if (Glyph) {
      plat::AppendCp437Glyph(Out, B, true);
    } else if (B == '\\') {
      Out += "\\\\";
    } else {
      static const char Digits[] = "0123456789ABCDEF";
      const char Hex[4] = {'\\', 'x', Digits[B >> 4], Digits[B & 15]};
      Out.append(Hex, sizeof Hex);
    }
    ++I;
  }
}

// A field's stored length: every byte up to the last one that is not zero.
size_t StoredLen(const RemRecordInfo& Rec, const FieldRef& F) {
  const char* P = reinterpret_cast<const char*>(&Rec) + F.Offset;
  size_t Len = F.Width;
  // Most of an event's field is zeros behind its text: they are passed eight at a time.
  uint64_t Word = 0;
  while (Len >= sizeof Word && (std::memcpy(&Word, P + Len - sizeof Word, sizeof Word), Word == 0))
    Len -= sizeof Word;
  while (Len > 0 && P[Len - 1] == '\0') --Len;
  return Len;
}

// A field as stored, "-" when empty, appended to Out.
void AppendField(std::string& Out, const RemRecordInfo& Rec, const FieldRef& F, Place Where) {
  const size_t Len = StoredLen(Rec, F);
  if (Len == 0)
    Out += '-';
  else
    AppendEscaped(Out, reinterpret_cast<const char*>(&Rec) + F.Offset, Len, Where);
}

}  // namespace

bool NoteEventByte(unsigned char B) { return (B >= 32 && B <= 125) || B >= 128; }

bool ReadNoteList(const std::string& Text, std::vector<RemRecordInfo>& Out, std::string& Fragment,
                  std::vector<std::string>& Errors) {
  Out.clear();
  Fragment.clear();
  const size_t ErrorsBefore = Errors.size();
  bool FragSeen = false;
  long LineNo = 0;
  // A list saved by an editor that marks UTF-8 text at its start: the mark is not a note's.
  size_t Pos = Text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    ++LineNo;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    RemRecordInfo Rec;
    std::string Frag, Why;
    LineKind Kind = ParseLine(Line, Rec, Frag, Why);
    if (Kind == LineKind::Skip) continue;
    if (Kind != LineKind::Bad && FragSeen) {
      Kind = LineKind::Bad;
      Why = "nothing may follow the fragment";
    }
    if (Kind == LineKind::Bad) {
      Errors.push_back(std::to_string(LineNo) + ": " + Why);
      continue;
    }
    if (Kind == LineKind::Fragment) {
      FragSeen = true;
      Fragment = Frag;
    } else {
      Out.push_back(Rec);
    }
  }
  return Errors.size() == ErrorsBefore;
}

void AppendNoteList(std::string& Out, const std::vector<RemRecordInfo>& Recs,
                    const std::string& Fragment) {
  AppendNoteList(Out, Recs.data(), Recs.size(), Fragment);
}

void AppendNoteList(std::string& Out, const RemRecordInfo* Recs, size_t Count,
                    const std::string& Fragment) {
  // Most lines are far shorter than a record: one growth or two for the whole list.
  Out.reserve(Out.size() + Count * 64 + Fragment.size() * 4 + 16);
  const RemRecordInfo Marked = DeletedRecord();
  for (const RemRecordInfo& R : std::span(Recs, Count)) {
    if (std::memcmp(&R, &Marked, sizeof R) == 0) {
      Out += "deleted\n";
      continue;
    }
    bool First = true;
    if (NoteProblem(R)) {
      Out += "raw ";
      First = false;
    }
    auto Lead = [&](const char* Tag, const FieldRef& F) {
      if (StoredLen(R, F) == 0) return;
      Out += Tag;
      AppendField(Out, R, F, Place::Token);
      Out += ' ';
      First = false;
    };
    Lead("id=", IdField);
    Lead("lmd=", LmdField);
    AppendField(Out, R, YearField, First ? Place::First : Place::Token);
    Out += ' ';
    AppendField(Out, R, DateField, Place::Token);
    Out += ' ';
    AppendField(Out, R, AdvField, Place::Token);
    Out += ' ';
    AppendField(Out, R, EventField, Place::Event);
    Out += '\n';
  }
  if (!Fragment.empty()) {
    Out += "fragment ";
    AppendEscaped(Out, Fragment.data(), Fragment.size(), Place::Token);
    Out += '\n';
  }
}

std::string WriteNoteList(const std::vector<RemRecordInfo>& Recs, const std::string& Fragment) {
  std::string Out;
  AppendNoteList(Out, Recs, Fragment);
  return Out;
}

std::string NoteListHeader(const std::string& Name, const std::vector<RemRecordInfo>& Recs,
                           const std::string& Fragment) {
  size_t Deleted = 0;
  for (const RemRecordInfo& R : Recs) Deleted += RecIsDeleted(R) ? 1 : 0;
  return NoteListHeader(Name, Recs.size(), Deleted, !Fragment.empty());
}

std::string NoteListHeader(const std::string& Name, size_t Records, size_t Deleted, bool Fragment) {
  return "# " + Name + ": " + std::to_string(Records) + " records, " + std::to_string(Deleted) +
         " deleted" + (Fragment ? ", and a fragment" : "") + "\n";
}

void SplitDataBytes(const std::string& Bytes, std::vector<RemRecordInfo>& Recs,
                    std::string& Fragment) {
  Recs.clear();
  const size_t Whole = Bytes.size() / sizeof(RemRecordInfo);
  Recs.resize(Whole);
  if (Whole) std::memcpy(Recs.data(), Bytes.data(), Whole * sizeof(RemRecordInfo));
  Fragment = Bytes.substr(Whole * sizeof(RemRecordInfo));
}

std::string JoinDataBytes(const std::vector<RemRecordInfo>& Recs, const std::string& Fragment) {
  std::string Out(reinterpret_cast<const char*>(Recs.data()), Recs.size() * sizeof(RemRecordInfo));
  return Out + Fragment;
}
