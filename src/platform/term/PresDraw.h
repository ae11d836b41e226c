// Internal to the presenter: draws the virtual screen on the terminal library's screen in
// use, and puts its cursor where the screen's stands. What is drawn goes out with the
// presenter's refresh.
#pragma once

namespace plat {

// Where the 80 x 25 screen stands on the terminal (see PlaceScreen), or, when the part in
// use does not fit, that the one line saying the size it needs shows instead.
struct PresPlace {
  int OffRow = 0, OffCol = 0;
  bool TooSmall = false;
};

// A terminal just taken over has none of the colour pairs set up yet.
void ForgetColourPairs();
// Erases the terminal's screen and draws the virtual one on it, placed anew in At, with
// TermColours (a PresColours value; none in a black and white mode) and the glyphs as
// UTF-8 when Utf8.
void DrawScrOnTerm(int TermColours, bool Utf8, PresPlace& At);
// The terminal's cursor at the screen's, in view and with its shape, or hidden.
// HasBlockShape: the terminal's description has a block shape of its own to send.
void PlaceTermCursor(const PresPlace& At, bool HasBlockShape);

}  // namespace plat
