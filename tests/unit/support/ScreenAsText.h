// Helpers for comparing the virtual screen with literal lines in tests.
#pragma once
#include <string>

#include "platform/term/Screen.h"

namespace twtest {

// Text of screen row Row, columns From to To (1-based, inclusive), as code page 437 bytes.
inline std::string ScrText(int Row, int From = 1, int To = plat::ScrCols) {
  std::string s;
  for (int c = From; c <= To; ++c) s += static_cast<char>(plat::GetScrCell(c, Row).Ch);
  return s;
}
// Screen cell just before the top-left cell of the data window (window 1: column 5,
// row 6) and of the message window (window 2: column 5, row 16), so that window cell
// (x, y) is screen cell (Col0 + x, Row0 + y).
constexpr int DataCol0 = 4;
constexpr int DataRow0 = 5;
constexpr int MsgCol0 = 4;
constexpr int MsgRow0 = 15;

inline int Fg(int Col, int Row) { return plat::GetScrCell(Col, Row).Attr & 0x0F; }
inline int Bg(int Col, int Row) { return (plat::GetScrCell(Col, Row).Attr >> 4) & 0x07; }

}  // namespace twtest
