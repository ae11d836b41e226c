// Field editors of the data window (date, event, notice days) and the displays that draw
// those fields. The editors change RemBuf in place, one key at a time; ESC puts back the
// value a field had when its editor started.
#include "editor/FieldEd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/Keys.h"
#include "console/StrHelp.h"
#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Screen.h"

char DispDateBuf[10];
char DispEventBuf[81];
char DispPriorBuf[5];

// ---------------------------------------------------------------------------------------
// Bounded text handling
// ---------------------------------------------------------------------------------------

namespace {

// A record read from a file need not hold a NUL inside each field; nothing here may read
// on into the next field or past the record.
size_t BoundedLen(const char* Text, size_t MaxChars) {
  size_t Len = 0;
  while (Len < MaxChars && Text[Len] != '\0') ++Len;
  return Len;
}

void CopyBounded(char* Dest, const char* Src, size_t MaxChars) {
  const size_t Len = BoundedLen(Src, MaxChars);
  std::memcpy(Dest, Src, Len);
  Dest[Len] = '\0';
}

// The string helpers need a terminated field: a field of a damaged record is cut to its
// longest text before it is edited, so that no edit can spill into the next field.
void TermField(char* Field, size_t Width) {
  if (std::memchr(Field, '\0', Width) == nullptr) Field[Width - 1] = '\0';
}

// A field as it was when its editor started: its text and terminator, or every byte of it
// when a file written by other means left it without one. ESC puts back exactly these
// bytes, so a field left with ESC is never cut.
struct StartValue {
  char Bytes[81];
  size_t Count;
};

StartValue KeepStartValue(const char* Field, size_t Width) {
  StartValue Kept;
  Kept.Count = std::min(BoundedLen(Field, Width) + 1, Width);
  std::memcpy(Kept.Bytes, Field, Kept.Count);
  return Kept;
}

// ---------------------------------------------------------------------------------------
// The key loop shared by the three editors
// ---------------------------------------------------------------------------------------

struct FieldRules {
  char* Field;
  size_t Width;   // bytes of the record field, NUL included
  char* DispBuf;  // the field's display buffer
  bool (*Accepts)(unsigned char Cmd);
  int16_t (*Measure)(char* Field);  // length for the limit test; may tidy the field
  void (*Draw)();
  // Asked at ENTER: false when the edit cannot finish (nothing came to answer the question
  // ENTER asks), and the field is given up as with ESC. Null: ENTER always finishes.
  bool (*Finish)();
};

bool DateKey(unsigned char Cmd) { return NumericFilter(Cmd) > 0 || Cmd == '/'; }
// The blank to }, and the code page's letters, Ç to Ñ and ß: a terminal types é as its
// byte 0x82, and a note holds it as `tickwell add` stores it. ~ and the code page's signs,
// lines and Greek letters stay out.
bool EventKey(unsigned char Cmd) {
  return (Cmd >= 32 && Cmd <= 125) || (Cmd >= 0x80 && Cmd <= 0xA5) || Cmd == 0xE1;
}
bool DigitKey(unsigned char Cmd) { return NumericFilter(Cmd) > 0; }

// Leading blanks go before the length is taken; blanks inside and at the end stay so
// that words can be separated.
int16_t MeasureEvent(char* Field) {
  StrpLeadSpcs(Field);
  return StrpTrailSpcs(Field);
}

void DrawDate() { DispDate(DispDateBuf, RemBuf.Date, 2, 2); }
void DrawEvent() { DispEvent(DispEventBuf, RemBuf.Event, 2, 5); }
void DrawPrior() { DispPrior(DispPriorBuf, RemBuf.AdvanceNotice, 2, 8); }

// Runs until ENTER (1) or ESC (-1). The field has been terminated by the caller and its
// start value kept in TempStrBuf.
int RunFieldKeys(const FieldRules& Rules, const StartValue& TempStrBuf) {
  const int16_t Limit = static_cast<int16_t>(Rules.Width - 1);
  for (;;) {
    const unsigned char Cmd = AnyKey();
    if (Cmd == 0) {
      // Function and cursor keys do nothing in a field; their scan code is dropped.
      PlainKey();
      continue;
    }
    if (ComKeyFilter(Cmd) > 0) {
      if (Cmd == 13 && (Rules.Finish == nullptr || Rules.Finish())) return 1;
      if (Cmd == 8) {
        StripLastChar(Rules.Field);
        Rules.Draw();
        continue;
      }
      // ESC, or an ENTER that could not finish: the field gets its start value back; the
      // screen keeps the abandoned text until it is next drawn.
      std::memcpy(Rules.Field, TempStrBuf.Bytes, TempStrBuf.Count);
      return -1;
    }
    if (Rules.Accepts(Cmd)) {
      if (Rules.Measure(Rules.Field) < Limit) StrCatChar(Rules.Field, Cmd);
      Rules.Draw();
    }
    // Any other key has clicked and changes nothing.
  }
}

// The common start of the three editors: the field terminated, its start value kept, the
// display buffer emptied, the field drawn in the field colours with the block cursor; then
// the key loop.
int EditField(const FieldRules& Rules) {
  const StartValue TempStrBuf = KeepStartValue(Rules.Field, Rules.Width);
  TermField(Rules.Field, Rules.Width);
  Rules.DispBuf[0] = '\0';
  BlkLtGrey();
  Rules.Draw();
  plat::SetCursorShape(plat::CurSolid);
  return RunFieldKeys(Rules, TempStrBuf);
}

void EndFieldEdit() {
  plat::SetCursorShape(plat::CurHidden);
  YellowBlue();
}

// The yearly question that ENTER in the date asks. When the keys end before it is answered
// nobody has said how the note recurs: the date is given up unanswered, so that the editor
// loop neither judges it nor rings for it, and goes on to its quit.
bool AskEveryYr() {
  OpenWin(2);
  plat::ClrTextWin();
  plat::MoveCursor(2, 1);
  plat::WriteText("Do you want to be reminded about this event each year");
  plat::MoveCursor(2, 2);
  plat::WriteText("(Y or N)? ");
  plat::SetCursorShape(plat::CurSolid);
  const int Answer = YesNo();
  if (plat::KbdAtEnd()) return false;
  RemBuf.RemindEveryYear[0] = Answer == 'Y' ? 'Y' : 'N';
  RemBuf.RemindEveryYear[1] = '\0';
  DispEveryYr(15, 2);
  plat::SetCursorShape(plat::CurHidden);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Editors
// ---------------------------------------------------------------------------------------

int DateAddModify() {
  // The question is asked whatever the date holds; the editor loop validates it later.
  const int RetVal = EditField(
      {RemBuf.Date, sizeof RemBuf.Date, DispDateBuf, DateKey, StrpSpcs, DrawDate, AskEveryYr});
  EndFieldEdit();
  return RetVal;
}

int EventAddModify() {
  const int RetVal = EditField({RemBuf.Event, sizeof RemBuf.Event, DispEventBuf, EventKey,
                                MeasureEvent, DrawEvent, nullptr});
  EndFieldEdit();
  return RetVal;
}

// The value is not validated: empty, 0 and leading zeros are all taken as typed.
int PriorWarnAddModify() {
  YellowBlue();
  plat::MoveCursor(8, 8);
  plat::WriteText("Days");
  const int RetVal = EditField({RemBuf.AdvanceNotice, sizeof RemBuf.AdvanceNotice, DispPriorBuf,
                                DigitKey, StrpSpcs, DrawPrior, nullptr});
  EndFieldEdit();
  return RetVal;
}

// ---------------------------------------------------------------------------------------
// Displays: current colours, current window; the cursor is left just after the text
// ---------------------------------------------------------------------------------------

// Right-aligned in 9 columns and one blank; the cursor stands on that blank.
void DispDate(char* DispPtr, const char* DataPtr, int DCol, int DRow) {
  char Tmp[9];
  CopyBounded(Tmp, DataPtr, 8);
  StrPadChar(DispPtr, Tmp, 9);
  plat::MoveCursor(DCol, DRow);
  plat::PrintText("%s ", DispPtr);
  plat::MoveCursor(DCol + 9, DRow);
}

// Two rows of 40 columns, always written in full so a shorter text clears a longer one.
// The reminder check passes an Event straight from the file, which may fill all 80 bytes.
void DispEvent(char* DispPtr, const char* DataPtr, int DCol, int DRow) {
  char Tmp[81];
  char Buf1[41];
  char Buf2[41];
  int SecFlag = 0;

  CopyBounded(Tmp, DataPtr, 80);
  int TextLen = static_cast<int>(std::strlen(Tmp));
  if (TextLen > 40) {
    TextLen -= 40;
    SecFlag = 1;
  }
  StrPadCharRear(DispPtr, Tmp, 80);
  std::memcpy(Buf1, DispPtr, 40);
  Buf1[40] = '\0';
  std::memcpy(Buf2, DispPtr + 40, 40);
  Buf2[40] = '\0';

  plat::MoveCursor(DCol, DRow);
  plat::WriteText(Buf1);
  plat::MoveCursor(DCol, DRow + 1);
  plat::WriteText(Buf2);
  plat::MoveCursor(DCol + TextLen, DRow + SecFlag);
}

void DispPrior(char* DispPtr, const char* DataPtr, int DCol, int DRow) {
  char Tmp[4];
  DispPtr[0] = '\0';
  CopyBounded(Tmp, DataPtr, 3);
  StrPadChar(DispPtr, Tmp, 3);
  plat::MoveCursor(DCol, DRow);
  plat::PrintText("%s ", DispPtr);
  plat::MoveCursor(DCol + 3, DRow);
}

void DispEveryYr(int DCol, int DRow) {
  OpenWin(1);
  plat::MoveCursor(DCol, DRow);
  if (RemBuf.RemindEveryYear[0] == 'Y')
    plat::WriteText(" Remind about this event every year. ");
  else
    plat::WriteText(" Remind about this event only once. ");
}

void ResetFieldEdGlobals() {
  std::memset(DispDateBuf, 0, sizeof DispDateBuf);
  std::memset(DispEventBuf, 0, sizeof DispEventBuf);
  std::memset(DispPriorBuf, 0, sizeof DispPriorBuf);
}
