// The state file: one line a synced item, every field in hex so that no byte of a note or
// a file name can break a line.
#include "calendar/SyncState.h"

#include <cstdio>
#include <cstdlib>

#include "host/SyncPlace.h"

namespace calendar {

namespace {

// Each byte gives two lower-case digits, high half first: "Az" becomes "417a".
std::string Hex(const std::string& S) {
  static const char Digits[] = "0123456789abcdef";
  std::string Out;
  for (unsigned char C : S) {
    Out += Digits[C >> 4];
    Out += Digits[C & 15];
  }
  // The dash stands for an empty field. It is no hex digit, so it can't be mistaken for data.
  return Out.empty() ? "-" : Out;
}

// The inverse of Hex. Upper-case digits and odd lengths are refused, and Out may hold a partial
// result after false.
bool Unhex(const std::string& S, std::string& Out) {
  Out.clear();
  if (S == "-") return true;
  if (S.size() % 2) return false;
  for (size_t I = 0; I < S.size(); I += 2) {
    int V = 0;
    for (int K = 0; K < 2; ++K) {
      const char C = S[I + K];
      // The -1000 outweighs whatever a valid digit adds, so one test after both digits is enough:
      // "xf" gives -1000 * 16 + 15 = -15985, "fx" gives 15 * 16 - 1000 = -760.
      V = V * 16 + (C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : -1000);
    }
    if (V < 0) return false;
    Out += static_cast<char>(V);
  }
  return true;
}

// Doubled or trailing spaces yield empty words, which upset the word count LoadState checks.
std::vector<std::string> Split(const std::string& Line) {
  std::vector<std::string> Out;
  size_t Pos = 0;
  while (Pos <= Line.size()) {
    size_t End = Line.find(' ', Pos);
    if (End == std::string::npos) End = Line.size();
    Out.push_back(Line.substr(Pos, End - Pos));
    Pos = End + 1;
  }
  return Out;
}

const char Head[] = "tickwell-sync 1";

}  // namespace

std::string StatePath() { return host::sync::StateDir() + "/sync-state"; }

// The order and the \x1f separator must match what the merge takes apart again. The ID is left
// out, so renaming a note does not count as changing it.
std::string NoteFields(const RemRecordInfo& Rec) {
  return std::string(Rec.Date, FieldLen(Rec.Date, sizeof Rec.Date)) + "\x1f" +
         std::string(Rec.Event, FieldLen(Rec.Event, sizeof Rec.Event)) + "\x1f" +
         std::string(Rec.AdvanceNotice, FieldLen(Rec.AdvanceNotice, sizeof Rec.AdvanceNotice)) +
         "\x1f" +
         std::string(Rec.RemindEveryYear,
                     FieldLen(Rec.RemindEveryYear, sizeof Rec.RemindEveryYear));
}

// The result has no spaces, so the state line holds it without hex. A different formula would make
// every stored item look changed at the next sync.
std::string ItemHash(const std::string& Bytes) {
  uint64_t H = 1469598103934665603ull;
  for (unsigned char C : Bytes) {
    H ^= C;
    H *= 1099511628211ull;
  }
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%016llx-%zu", static_cast<unsigned long long>(H), Bytes.size());
  return Buf;
}

// No file means a first sync: true, with an empty State. After false, State may hold the items
// read before the bad line.
bool LoadState(SyncState& State) {
  State = SyncState{};
  std::string Text;
  bool TooLarge = false;
  if (!host::sync::FileExists(StatePath())) return true;
  if (!host::sync::ReadWhole(StatePath(), 64u << 20, Text, TooLarge)) return false;
  size_t Pos = 0;
  bool First = true;
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string::npos) End = Text.size();
    const std::string Line = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    if (First) {
      if (Line != Head) return false;
      First = false;
      continue;
    }
    const std::vector<std::string> W = Split(Line);
    if (W.size() == 4 && W[0] == "last") {
      State.LastRun = std::strtoll(W[1].c_str(), nullptr, 10);
      State.Untouched = std::strtoull(W[2].c_str(), nullptr, 10);
      if (!Unhex(W[3], State.LastSaid)) return false;
    } else if (W.size() == 6 && W[0] == "item") {
      std::string Uid;
      SyncedItem It;
      if (!Unhex(W[1], Uid) || !Unhex(W[2], It.Id) || !Unhex(W[3], It.Fields) ||
          !Unhex(W[4], It.File))
        return false;
      It.Hash = W[5];
      // If a UID appears twice, the later line wins.
      State.Items[Uid] = It;
    } else {
      return false;
    }
  }
  return true;
}

bool SaveState(const SyncState& State) {
  std::string Text = std::string(Head) + "\n";
  Text += "last " + std::to_string(State.LastRun) + " " + std::to_string(State.Untouched) + " " +
          Hex(State.LastSaid) + "\n";
  for (const auto& [Uid, It] : State.Items)
    Text += "item " + Hex(Uid) + " " + Hex(It.Id) + " " + Hex(It.Fields) + " " + Hex(It.File) +
            " " + It.Hash + "\n";
  // The file is not written when its folder cannot be made.
  return host::sync::MakeFolders(host::sync::StateDir()) &&
         host::sync::WriteWhole(StatePath(), Text, 0600);
}

// Only a count of exactly one takes the singular: "Sent 1 note", but "Sent 0 notes". Skipped and
// Failed are not in the line.
std::string MergeSaid::Line() const {
  std::string L = "Sent " + std::to_string(Sent) + (Sent == 1 ? " note" : " notes") +
                  ", received " + std::to_string(Received) + ", changed " +
                  std::to_string(Changed) + ", removed " + std::to_string(Removed);
  for (const std::string& Note : BothChanged)
    L += "; changed on both sides, kept both: \"" + Note + "\"";
  return L;
}

}  // namespace calendar
