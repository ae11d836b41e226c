// Terminal input bytes to PC key bytes. The tables are built once per decoder from the
// PC scan codes of each key and the ways terminals spell that key; lookups are a plain
// scan, which is ample for a few hundred entries at typing speed.
#include "platform/term/KeyDecoder.h"

#include "platform/pc/Cp437.h"

namespace plat {

namespace {

constexpr char Esc = '\x1b';

// ---------------------------------------------------------------------------------------
// PC scan codes of the keys a terminal can report, plain and with each modifier.
// Shift on a grey cursor key gives the same code as the key alone.

struct KeyCodes {
  uint8_t Plain, Shift, Ctrl, Alt;
};

constexpr KeyCodes CdUp{72, 72, 141, 152};
constexpr KeyCodes CdDown{80, 80, 145, 160};
constexpr KeyCodes CdRight{77, 77, 116, 157};
constexpr KeyCodes CdLeft{75, 75, 115, 155};
constexpr KeyCodes CdHome{71, 71, 119, 151};
constexpr KeyCodes CdEnd{79, 79, 117, 159};
constexpr KeyCodes CdPgUp{73, 73, 132, 153};
constexpr KeyCodes CdPgDn{81, 81, 118, 161};
constexpr KeyCodes CdIns{82, 82, 146, 162};
constexpr KeyCodes CdDel{83, 83, 147, 163};
constexpr KeyCodes CdCentre{76, 76, 143, 0};

constexpr KeyCodes FnCodes(int N) {  // N = 1 .. 12
  if (N <= 10)
    return KeyCodes{static_cast<uint8_t>(58 + N), static_cast<uint8_t>(83 + N),
                    static_cast<uint8_t>(93 + N), static_cast<uint8_t>(103 + N)};
  return N == 11 ? KeyCodes{133, 135, 137, 139} : KeyCodes{134, 136, 138, 140};
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4). As on the PC, Alt wins over
// Ctrl, and Ctrl over Shift.
uint8_t CodeForMod(const KeyCodes& K, int Mod) {
  int Bits = Mod - 1;
  if (Bits & 2) return K.Alt;
  if (Bits & 4) return K.Ctrl;
  if (Bits & 1) return K.Shift;
  return K.Plain;
}

struct LetterKey {
  char Final;
  KeyCodes Codes;
};
// CSI/SS3 keys spelled by a final letter.
constexpr LetterKey LetterKeys[] = {
    {'A', CdUp},   {'B', CdDown}, {'C', CdRight},  {'D', CdLeft},
    {'H', CdHome}, {'F', CdEnd},  {'E', CdCentre},
};
// F1 to F4 are SS3 P to S.
constexpr char PfFinals[] = {'P', 'Q', 'R', 'S'};

struct TildeKey {
  int Num;
  KeyCodes Codes;
};
// CSI n ~ keys (VT220, xterm, linux console, rxvt).
const TildeKey TildeKeys[] = {
    {1, CdHome},      {2, CdIns},       {3, CdDel},        {4, CdEnd},        {5, CdPgUp},
    {6, CdPgDn},      {7, CdHome},      {8, CdEnd},        {11, FnCodes(1)},  {12, FnCodes(2)},
    {13, FnCodes(3)}, {14, FnCodes(4)}, {15, FnCodes(5)},  {17, FnCodes(6)},  {18, FnCodes(7)},
    {19, FnCodes(8)}, {20, FnCodes(9)}, {21, FnCodes(10)}, {23, FnCodes(11)}, {24, FnCodes(12)},
};

// ---------------------------------------------------------------------------------------

std::string Csi(const std::string& Body) { return std::string(1, Esc) + "[" + Body; }
std::string Ss3(const std::string& Body) { return std::string(1, Esc) + "O" + Body; }

void Put(std::vector<uint8_t>& Out, uint8_t Ch) {
  switch (Ch) {
    case 127:
      Out.push_back(8);
      break;  // Backspace as DEL
    case 10:
      Out.push_back(13);
      break;  // Enter as LF
    case 0:   // Ctrl-@: the PC gives 0 and scan code 3
      Out.push_back(0);
      Out.push_back(3);
      break;
    default:
      Out.push_back(Ch);
      break;
  }
}

void PutExt(std::vector<uint8_t>& Out, uint8_t Scan) {
  Out.push_back(0);
  Out.push_back(Scan);
}

enum class SeqState { Complete, Incomplete, Malformed };

// Control-sequence syntax after ESC [ or ESC O: parameter bytes, intermediate bytes, one
// final byte. Len is the length of the whole sequence (Complete) or of the valid prefix
// (Malformed).
SeqState ScanSeq(const std::string& S, size_t From, size_t& Len) {
  size_t I = From + 2;
  while (I < S.size() && S[I] >= 0x30 && S[I] <= 0x3F) ++I;
  while (I < S.size() && S[I] >= 0x20 && S[I] <= 0x2F) ++I;
  if (I >= S.size()) return SeqState::Incomplete;
  Len = I - From;
  if (S[I] >= 0x40 && S[I] <= 0x7E) {
    Len = I + 1 - From;
    return SeqState::Complete;
  }
  return SeqState::Malformed;
}

}  // namespace

uint8_t AltScanCode(uint8_t Ch) {
  static const uint8_t Letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (Ch >= 'a' && Ch <= 'z') return Letters[Ch - 'a'];
  if (Ch >= 'A' && Ch <= 'Z') return Letters[Ch - 'A'];
  if (Ch >= '1' && Ch <= '9') return static_cast<uint8_t>(120 + (Ch - '1'));
  switch (Ch) {
    case '0':
      return 129;
    case '-':
      return 130;
    case '=':
      return 131;
    case '[':
      return 26;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    case 127:
    case 8:
      return 14;  // Alt-Backspace
    case 13:
      return 28;  // Alt-Enter
    case 9:
      return 165;  // Alt-Tab
    default:
      return 0;
  }
}

namespace {

// ESC and a character: Alt+1 to Alt+9 and Alt+0 are F1 to F10, so that the function keys
// can be had where the terminal or the desktop keeps F1 and F10 for itself; the other
// characters are their Alt keys.
uint8_t EscCharScanCode(uint8_t Ch) {
  if (Ch >= '1' && Ch <= '9') return FnCodes(Ch - '0').Plain;
  if (Ch == '0') return FnCodes(10).Plain;
  return AltScanCode(Ch);
}

}  // namespace

KeyDecoder::KeyDecoder() {
  auto Add = [this](const std::string& S, uint8_t Code) {
    if (Code != 0) Seqs.emplace_back(S, Code);
  };
  for (const LetterKey& K : LetterKeys) {
    const std::string F(1, K.Final);
    Add(Csi(F), K.Codes.Plain);  // normal cursor mode
    Add(Ss3(F), K.Codes.Plain);  // application cursor mode
    for (int M = 2; M <= 8; ++M) Add(Csi("1;" + std::to_string(M) + F), CodeForMod(K.Codes, M));
  }
  for (int I = 0; I < 4; ++I) {
    const std::string F(1, PfFinals[I]);
    const KeyCodes K = FnCodes(I + 1);
    Add(Ss3(F), K.Plain);
    for (int M = 2; M <= 8; ++M) {
      Add(Csi("1;" + std::to_string(M) + F), CodeForMod(K, M));
      Add(Ss3(std::to_string(M) + F), CodeForMod(K, M));  // older xterm and its kin
    }
  }
  for (const TildeKey& K : TildeKeys) {
    const std::string N = std::to_string(K.Num);
    Add(Csi(N + "~"), K.Codes.Plain);
    for (int M = 2; M <= 8; ++M)
      Add(Csi(N + ";" + std::to_string(M) + "~"), CodeForMod(K.Codes, M));
    // rxvt spells the modifier in the final byte.
    Add(Csi(N + "$"), K.Codes.Shift);
    Add(Csi(N + "^"), K.Codes.Ctrl);
    Add(Csi(N + "@"), K.Codes.Ctrl);
  }
  // linux console F1 to F5.
  for (int I = 0; I < 5; ++I)
    Add(Csi(std::string("[") + static_cast<char>('A' + I)), FnCodes(I + 1).Plain);
  Add(Csi("G"), CdCentre.Plain);  // linux console keypad 5
  // rxvt: Shift-F3 to Shift-F10 arrive as F13 to F20; shifted and control arrows.
  const int RxvtShiftFn[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int I = 0; I < 8; ++I) Add(Csi(std::to_string(RxvtShiftFn[I]) + "~"), FnCodes(I + 3).Shift);
  const KeyCodes RxvtArrows[] = {CdUp, CdDown, CdRight, CdLeft};
  for (int I = 0; I < 4; ++I) {
    const std::string F(1, static_cast<char>('a' + I));
    Add(Csi(F), RxvtArrows[I].Shift);
    Add(Ss3(F), RxvtArrows[I].Ctrl);
  }
  Add(Csi("Z"), 15);  // Shift-Tab

  // The keypad in application mode sends SS3 sequences for what are plain characters.
  const char* Pad = "pqrstuvwxy";
  for (int I = 0; I < 10; ++I)
    CharSeqs.emplace_back(Ss3(std::string(1, Pad[I])), static_cast<uint8_t>('0' + I));
  const std::pair<char, char> PadOps[] = {{'n', '.'}, {'M', 13},  {'k', '+'}, {'m', '-'},
                                          {'j', '*'}, {'o', '/'}, {'X', '='}, {'l', ','}};
  for (const auto& P : PadOps)
    CharSeqs.emplace_back(Ss3(std::string(1, P.first)), static_cast<uint8_t>(P.second));
}

void KeyDecoder::AddSequence(const std::string& Seq, uint8_t ScanCode) {
  if (Seq.size() < 2 || Seq.size() >= MaxSeqLen || Seq[0] != Esc || ScanCode == 0) return;
  for (auto& S : Seqs) {
    if (S.first == Seq) {
      S.second = ScanCode;
      return;
    }
  }
  for (size_t I = 0; I < CharSeqs.size(); ++I) {
    if (CharSeqs[I].first == Seq) {
      CharSeqs.erase(CharSeqs.begin() + static_cast<std::ptrdiff_t>(I));
      break;
    }
  }
  Seqs.emplace_back(Seq, ScanCode);
}

std::vector<uint8_t> KeyDecoder::Feed(const std::string& Bytes) {
  Held += Bytes;
  std::vector<uint8_t> Out;
  Decode(Out, false);
  return Out;
}

std::vector<uint8_t> KeyDecoder::Timeout() {
  std::vector<uint8_t> Out;
  Decode(Out, true);
  return Out;
}

bool KeyDecoder::Pending() const { return !Held.empty(); }

namespace {

// The length of the UTF-8 character that Lead begins, 0 for a byte that begins none.
size_t Utf8Length(uint8_t Lead) {
  if (Lead >= 0xC2 && Lead <= 0xDF) return 2;
  if (Lead >= 0xE0 && Lead <= 0xEF) return 3;
  if (Lead >= 0xF0 && Lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

// A character the terminal typed in UTF-8 is the PC's key for it: the code page 437 byte
// of its glyph (é is 0x82). One that the code page lacks, and bytes that are no UTF-8, are
// no key at all; they are dropped, never handed out as bytes that mean something else.
bool KeyDecoder::DecodeUtf8Char(std::vector<uint8_t>& Out, size_t& P, bool TimedOut) {
  const size_t Len = Utf8Length(static_cast<uint8_t>(Held[P]));
  const size_t Left = Held.size() - P;
  if (Len > Left) {
    bool Continues = true;
    for (size_t I = P + 1; I < Held.size(); ++I)
      Continues = Continues && (static_cast<uint8_t>(Held[I]) & 0xC0) == 0x80;
    if (Continues && !TimedOut) return false;  // the rest is on its way
    ++P;                                       // cut off: its continuation bytes go as strays
    return true;
  }
  uint8_t Byte = 0;
  uint32_t CodePoint = 0;
  if (ReadUtf8AsCp437(Held, P, Byte, CodePoint) == Cp437Read::Byte) Out.push_back(Byte);
  return true;
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one pass of the sequence grammar
void KeyDecoder::Decode(std::vector<uint8_t>& Out, bool TimedOut) {
  size_t P = 0;
  const size_t N = Held.size();
  while (P < N) {
    const uint8_t C = static_cast<uint8_t>(Held[P]);
    if (Utf8 && C >= 0x80) {
      if (!DecodeUtf8Char(Out, P, TimedOut)) break;
      continue;
    }
    if (C != Esc) {
      Put(Out, C);
      ++P;
      continue;
    }
    const size_t Left = N - P;
    if (Left == 1) {
      if (!TimedOut) break;  // a lone ESC waits for the Esc delay
      Out.push_back(27);
      ++P;
      continue;
    }

    // Longest table sequence at P; wait while a longer one could still arrive.
    bool Longer = false;
    size_t BestLen = 0;
    uint8_t BestCode = 0;
    bool BestIsChar = false;
    auto Try = [&](const std::pair<std::string, uint8_t>& S, bool IsChar) {
      const std::string& Q = S.first;
      if (Q.size() > Left) {
        if (Q.compare(0, Left, Held, P, Left) == 0) Longer = true;
      } else if (Q.size() > BestLen && Held.compare(P, Q.size(), Q) == 0) {
        BestLen = Q.size();
        BestCode = S.second;
        BestIsChar = IsChar;
      }
    };
    for (const auto& S : Seqs) Try(S, false);
    for (const auto& S : CharSeqs) Try(S, true);
    if (Longer && !TimedOut) break;
    if (BestLen > 0) {
      if (BestIsChar)
        Put(Out, BestCode);
      else
        PutExt(Out, BestCode);
      P += BestLen;
      continue;
    }

    const char C1 = Held[P + 1];
    // ESC [ or ESC O on its own when the delay ran out was Alt-[ or Alt-O.
    const bool BareIntro = Left == 2 && TimedOut;
    if ((C1 == '[' || C1 == 'O') && !BareIntro) {
      size_t Len = 0;
      const SeqState St = ScanSeq(Held, P, Len);
      if (St == SeqState::Complete) {  // a sequence nobody asked for: drop it
        P += Len;
        continue;
      }
      if (St == SeqState::Malformed) {  // drop the broken start, go on at the odd byte
        P += Len;
        continue;
      }
      if (!TimedOut && Left < MaxSeqLen) break;
      if (!TimedOut) {  // runaway parameters: not a key
        P = N;
        continue;
      }
      while (P < N) Put(Out, static_cast<uint8_t>(Held[P++]));  // as it stands
      continue;
    }
    const uint8_t Alt = C1 == Esc ? 0 : EscCharScanCode(static_cast<uint8_t>(C1));
    if (Alt != 0) {
      PutExt(Out, Alt);
      P += 2;
    } else {
      Out.push_back(27);
      ++P;
    }
  }
  Held.erase(0, P);
}

}  // namespace plat
