// The screen's rows as plain text lines.
#include "platform/term/ScreenText.h"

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

}  // namespace plat
