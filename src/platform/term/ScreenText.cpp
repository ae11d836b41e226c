// The screen's rows as plain text lines.
#include "platform/term/ScreenText.h"

#include <string>

#include "platform/pc/Cp437.h"
#include "platform/term/PresLook.h"
#include "platform/term/Presenter.h"
#include "platform/term/Screen.h"

namespace plat {

uint8_t ShownChar(const ScrCell& Cell) {
  return MapPresAttr(Cell.Attr, PresMono).Blank ? ' ' : Cell.Ch;
}

bool CellShowsGlyph(const ScrCell& Cell) {
  const uint8_t Ch = ShownChar(Cell);
  return Ch != ' ' && Ch != 0;
}

namespace {

int LastShownCol(int Row) {
  for (int c = ScrCols; c >= 1; --c)
    if (CellShowsGlyph(GetScrCell(c, Row))) return c;
  return 0;
}

}  // namespace

std::string ScreenTextLines(bool Utf8, bool KeepGaps) {
  std::string Out;
  int Gaps = 0;  // blank rows seen since the last shown one
  for (int r = 1; r <= ScrRows; ++r) {
    const int LastCol = LastShownCol(r);
    if (LastCol == 0) {
      ++Gaps;
      continue;
    }
    if (KeepGaps && !Out.empty()) Out.append(static_cast<size_t>(Gaps), '\n');
    if (KeepGaps && Out.empty()) Out.append(static_cast<size_t>(r - 1), '\n');
    Gaps = 0;
    for (int c = 1; c <= LastCol; ++c) AppendCp437Glyph(Out, ShownChar(GetScrCell(c, r)), Utf8);
    Out += '\n';
  }
  return Out;
}

std::string ScreenTextLines() { return ScreenTextLines(HostIsUtf8()); }

namespace {

// The single and double lines of code page 437's box drawing, and their corners.
bool IsFrameGlyph(uint8_t Ch) { return Ch >= 0xB3 && Ch <= 0xDA; }

// A row's code page 437 text, the frame's glyphs as blanks, without blanks at either end.
std::string RowWithoutFrame(int Row, bool& HadFrame) {
  std::string Text;
  for (int c = 1; c <= ScrCols; ++c) {
    uint8_t Ch = ShownChar(GetScrCell(c, Row));
    if (Ch == 0) Ch = ' ';
    if (IsFrameGlyph(Ch)) {
      HadFrame = true;
      Ch = ' ';
    }
    Text += static_cast<char>(Ch);
  }
  const size_t First = Text.find_first_not_of(' ');
  if (First == std::string::npos) return "";
  return Text.substr(First, Text.find_last_not_of(' ') - First + 1);
}

// Text cut into lines of at most Cols characters, at a blank where there is one.
void AppendWrapped(std::string& Out, std::string Text, size_t Cols, bool Utf8) {
  while (!Text.empty()) {
    size_t Len = Text.size();
    size_t Next = Len;
    if (Len > Cols) {
      const size_t Blank = Text.rfind(' ', Cols);
      Len = Blank != std::string::npos && Blank > 0 ? Blank : Cols;
      Next = Text.find_first_not_of(' ', Len);
      if (Next == std::string::npos) Next = Text.size();
    }
    size_t End = Len;
    while (End > 0 && Text[End - 1] == ' ') --End;
    for (size_t i = 0; i < End; ++i) AppendCp437Glyph(Out, static_cast<uint8_t>(Text[i]), Utf8);
    Out += '\n';
    Text.erase(0, Next);
  }
}

}  // namespace

FlowedText ScreenTextFlowed(int Cols, bool Utf8) {
  FlowedText Flowed;
  const size_t Width = Cols > 0 ? static_cast<size_t>(Cols) : 1;
  bool InFrame = false;
  bool Gap = false;  // a blank row since the last shown one
  for (int r = 1; r <= ScrRows; ++r) {
    bool HadFrame = false;
    const std::string Text = RowWithoutFrame(r, HadFrame);
    InFrame = InFrame || HadFrame;
    std::string& Into = InFrame ? Flowed.Framed : Flowed.Above;
    if (Text.empty()) {
      Gap = Gap || !Into.empty();
      continue;
    }
    if (Gap && !Into.empty()) Into += '\n';
    Gap = false;
    AppendWrapped(Into, Text, Width, Utf8);
  }
  return Flowed;
}

}  // namespace plat
