// The look of a screen attribute on a terminal with 16, 8 or no colours.
#include "platform/term/PresLook.h"

namespace plat {

int16_t MapDosColour(int DosColour) {
  // DOS counts blue, green, red from bit 0; terminals count red, green, blue.
  static constexpr int16_t ToTerm[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return ToTerm[DosColour & 7];
}

PresLook MapPresAttr(uint8_t Attr, int Colours) {
  const int Fg = Attr & 0x0F;
  const int Bg = (Attr >> 4) & 0x07;
  PresLook L;
  L.Blink = (Attr & 0x80) != 0;
  L.Blank = Fg == Bg;
  if (Colours == PresColour16) {
    L.Fg = static_cast<int16_t>(MapDosColour(Fg) + (Fg & 8));
    L.Bg = MapDosColour(Bg);
    L.Pair = static_cast<int16_t>(1 + Bg * 16 + Fg);
  } else if (Colours == PresColour8) {
    L.Fg = MapDosColour(Fg);
    L.Bg = MapDosColour(Bg);
    L.Bold = (Fg & 8) != 0;
    // Terminals with 8 colours often have just 64 pairs, 0 being the fixed default: the
    // combination given the last number is black on black, the one nobody misses.
    const int N = Bg * 8 + (Fg & 7);
    L.Pair = static_cast<int16_t>(N == 0 ? 64 : N);
  } else {
    // Without colours only light and dark remain. On the light grey ground of a field or
    // a menu, dark text is what is active: reversed, and bold beside the faint rest. Dark
    // grey or white text on it is what the colour screen greys out (an entry not available
    // now, a help line not in force): plain, weaker than the active entries, so that it
    // never stands out from them. Dark text on any other colour shows reversed; bright
    // text on black shows bold.
    L.Fg = 7;
    L.Bg = 0;
    L.Pair = 0;
    if (Bg == 7) {
      // Text hidden in the ground's own colour is the ground.
      const bool Faint = !L.Blank && (Fg == 8 || Fg == 15);
      L.Reverse = !Faint;
      L.Bold = !Faint && !L.Blank;
    } else {
      L.Reverse = Bg != 0 && (Fg & 7) == 0;
      L.Bold = (Fg & 8) != 0;
    }
  }
  return L;
}

}  // namespace plat
