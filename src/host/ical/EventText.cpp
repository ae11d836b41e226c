// Summaries to event text: code page 437 where it has the letter, the closest ASCII through
// ICU's transliteration (already in the process as libical's own) where it has not.
#include "host/ical/EventText.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

#include "platform/pc/Cp437.h"

namespace ical {

namespace {

// The byte of code page 437 that shows Ch as a letter or sign of an event; 0 for none.
// The bytes the editor takes as keys, and the upper half.
unsigned char Cp437Byte(UChar32 Ch) {
  if (Ch >= 32 && Ch <= 125) return static_cast<unsigned char>(Ch);
  for (int B = 128; B < 256; ++B)
    if (plat::Cp437ToUnicode(static_cast<uint8_t>(B)) == static_cast<uint32_t>(Ch))
      return static_cast<unsigned char>(B);
  return 0;
}

const icu::Transliterator* ToAscii() {
  static const std::unique_ptr<icu::Transliterator> T = [] {
    UErrorCode Status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> Made(icu::Transliterator::createInstance(
        "Any-Latin; Latin-ASCII", UTRANS_FORWARD, Status));
    return U_SUCCESS(Status) ? std::move(Made) : nullptr;
  }();
  return T.get();
}

// A run of characters CP437 lacks, as the closest ASCII the event takes.
std::string Transliterated(const std::string& Run) {
  icu::UnicodeString Text = icu::UnicodeString::fromUTF8(Run);
  if (const icu::Transliterator* T = ToAscii()) T->transliterate(Text);
  // Whatever is still not ASCII has no letters of its own there (a sign, a picture).
  std::string Out;
  for (int32_t I = 0; I < Text.length();) {
    const UChar32 Ch = Text.char32At(I);
    I += U16_LENGTH(Ch);
    Out += Ch >= 32 && Ch <= 125 ? static_cast<char>(Ch) : '?';
  }
  return Out;
}

}  // namespace

std::string EventFromSummary(const std::string& Utf8, std::vector<std::string>& Said) {
  std::string Out;
  std::string Run;      // characters CP437 lacks, waiting to be transliterated together
  std::string Swapped;  // "ł as l, € as EUR"
  bool Blanked = false;
  auto EndRun = [&] {
    if (Run.empty()) return;
    const std::string Ascii = Transliterated(Run);
    Swapped += (Swapped.empty() ? "" : ", ") + Run + " as " + (Ascii.empty() ? "nothing" : Ascii);
    Out += Ascii;
    Run.clear();
  };
  const int32_t Len = static_cast<int32_t>(Utf8.size());
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Utf8.data());
  for (int32_t I = 0; I < Len;) {
    const int32_t Start = I;
    UChar32 Ch;
    U8_NEXT(Bytes, I, Len, Ch);
    if (Ch < 0) {  // not UTF-8 at all: nothing to transliterate
      EndRun();
      Out += '?';
      Swapped += std::string(Swapped.empty() ? "" : ", ") + "a byte that is not UTF-8 as ?";
      continue;
    }
    if (Ch < 32 || (Ch >= 0x7F && Ch < 0xA0)) {
      EndRun();
      Out += ' ';
      Blanked = Blanked || Ch != '\t';
      continue;
    }
    if (const unsigned char B = Cp437Byte(Ch)) {
      EndRun();
      Out += static_cast<char>(B);
    } else {
      Run.append(Utf8, static_cast<size_t>(Start), static_cast<size_t>(I - Start));
    }
  }
  EndRun();
  if (!Swapped.empty()) Said.push_back("replaced what code page 437 lacks: " + Swapped);
  if (Blanked) Said.push_back("line breaks made blanks");

  const size_t First = Out.find_first_not_of(' ');
  Out = First == std::string::npos ? std::string() : Out.substr(First, Out.find_last_not_of(' ') - First + 1);
  if (Out.size() > MaxEventChars) {
    // At the last blank that leaves a word whole; a single word longer than the note is cut
    // where the note ends.
    size_t Cut = Out.rfind(' ', MaxEventChars);
    if (Cut == std::string::npos || Cut == 0) Cut = MaxEventChars;
    Out.resize(Cut);
    Out.erase(Out.find_last_not_of(' ') + 1);
    Said.push_back("cut to " + std::to_string(Out.size()) + " characters at a word boundary");
  }
  return Out;
}

}  // namespace ical
