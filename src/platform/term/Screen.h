// The text screen: one virtual 80 x 25 grid of code page 437 cells, the single truth of
// what the programs show. Everything above the platform draws through these calls; the
// presenter copies the grid out to a real terminal.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

constexpr int ScrCols = 80;
constexpr int ScrRows = 25;

// Attribute byte as on the PC: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
struct ScrCell {
  uint8_t Ch = ' ';
  uint8_t Attr = 0x07;
};

enum CursorShape : int { CurHidden = 0, CurSolid = 1, CurNormal = 2 };

// Window requests in screen coordinates (1-based, inclusive). Ignored unless
// 1 <= left <= right <= 80 and 1 <= top <= bottom <= 25; otherwise the cursor goes to the
// window's top-left cell.
void SetTextWin(int Left, int Top, int Right, int Bottom);
void SetTextFg(int Colour);     // low 4 bits, bit 7 is the blink bit; background stays
void SetTextBg(int Colour);     // low 3 bits; foreground and blink stay
void SetHighVideo();            // sets bit 3 of the foreground
void SetNormAttr();             // the attribute found under the cursor at start, blink cleared
void ClrTextWin();              // blanks in the current attribute, cursor to the top-left
void MoveCursor(int X, int Y);  // relative to the window; ignored outside it
int CursorX();                  // relative to the window
int CursorY();
// Window output: wrap at the right edge, scroll below the last row. Every byte is a glyph
// here (control bytes too), so text from a data file cannot move the cursor or ring.
// Writing the window's last cell scrolls the window at once, as the PC does.
void WriteChar(uint8_t Ch);
void WriteText(const char* Text);
int PrintText(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));  // "%c", "%s", ...
void SetCursorShape(int Shape);
int GetCursorShape();
// 3 colour, 2 black and white (other numbers are ignored). Switching to another mode
// clears the screen as the BIOS does (blanks in 0x07, cursor top-left, normal cursor
// shape); staying in the same mode keeps the screen and the cursor. In both cases the
// window becomes the screen and the attribute the normal one.
void SetTextMode(int Mode);
int GetTextMode();

// Teletype output (standard output when it is the terminal): CR, LF, backspace and bell
// act, text wraps at the screen edge and the whole screen scrolls; written cells keep
// their attribute. Uses the one console cursor. LF only moves down a row, as on the PC;
// the C library's "\n" to CR LF is StdWrite's business.
void TtyWrite(const char* Bytes, size_t Len);

// Read-back, for the presenter and for tests. Columns and rows are 1-based screen cells.
const ScrCell& GetScrCell(int Col, int Row);
std::string GetScrRowText(int Row);  // the 80 code page 437 bytes of a row
int GetCurAttr();
void GetTextWin(int& Left, int& Top, int& Right, int& Bottom);
void GetScrCursor(int& Col, int& Row);  // the cursor in screen cells
int GetNormAttr();
bool ScrIsBlank();            // every cell a blank (any attribute)
uint32_t GetScrGeneration();  // changes whenever anything visible changes
int TakeBellCount();          // bells rung since the last call

// Test seam: the power-on state (blank screen, mode 3, normal attribute 0x07, full-screen
// window, cursor at the top-left, normal cursor shape).
void ResetScreen();

}  // namespace plat
