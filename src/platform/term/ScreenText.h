// The virtual screen as plain text lines, for every place that shows a screen without
// drawing it: the rows left on the terminal at the end, line mode on a terminal without
// cursor addressing, and a notice printed where there is no terminal at all.
#pragma once
#include <cstdint>
#include <string>

#include "platform/term/Screen.h"

namespace plat {

// What a cell shows: its character, or a blank where the text has its background's colour
// (a hidden help line), as a terminal draws it.
uint8_t ShownChar(const ScrCell& Cell);
// The cell shows a glyph: a blank or a NUL shows only its background.
bool CellShowsGlyph(const ScrCell& Cell);

// The screen's non-blank rows as plain text lines, top to bottom, each cut after its last
// shown character and ended by "\n". Glyphs of code page 437: UTF-8 when Utf8, else ASCII
// stand-ins; no byte of the result is a terminal control. Text in its own background
// colour (a hidden help line) shows as blanks. A blank screen gives "".
// KeepGaps keeps the blank rows between shown ones (as the screen spaces them).
std::string ScreenTextLines(bool Utf8, bool KeepGaps = false);
// The same with the glyphs of the host's locale (as decided at start).
std::string ScreenTextLines();

// The screen for a terminal Cols wide that cannot show it: the frame dropped (the box
// drawing glyphs), each shown row's text without its blanks at either end, wrapped at
// blanks to lines of at most Cols characters (a word longer than that is cut), and each
// run of blank rows between shown ones one empty line. Above holds the rows above the
// first row of the frame (what the program said before it drew one), Framed the rest;
// all of it is Framed on a screen without a frame. Each line ends with "\n".
struct FlowedText {
  std::string Above, Framed;
};
FlowedText ScreenTextFlowed(int Cols, bool Utf8);

}  // namespace plat
