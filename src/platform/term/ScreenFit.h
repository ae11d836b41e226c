// Where the 80 x 25 screen stands on a terminal of any size. A larger terminal shows it
// centred; a smaller one shows it whole as long as it holds the part in use, the smallest
// box around every cell that shows a glyph (the frames of the check and the editor fit
// 73 x 17). Pure functions of the virtual screen and a size, shared with the tests.
#pragma once
#include <string>

namespace plat {

// Screen cells, 1-based and inclusive; Empty on a screen that shows no glyph at all.
struct ScrBox {
  int Left = 0, Top = 0, Right = -1, Bottom = -1;
  bool Empty() const { return Right < Left; }
  int Cols() const { return Empty() ? 0 : Right - Left + 1; }
  int Rows() const { return Empty() ? 0 : Bottom - Top + 1; }
};

ScrBox FindScrBoxInUse();

// The terminal cell (0-based) of screen cell (1, 1) on a terminal of Cols x Rows: negative
// when the screen is larger. False when the box does not fit.
//
// The terminal is a view of the screen centred as on a larger terminal, moved only as far
// as it must to hold the box. A screen whose box stays inside the centred view (the frames
// always do at 76 x 18 and larger) therefore never moves while the program draws; when a
// cell appears outside it, the view moves just far enough and comes back when it has gone.
bool PlaceScreen(const ScrBox& Box, int Cols, int Rows, int& OffCol, int& OffRow);

// The one line shown instead of a screen that does not fit: the size it needs.
std::string MakeTooSmallMsg(const ScrBox& Box);

}  // namespace plat
