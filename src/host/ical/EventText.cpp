// Summaries to event text: code page 437 where it has the letter, the closest ASCII through
// ICU's transliteration (already in the process as libical's own) where it has not.
#include "host/ical/EventText.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstring>
#include <memory>

#include "datafile/NoteText.h"
#include "platform/pc/Cp437.h"

namespace host::ical {

namespace {

const icu::Transliterator* ToAscii() {
  static const std::unique_ptr<icu::Transliterator> T = [] {
    UErrorCode Status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> Made(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, Status));
    return U_SUCCESS(Status) ? std::move(Made) : nullptr;
  }();
  return T.get();
}

// A run of characters a note cannot hold, as the closest ASCII it can.
std::string Transliterated(const std::string& Run) {
  icu::UnicodeString Text = icu::UnicodeString::fromUTF8(Run);
  if (const icu::Transliterator* T = ToAscii()) T->transliterate(Text);
  std::string Out;
  for (int32_t I = 0; I < Text.length();) {
    const UChar32 Ch = Text.char32At(I);
    I += U16_LENGTH(Ch);
    // The one ASCII sign an event cannot hold; what is still not ASCII then has no letters
    // of its own (a sign, a picture).
    if (Ch == '~')
      Out += '-';
    else
      Out +=
          Ch < 128 && NoteEventByte(static_cast<unsigned char>(Ch)) ? static_cast<char>(Ch) : '?';
  }
  return Out;
}

}  // namespace

std::string EventFromSummary(const std::string& Utf8, std::vector<std::string>& Said) {
  std::string Out;
  std::string Run;      // characters a note cannot hold, waiting to be transliterated together
  std::string Swapped;  // "ł as l, € as ?"
  bool Blanked = false, NotUtf8 = false;
  auto EndRun = [&] {
    if (Run.empty()) return;
    const std::string Ascii = Transliterated(Run);
    Swapped += (Swapped.empty() ? "" : ", ") + Run + " as " + (Ascii.empty() ? "nothing" : Ascii);
    Out += Ascii;
    Run.clear();
  };
  auto Blank = [&](bool Said) {
    EndRun();
    Out += ' ';
    Blanked = Blanked || Said;
  };
  for (size_t Pos = 0; Pos < Utf8.size();) {
    const size_t Start = Pos;
    uint8_t Byte = 0;
    uint32_t CodePoint = 0;
    switch (plat::ReadUtf8AsCp437(Utf8, Pos, Byte, CodePoint)) {
      case plat::Cp437Read::Byte:
        if (Byte < 32 || Byte == 127) {
          Blank(Byte != '\t');
        } else if (NoteEventByte(Byte)) {
          EndRun();
          Out += static_cast<char>(Byte);
        } else {
          Run.append(Utf8, Start, Pos - Start);
        }
        break;
      case plat::Cp437Read::NotUtf8:
        EndRun();
        Out += '?';
        NotUtf8 = true;
        break;
      case plat::Cp437Read::NotInCp437:
        if (CodePoint >= 0x80 && CodePoint < 0xA0)  // the control characters beyond ASCII
          Blank(true);
        else
          Run.append(Utf8, Start, Pos - Start);
        break;
    }
  }
  EndRun();
  if (!Swapped.empty()) Said.push_back("replaced what code page 437 lacks: " + Swapped);
  if (NotUtf8) Said.push_back("bytes that are not UTF-8 made ?");
  if (Blanked) Said.push_back("line breaks made blanks");

  const size_t First = Out.find_first_not_of(' ');
  Out = First == std::string::npos ? std::string()
                                   : Out.substr(First, Out.find_last_not_of(' ') - First + 1);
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

std::string ShownSummary(const char* Summary) {
  std::string Out;
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Summary ? Summary : "");
  const int32_t Len = static_cast<int32_t>(std::strlen(Summary ? Summary : ""));
  for (int32_t I = 0; I < Len;) {
    const int32_t Start = I;
    UChar32 Ch;
    U8_NEXT(Bytes, I, Len, Ch);
    if (Ch < 0)
      Out += '?';
    else if (Ch < 0x20 || (Ch >= 0x7F && Ch < 0xA0))
      Out += ' ';
    else
      Out.append(reinterpret_cast<const char*>(Bytes) + Start, static_cast<size_t>(I - Start));
  }
  return Out;
}

}  // namespace host::ical
