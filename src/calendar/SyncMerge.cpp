// The three-way merge of the notes and the vdir against the last sync. A note's identity
// is its ID field: a name of 1 to 10 letters and digits, its event's UID "<ID>@tickwell"
// (or, for an event that came from the server, the server's UID, kept in the state). The
// names given here are made from what the note says, so that a run cut short gives the
// same names again the next time, and the files it wrote pair with their notes.
#include <algorithm>
#include <cstring>
#include <set>

#include "calendar/SyncState.h"
#include "dates/DateField.h"
#include "dates/DateStr.h"
#include "host/SyncPlace.h"
#include "host/ical/SyncItem.h"
#include "platform/pc/SysDate.h"

namespace calendar {

namespace {

namespace sync = host::sync;
namespace ical = host::ical;

// Larger than any calendar of one event that a note could have come from.
constexpr size_t MaxItemBytes = 1u << 20;

std::string IdOf(const RemRecordInfo& Rec) {
  const size_t Len = FieldLen(Rec.ID, sizeof Rec.ID);
  if (Len == 0) return "";
  for (size_t I = 0; I < Len; ++I) {
    const char C = Rec.ID[I];
    if (!((C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'))) return "";
  }
  return std::string(Rec.ID, Len);
}

void SetId(RemRecordInfo& Rec, const std::string& Id) {
  std::memset(Rec.ID, 0, sizeof Rec.ID);
  std::memcpy(Rec.ID, Id.data(), Id.size());
}

uint64_t Fnv(const std::string& S, uint64_t Salt = 0) {
  uint64_t H = 1469598103934665603ull ^ Salt;
  for (unsigned char C : S) {
    H ^= C;
    H *= 1099511628211ull;
  }
  return H;
}

// Lead and nine letters or digits of Seed's hash: never the deletion marker, which
// holds neither.
std::string NameFrom(char Lead, const std::string& Seed, uint64_t Salt) {
  static const char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  uint64_t H = Fnv(Seed, Salt);
  std::string Id(1, Lead);
  for (int I = 0; I < 9; ++I) {
    Id += Digits[H % 36];
    H /= 36;
  }
  return Id;
}

// The note ID of an event's UID: its name for "<name>@tickwell", else one made from it.
std::string IdForUid(const std::string& Uid) {
  const size_t At = Uid.find('@');
  if (At != std::string::npos && At >= 1 && At <= 10 && Uid.substr(At) == "@tickwell") {
    RemRecordInfo R{};
    SetId(R, Uid.substr(0, At));
    if (IdOf(R) == Uid.substr(0, At)) return Uid.substr(0, At);
  }
  return NameFrom('u', Uid, 0);
}

void SetFields(RemRecordInfo& Rec, const RemRecordInfo& From) {
  std::memcpy(Rec.Date, From.Date, sizeof Rec.Date);
  std::memcpy(Rec.Event, From.Event, sizeof Rec.Event);
  std::memcpy(Rec.AdvanceNotice, From.AdvanceNotice, sizeof Rec.AdvanceNotice);
  std::memcpy(Rec.RemindEveryYear, From.RemindEveryYear, sizeof Rec.RemindEveryYear);
}

int DayKey(int Year, int Month, int Day) { return Year * 10000 + Month * 100 + Day; }

// A one-time note whose day has passed (the check expires such a note).
bool PastOneTime(const RemRecordInfo& Rec, int Today) {
  if (Rec.RemindEveryYear[0] == 'Y') return false;
  const int Year = FullYearOf(ReadDateField(Rec.Date, 6));
  return DayKey(Year, ReadDateField(Rec.Date, 0), ReadDateField(Rec.Date, 3)) < Today;
}

RemRecordInfo FromFields(const std::string& Fields) {
  RemRecordInfo Rec{};
  size_t Pos = 0;
  char* Parts[] = {Rec.Date, Rec.Event, Rec.AdvanceNotice, Rec.RemindEveryYear};
  const size_t Widths[] = {sizeof Rec.Date, sizeof Rec.Event, sizeof Rec.AdvanceNotice,
                           sizeof Rec.RemindEveryYear};
  for (int I = 0; I < 4; ++I) {
    size_t End = Fields.find('\x1f', Pos);
    if (End == std::string::npos) End = Fields.size();
    const std::string Part = Fields.substr(Pos, End - Pos);
    std::memcpy(Parts[I], Part.data(), std::min(Part.size(), Widths[I] - 1));
    Pos = End + 1;
  }
  return Rec;
}

struct VdirItem {
  std::string File, Hash;
  ical::ItemIn In;
};

std::string Shown(const RemRecordInfo& Rec) {
  return std::string(Rec.Date, FieldLen(Rec.Date, sizeof Rec.Date)) + " " +
         std::string(Rec.Event, FieldLen(Rec.Event, sizeof Rec.Event));
}

class Merger {
 public:
  Merger(std::vector<RemRecordInfo>& R, SyncState& S, MergeSaid& M)
      : Recs(R), State(S), Said(M), Vdir(sync::VdirDir()) {
    plat::dosdate_t D;
    plat::GetSysDate(D);
    ThisYear = D.year;
    Today = DayKey(D.year, D.month, D.day);
    Stamp = static_cast<std::time_t>(plat::HostClockNow());
  }

  void Run() {
    ReadVdir();
    NameNotes();
    PairNewItems();
    std::set<std::string> Uids;
    for (const auto& [Uid, Item] : State.Items) Uids.insert(Uid);
    for (const auto& [Uid, Item] : Items) Uids.insert(Uid);
    for (const auto& [Uid, Index] : NoteOf) Uids.insert(Uid);
    SyncState Next;
    Next.LastRun = State.LastRun;
    // The known first: a note both sides changed makes its copy's event before the new
    // ones are looked at, so that the copy a run cut short left is not taken in twice.
    for (const std::string& Uid : Uids)
      if (State.Items.count(Uid)) Merge(Uid, Next);
    for (const std::string& Uid : Uids)
      if (!State.Items.count(Uid) && !Next.Items.count(Uid)) Merge(Uid, Next);
    Next.Untouched = Untouched;
    // The notes the server deleted go last, so that the places above stay as they are.
    std::vector<RemRecordInfo> Kept;
    for (size_t I = 0; I < Recs.size(); ++I)
      if (!Gone.count(I)) Kept.push_back(Recs[I]);
    for (const RemRecordInfo& Rec : Added) Kept.push_back(Rec);
    Recs.swap(Kept);
    State.Items.swap(Next.Items);
    State.Untouched = Next.Untouched;
  }

 private:
  void ReadVdir() {
    for (const std::string& Name : sync::FilesEnding(Vdir, ".ics")) {
      std::string Bytes;
      bool TooLarge = false;
      if (!sync::ReadWhole(Vdir + "/" + Name, MaxItemBytes, Bytes, TooLarge)) {
        Said.Skipped.push_back(Vdir + "/" + Name + (TooLarge ? ": too large" : ": cannot be read"));
        continue;
      }
      VdirItem Item{Name, ItemHash(Bytes), ical::ReadItem(Bytes)};
      if (!Item.In.Calendar) {
        Said.Skipped.push_back(Vdir + "/" + Name + ": not an iCalendar event");
        continue;
      }
      Items.emplace(Item.In.Uid, std::move(Item));
    }
  }

  // How near a note is to what the last sync knew under its name: 2 as it was, 1 with its
  // date or its text as it was, 0 else (or a name the last sync did not know).
  int Nearness(const RemRecordInfo& Rec, const std::map<std::string, std::string>& UidOfId) {
    const auto U = UidOfId.find(IdOf(Rec));
    if (U == UidOfId.end()) return 0;
    const std::string Now = NoteFields(Rec), Was = State.Items[U->second].Fields;
    if (Now == Was) return 2;
    const size_t DateEnd = Was.find('\x1f'), TextEnd = Was.find('\x1f', DateEnd + 1);
    const size_t NowDate = Now.find('\x1f'), NowText = Now.find('\x1f', NowDate + 1);
    const bool SameDate = Now.compare(0, NowDate, Was, 0, DateEnd) == 0;
    const bool SameText =
        Now.compare(NowDate, NowText - NowDate, Was, DateEnd, TextEnd - DateEnd) == 0;
    return SameDate || SameText ? 1 : 0;
  }

  // Every live note gets a name of its own. A name two notes share stays with the one
  // nearest to what the last sync knew under it, or the first; the other is a new note, as
  // when the editor adds a note with the name of the note shown before it.
  void NameNotes() {
    std::map<std::string, std::string> UidOfId;
    for (const auto& [Uid, Item] : State.Items) UidOfId[Item.Id] = Uid;
    std::vector<bool> Claimed(Recs.size(), false);
    for (int Near = 2; Near >= 0; --Near)
      for (size_t I = 0; I < Recs.size(); ++I) {
        if (RecIsDeleted(Recs[I]) || Claimed[I]) continue;
        const std::string Id = IdOf(Recs[I]);
        if (Id.empty() || Taken.count(Id) || Nearness(Recs[I], UidOfId) < Near) continue;
        Claimed[I] = true;
        Taken.insert(Id);
      }
    for (size_t I = 0; I < Recs.size(); ++I) {
      if (RecIsDeleted(Recs[I]) || Claimed[I]) continue;
      SetId(Recs[I], FreshName(NoteFields(Recs[I])));
    }
    for (size_t I = 0; I < Recs.size(); ++I) {
      if (RecIsDeleted(Recs[I])) continue;
      const std::string Id = IdOf(Recs[I]);
      const auto U = UidOfId.find(Id);
      NoteOf[U != UidOfId.end() ? U->second : Id + "@tickwell"] = I;
    }
  }

  std::string FreshName(const std::string& Seed) {
    for (uint64_t Salt = 1;; ++Salt) {
      std::string Id = NameFrom('t', Seed, Salt);
      if (Taken.insert(Id).second) return Id;
    }
  }

  // An item the last sync did not know pairs with a note it did not know by the name the
  // item's UID gives: the files of a run cut short find their notes again.
  void PairNewItems() {
    for (const auto& [Uid, Item] : Items) {
      if (State.Items.count(Uid) || NoteOf.count(Uid)) continue;
      const std::string Id = IdForUid(Uid);
      const auto N = NoteOf.find(Id + "@tickwell");
      if (N == NoteOf.end() || State.Items.count(N->first)) continue;
      const size_t Index = N->second;
      NoteOf.erase(N);
      NoteOf[Uid] = Index;
    }
  }

  // Writes the note's event into File ("" for a new file); false when no calendar holds
  // its date (the note is then not synced).
  bool Send(const RemRecordInfo& Rec, const std::string& Uid, std::string File, SyncState& Next) {
    const std::string Text = ical::NoteItem(Rec, Uid, Stamp, ThisYear);
    if (Text.empty()) return false;
    if (File.empty()) File = IdOf(Rec) + ".ics";
    if (!sync::WriteWhole(Vdir + "/" + File, Text)) {
      if (Said.Failed.empty()) Said.Failed = "cannot write " + Vdir + "/" + File;
      return false;
    }
    Next.Items[Uid] = {IdOf(Rec), NoteFields(Rec), File, ItemHash(Text)};
    return true;
  }

  void Keep(const std::string& Uid, const RemRecordInfo& Rec, const VdirItem& V, SyncState& Next) {
    Next.Items[Uid] = {IdOf(Rec), NoteFields(Rec), V.File, V.Hash};
  }

  void Merge(const std::string& Uid, SyncState& Next) {
    const auto S = State.Items.find(Uid);
    const auto NI = NoteOf.find(Uid);
    const auto VI = Items.find(Uid);
    RemRecordInfo* N = NI == NoteOf.end() ? nullptr : &Recs[NI->second];
    const VdirItem* V = VI == Items.end() ? nullptr : &VI->second;
    if (V != nullptr && !V->In.Held) {
      ++Untouched;  // what a note cannot hold: the note and the item go their own ways
      return;
    }
    if (S == State.Items.end())
      MergeNew(Uid, N, V, Next);
    else
      MergeKnown(Uid, S->second, N, N ? NI->second : 0, V, Next);
  }

  // A UID the last sync did not know.
  void MergeNew(const std::string& Uid, RemRecordInfo* N, const VdirItem* V, SyncState& Next) {
    if (N && !V) {
      Said.Sent += Send(*N, Uid, "", Next) ? 1 : 0;
    } else if (!N && V) {
      if (PastOneTime(V->In.Note, Today)) return;  // the calendar keeps its past
      RemRecordInfo Rec = V->In.Note;
      std::string Id = IdForUid(Uid);
      if (!Taken.insert(Id).second) Id = FreshName(Uid);
      SetId(Rec, Id);
      Added.push_back(Rec);
      Keep(Uid, Rec, *V, Next);
      ++Said.Received;
    } else if (N && V) {
      BothChanged(Uid, *N, *V, Next);
    }
  }

  // A UID the last sync left in step as Was; Index is N's place in Recs.
  void MergeKnown(const std::string& Uid, const SyncedItem& Was, RemRecordInfo* N, size_t Index,
                  const VdirItem* V, SyncState& Next) {
    const bool NChanged = !N || NoteFields(*N) != Was.Fields;
    const bool VChanged = !V || V->Hash != Was.Hash;
    const bool Expired = !N && PastOneTime(FromFields(Was.Fields), Today);
    if (!NChanged && !VChanged) {
      Next.Items[Uid] = Was;
    } else if (NChanged && !VChanged) {
      if (N) {
        Said.Changed += Send(*N, Uid, Was.File, Next) ? 1 : 0;
      } else if (!Expired) {
        sync::RemoveFile(Vdir + "/" + Was.File);
        ++Said.Removed;
      }
    } else if (!NChanged && V) {
      if (NoteFields(V->In.Note) != NoteFields(*N)) ++Said.Changed;
      SetFields(*N, V->In.Note);
      Keep(Uid, *N, *V, Next);
    } else if (!NChanged) {
      Gone.insert(Index);
      ++Said.Removed;
    } else if (N && V) {
      BothChanged(Uid, *N, *V, Next);
    } else if (N) {  // changed here, deleted on the server: ours is sent again
      Said.Sent += Send(*N, Uid, "", Next) ? 1 : 0;
    } else if (V && !Expired) {
      // deleted here, changed on the server: the server's is kept
      RemRecordInfo Rec = V->In.Note;
      SetId(Rec, Was.Id);
      Added.push_back(Rec);
      Keep(Uid, Rec, *V, Next);
      ++Said.Received;
    }
  }

  // Both sides changed since the last sync: the server's is the event and the note, and
  // ours, when it says something else, a new note and event beside it.
  void BothChanged(const std::string& Uid, RemRecordInfo& N, const VdirItem& V, SyncState& Next) {
    if (NoteFields(V.In.Note) != NoteFields(N)) {
      RemRecordInfo Ours = N;
      SetId(Ours, FreshName(Uid + "\x1f" + NoteFields(N)));
      if (Send(Ours, IdOf(Ours) + "@tickwell", "", Next)) {
        Added.push_back(Ours);
        Said.BothChanged.push_back(Shown(Ours));
        ++Said.Sent;
      }
      SetFields(N, V.In.Note);
      ++Said.Changed;
    }
    Keep(Uid, N, V, Next);
  }

  std::vector<RemRecordInfo>& Recs;
  SyncState& State;
  MergeSaid& Said;
  const std::string Vdir;
  int ThisYear = 0, Today = 0;
  std::time_t Stamp = 0;
  std::map<std::string, VdirItem> Items;  // by UID
  std::map<std::string, size_t> NoteOf;   // the live notes by UID
  std::set<std::string> Taken;            // the notes' names
  std::set<size_t> Gone;                  // the notes the server deleted
  std::vector<RemRecordInfo> Added;       // notes from the server
  size_t Untouched = 0;
};

}  // namespace

void MergeNotes(std::vector<RemRecordInfo>& Recs, SyncState& State, MergeSaid& Said) {
  Merger(Recs, State, Said).Run();
}

}  // namespace calendar
