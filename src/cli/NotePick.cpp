#include "cli/NotePick.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "cli/NoteFile.h"
#include "cli/NoteLines.h"
#include "dates/NoteWhen.h"
#include "platform/pc/Cp437.h"

namespace cli {

namespace {

namespace chr = std::chrono;

// A letter's code point with case set aside: ASCII, Latin-1 and Greek capitals as their
// small letters.
uint32_t Folded(uint32_t C) {
  if ((C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7) || (C >= 0x391 && C <= 0x3A9))
    return C + 0x20;
  return C;
}

// Each byte of code page 437 as the code point it reads as, case set aside.
struct FoldTable {
  uint32_t Of[256];
  FoldTable() {
    for (unsigned B = 0; B < 256; ++B)
      Of[B] = Folded(plat::Cp437ToUnicode(static_cast<uint8_t>(B)));
  }
};
// Made on first use, not at every start of tickwell: the look through a block asks for it
// once a block.
const FoldTable& Folds() {
  static const FoldTable Table;
  return Table;
}

std::u32string FoldedText(const char* Bytes, size_t Len) {
  const FoldTable& T = Folds();
  std::u32string Out(Len, U'\0');
  for (size_t I = 0; I < Len; ++I) Out[I] = T.Of[static_cast<uint8_t>(Bytes[I])];
  return Out;
}

// Whether Len bytes at Bytes, folded, hold Wanted from byte At on: every note is looked at,
// so nothing is made of its text.
bool FoldedAt(const FoldTable& T, const char* Bytes, const std::u32string& Wanted) {
  for (size_t K = 0; K < Wanted.size(); ++K)
    if (T.Of[static_cast<uint8_t>(Bytes[K])] != Wanted[K]) return false;
  return true;
}

// How often a folded letter stands in text, roughly: a search looks first for the rarest
// letter of its text, so that most notes are passed over by one memchr.
int Commonness(uint32_t C) {
  static const char Letters[] = "etaoinshrdlcumwfgypbvkjxqz";
  if (C == ' ') return 100;
  if (C >= 'a' && C <= 'z')
    return 90 - 3 * static_cast<int>(std::strchr(Letters, static_cast<int>(C)) - Letters);
  if (C >= '0' && C <= '9') return 30;
  return 10;
}

void SetAnchor(NotePick& Pick) {
  const FoldTable& T = Folds();
  Pick.AnchorAt = 0;
  Pick.AnchorBytes.clear();
  if (Pick.Wanted.empty()) return;
  for (size_t K = 1; K < Pick.Wanted.size(); ++K)
    if (Commonness(Pick.Wanted[K]) <= Commonness(Pick.Wanted[Pick.AnchorAt])) Pick.AnchorAt = K;
  for (unsigned B = 1; B < 256; ++B)
    if (T.Of[B] == Pick.Wanted[Pick.AnchorAt]) Pick.AnchorBytes += static_cast<char>(B);
  if (Pick.AnchorBytes.size() > 4) Pick.AnchorBytes.clear();
}

bool EventHolds(const RemRecordInfo& Rec, const NotePick& Pick) {
  const std::u32string& Wanted = Pick.Wanted;
  const size_t Len = FieldLen(Rec.Event, sizeof Rec.Event);
  if (Wanted.size() > Len) return false;
  const FoldTable& T = Folds();
  const size_t Places = Len - Wanted.size() + 1;
  if (Pick.AnchorBytes.empty()) {
    for (size_t At = 0; At < Places; ++At)
      if (FoldedAt(T, Rec.Event + At, Wanted)) return true;
    return false;
  }
  // The anchor's letter at AnchorAt of some place where the text may begin.
  const char* From = Rec.Event + Pick.AnchorAt;
  for (const char Byte : Pick.AnchorBytes) {
    const char* P = From;
    while (const void* Hit = std::memchr(P, Byte, static_cast<size_t>(From + Places - P))) {
      P = static_cast<const char*>(Hit);
      if (FoldedAt(T, P - Pick.AnchorAt, Wanted)) return true;
      ++P;
    }
  }
  return false;
}

// The day a note stands for in the year of Day: a yearly note's month and day then, a
// one-time note's own date.
std::optional<chr::sys_days> DayInYearOf(const RemRecordInfo& Rec, chr::sys_days Day) {
  const chr::sys_days NewYear{chr::year_month_day{Day}.year() / chr::January / 1};
  return NoteDay(Rec.Date, sizeof Rec.Date, IsYearly(Rec), NewYear);
}

bool OnDay(const NotePick& Pick, const RemRecordInfo& Rec) {
  if (!Pick.Dated) return true;
  if (Pick.On.HasYear) return DayInYearOf(Rec, Pick.Day) == Pick.Day;
  // Any year: the note's month and day in a leap year, where a yearly 02/29 is itself.
  const auto When = DayInYearOf(Rec, chr::sys_days{chr::year{2000} / 1 / 1});
  if (!When) return false;
  const chr::year_month_day Ymd{*When};
  return static_cast<unsigned>(Ymd.month()) == Pick.On.Mo &&
         static_cast<unsigned>(Ymd.day()) == Pick.On.Day;
}

}  // namespace

bool MakePick(const std::string& Text, const std::string* Date, chr::sys_days Today, NotePick& Out,
              std::string& Why) {
  Out = NotePick{};
  // ø is looked for as the o that add and a calendar's import store for it.
  std::string Bytes, StoodIn;
  if (!TextToCp437(Text, Bytes, Why, &StoodIn)) {
    Why += "; no note holds it";
    return false;
  }
  Out.Wanted = FoldedText(Bytes.data(), Bytes.size());
  SetAnchor(Out);
  if (Date == nullptr) return true;
  Out.Dated = true;
  if (!ReadDateWord(*Date, Today, Out.On, Why)) return false;
  if (Out.On.HasYear && !RealDay(Out.On, Out.Day)) {
    Why = *Date + " is not a day of the calendar";
    return false;
  }
  return true;
}

bool Picks(const NotePick& Pick, const RemRecordInfo& Rec) {
  return !RecIsDeleted(Rec) && EventHolds(Rec, Pick) && OnDay(Pick, Rec);
}

bool PicksWhole(const NotePick& Pick, const RemRecordInfo& Rec) {
  return FieldLen(Rec.Event, sizeof Rec.Event) == Pick.Wanted.size() &&
         FoldedAt(Folds(), Rec.Event, Pick.Wanted);
}

std::vector<size_t> PickedNotes(const NotePick& Pick, const std::vector<RemRecordInfo>& Recs) {
  std::vector<size_t> Out;
  for (size_t I = 0; I < Recs.size(); ++I)
    if (Picks(Pick, Recs[I])) Out.push_back(I);
  return Out;
}

std::vector<ListedNote> ListedByDay(const std::vector<size_t>& Picked,
                                    const std::vector<RemRecordInfo>& Recs, chr::sys_days Today) {
  std::vector<ListedNote> Out;
  Out.reserve(Picked.size());
  for (size_t I : Picked)
    Out.push_back({&Recs[I], NoteDay(Recs[I].Date, sizeof Recs[I].Date, IsYearly(Recs[I]), Today)});
  SortByDay(Out);
  return Out;
}

void PickBlock(const NotePick& Pick, const RemRecordInfo* Recs, size_t Count,
               std::vector<uint8_t>& Marks) {
  const size_t Wanted = Pick.Wanted.size();
  if (Pick.AnchorBytes.empty() || Wanted == 0 || Wanted > sizeof Recs->Event) {
    for (size_t I = 0; I < Count; ++I) Marks[I] = Picks(Pick, Recs[I]) ? 1 : 0;
    return;
  }
  std::fill(Marks.begin(), Marks.begin() + static_cast<std::ptrdiff_t>(Count), 0);
  // One memchr through the whole block for each byte the anchor letter may be: a hit that
  // stands where the anchor of a place in some note's event can stand is looked at there,
  // and a note picked is not looked at again.
  const FoldTable& T = Folds();
  const char* const Base = reinterpret_cast<const char*>(Recs);
  const char* const End = Base + Count * sizeof(RemRecordInfo);
  constexpr size_t EventAt = offsetof(RemRecordInfo, Event);
  for (const char Byte : Pick.AnchorBytes) {
    for (const char* P = Base; P < End;) {
      const void* Hit = std::memchr(P, Byte, static_cast<size_t>(End - P));
      if (Hit == nullptr) break;
      const size_t Off = static_cast<size_t>(static_cast<const char*>(Hit) - Base);
      const size_t I = Off / sizeof(RemRecordInfo), In = Off % sizeof(RemRecordInfo);
      P = static_cast<const char*>(Hit) + 1;
      if (Marks[I] != 0 || In < EventAt + Pick.AnchorAt) continue;
      const size_t At = In - EventAt - Pick.AnchorAt;  // where the text would begin
      const RemRecordInfo& R = Recs[I];
      if (At + Wanted > FieldLen(R.Event, sizeof R.Event) ||
          !FoldedAt(T, R.Event + At, Pick.Wanted))
        continue;
      Marks[I] = !RecIsDeleted(R) && OnDay(Pick, R) ? 1 : 0;
      P = Base + (I + 1) * sizeof(RemRecordInfo);
    }
  }
}

bool ReadPickedNotes(const Installation& Inst, const NotePick& Pick,
                     std::vector<RemRecordInfo>& Recs, std::vector<size_t>& Picked) {
  if (!ReadInstalledNotesByBlock(
          Inst,
          [&](const RemRecordInfo* Block, size_t Count, std::vector<uint8_t>& Marks) {
            PickBlock(Pick, Block, Count, Marks);
          },
          Recs))
    return false;
  // Every note read was picked: the block's look kept no other.
  Picked.resize(Recs.size());
  std::iota(Picked.begin(), Picked.end(), size_t{0});
  return true;
}

}  // namespace cli
