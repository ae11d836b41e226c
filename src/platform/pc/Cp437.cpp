// Code page 437 to Unicode and to plain ASCII stand-ins.
#include "platform/pc/Cp437.h"

#include <langinfo.h>

#include <cstring>

namespace plat {

namespace {

// Glyphs of 0x00 to 0x1F and 0x7F to 0xFF; 0x20 to 0x7E are ASCII.
constexpr uint16_t LowGlyphs[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr uint16_t HighGlyphs[129] = {
    0x2302,                                                          // 0x7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// ASCII stand-ins in the same order.
constexpr char LowAscii[] = " oo****.ooo....*><|!PS-|^v><L-^v";
constexpr char HighAscii[] =
    "."                  // 0x7F
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--24!<>"   // 0xA0
    "###|++++++|+++++"   // 0xB0
    "++++-++++++++-++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFOOd8fen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(sizeof(LowAscii) == 33 && sizeof(HighAscii) == 130, "one stand-in per byte");

}  // namespace

uint32_t Cp437ToUnicode(uint8_t Ch) {
  if (Ch < 0x20) return LowGlyphs[Ch];
  if (Ch < 0x7F) return Ch;
  return HighGlyphs[Ch - 0x7F];
}

char Cp437ToAscii(uint8_t Ch) {
  if (Ch < 0x20) return LowAscii[Ch];
  if (Ch < 0x7F) return static_cast<char>(Ch);
  return HighAscii[Ch - 0x7F];
}

void AppendCp437Glyph(std::string& Out, uint8_t Ch, bool Utf8) {
  if (!Utf8) {
    Out += Cp437ToAscii(Ch);
    return;
  }
  uint32_t U = Cp437ToUnicode(Ch);
  if (U < 0x80) {
    Out += static_cast<char>(U);
  } else if (U < 0x800) {
    Out += static_cast<char>(0xC0 | (U >> 6));
    Out += static_cast<char>(0x80 | (U & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (U >> 12));
    Out += static_cast<char>(0x80 | ((U >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (U & 0x3F));
  }
}

void AppendCp437Glyphs(std::string& Out, const char* Bytes, size_t Len, bool Utf8) {
  size_t I = 0;
  while (I < Len) {
    size_t Run = I;
    while (Run < Len && static_cast<uint8_t>(Bytes[Run]) >= 0x20 &&
           static_cast<uint8_t>(Bytes[Run]) < 0x7F)
      ++Run;
    Out.append(Bytes + I, Run - I);
    if (Run == Len) return;
    AppendCp437Glyph(Out, static_cast<uint8_t>(Bytes[Run]), Utf8);
    I = Run + 1;
  }
}

namespace {

// The code point of the well-formed UTF-8 character at Text[Pos] and its length in bytes;
// 0 when the bytes there are not one (a stray continuation byte, a cut-off or overlong
// sequence, a surrogate, beyond U+10FFFF).
size_t DecodeUtf8(const std::string& Text, size_t Pos, uint32_t& CodePoint) {
  const auto At = [&](size_t I) { return static_cast<uint8_t>(Text[Pos + I]); };
  const uint8_t Lead = At(0);
  size_t Len;
  uint32_t Min;
  if (Lead < 0x80) {
    CodePoint = Lead;
    return 1;
  } else if (Lead >= 0xC2 && Lead <= 0xDF) {
    Len = 2, Min = 0x80, CodePoint = Lead & 0x1Fu;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Len = 3, Min = 0x800, CodePoint = Lead & 0x0Fu;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Len = 4, Min = 0x10000, CodePoint = Lead & 0x07u;
  } else {
    return 0;
  }
  if (Text.size() - Pos < Len) return 0;
  for (size_t I = 1; I < Len; ++I) {
    if ((At(I) & 0xC0) != 0x80) return 0;
    CodePoint = (CodePoint << 6) | (At(I) & 0x3Fu);
  }
  if (CodePoint < Min || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
    return 0;
  return Len;
}

}  // namespace

Cp437Read ReadUtf8AsCp437(const std::string& Text, size_t& Pos, uint8_t& Byte,
                          uint32_t& CodePoint) {
  const size_t Len = DecodeUtf8(Text, Pos, CodePoint);
  if (Len == 0) {
    ++Pos;
    return Cp437Read::NotUtf8;
  }
  Pos += Len;
  if (CodePoint < 0x80) {
    Byte = static_cast<uint8_t>(CodePoint);
    return Cp437Read::Byte;
  }
  for (unsigned B = 0x80; B <= 0xFF; ++B) {
    if (HighGlyphs[B - 0x7F] == CodePoint) {
      Byte = static_cast<uint8_t>(B);
      return Cp437Read::Byte;
    }
  }
  return Cp437Read::NotInCp437;
}

namespace {

// The length of the well-formed UTF-8 sequence at Bytes[At] that stands for a printable
// character (no C1 control, no surrogate, no overlong form), or 0.
size_t PrintableUtf8At(const std::string& Bytes, size_t At) {
  uint32_t Cp = 0;
  const size_t Len = DecodeUtf8(Bytes, At, Cp);
  if (Len < 2 || Cp <= 0x9F)
    return 0;  // ASCII is not asked for here; the C1 controls: CSI and its kin
  return Len;
}

}  // namespace

bool CtypeIsUtf8() {
  const char* Set = nl_langinfo(CODESET);
  return Set != nullptr && (std::strcmp(Set, "UTF-8") == 0 || std::strcmp(Set, "utf8") == 0);
}

std::string ShownText(const std::string& Bytes, bool KeepLines) {
  const bool Utf8 = CtypeIsUtf8();
  std::string Out;
  Out.reserve(Bytes.size());
  for (size_t I = 0; I < Bytes.size();) {
    const auto Ch = static_cast<uint8_t>(Bytes[I]);
    if ((Ch >= 0x20 && Ch < 0x7F) || (KeepLines && Ch == '\n')) {
      Out += static_cast<char>(Ch);
      ++I;
      continue;
    }
    const size_t Len = (Utf8 && Ch >= 0x80) ? PrintableUtf8At(Bytes, I) : 0;
    if (Len > 0) {
      Out.append(Bytes, I, Len);
      I += Len;
      continue;
    }
    AppendCp437Glyph(Out, Ch, Utf8);
    ++I;
  }
  return Out;
}

}  // namespace plat
