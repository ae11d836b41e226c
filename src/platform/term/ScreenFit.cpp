// Where the screen stands on the terminal, and what the terminal is told when it cannot.
#include "platform/term/ScreenFit.h"

#include <algorithm>

#include "platform/term/Screen.h"
#include "platform/term/ScreenText.h"

namespace plat {

ScrBox FindScrBoxInUse() {
  ScrBox Box;
  Box.Left = ScrCols + 1;
  Box.Top = ScrRows + 1;
  Box.Right = 0;
  Box.Bottom = 0;
  for (int r = 1; r <= ScrRows; ++r)
    for (int c = 1; c <= ScrCols; ++c) {
      if (!CellShowsGlyph(GetScrCell(c, r))) continue;
      Box.Left = std::min(Box.Left, c);
      Box.Right = std::max(Box.Right, c);
      Box.Top = std::min(Box.Top, r);
      Box.Bottom = std::max(Box.Bottom, r);
    }
  if (Box.Right == 0) return ScrBox();
  return Box;
}

namespace {

// One axis: the centred offset, or the nearest one that holds cells From to To (1-based).
bool PlaceAxis(int From, int To, int ScrLen, int TermLen, int& Off) {
  // Truncated towards zero, as the centring of a larger terminal always was.
  Off = (TermLen - ScrLen) / 2;
  if (To < From) return true;  // nothing in use
  if (To - From + 1 > TermLen) return false;
  Off = std::clamp(Off, 1 - From, TermLen - To);
  return true;
}

}  // namespace

bool PlaceScreen(const ScrBox& Box, int Cols, int Rows, int& OffCol, int& OffRow) {
  const bool ColsFit = PlaceAxis(Box.Left, Box.Right, ScrCols, Cols, OffCol);
  const bool RowsFit = PlaceAxis(Box.Top, Box.Bottom, ScrRows, Rows, OffRow);
  return ColsFit && RowsFit;
}

std::string MakeTooSmallMsg(const ScrBox& Box) {
  return "Please make this terminal at least " + std::to_string(Box.Cols()) + " x " +
         std::to_string(Box.Rows()) + " to see Tickwell.";
}

}  // namespace plat
