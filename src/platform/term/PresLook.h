// How the presenter shows a screen attribute on a terminal: the colours, or the attributes
// that stand for them where there are none. Pure functions, shared with the tests and with
// the plain text of the screen (a hidden help line shows as blanks there too).
#pragma once
#include <cstdint>

namespace plat {

// How many colours the presenter draws with: none (attributes only), 8 (bright
// foregrounds as bold) or 16.
enum PresColours : int { PresMono = 0, PresColour8 = 8, PresColour16 = 16 };

// The terminal look of a screen attribute. Colours are terminal numbers (0 black, 1 red,
// 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white; 8 to 15 their bright forms).
struct PresLook {
  int16_t Fg = 7;
  int16_t Bg = 0;
  int16_t Pair = 0;  // colour pair number, 0 in monochrome
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  bool Blank = false;  // foreground equals background: nothing of the glyph shows
};

int16_t MapDosColour(int DosColour);              // low 3 bits, DOS order to terminal order
PresLook MapPresAttr(uint8_t Attr, int Colours);  // Colours: a PresColours value

}  // namespace plat
