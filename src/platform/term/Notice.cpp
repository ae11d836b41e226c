// Notices off the screen: a desktop notification, or the screen's rows on standard output.
#include "platform/term/Notice.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/pc/Cp437.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Presenter.h"
#include "platform/term/ScreenText.h"
#include "platform/term/StdOut.h"

namespace plat {

namespace {

bool UseHost = false;
std::string Unanswered;  // the rows of a notice on a terminal whose key is still to come
bool (*FakeNotify)(const std::string&, const std::string&) = nullptr;

// The notices counted since NoticeCountFromHere, and the one that waits for its key.
bool AllSeen = true;
int OnlyPrinted = 0;
bool KeyAnswers = false;  // the key of the last notice delivered tells whether it was seen
// What the program said above the frame, as last printed on a terminal too small for it.
std::string PrintedAbove;

// D-Bus strings are UTF-8: every byte as its code page 437 glyph, trailing blanks cut.
std::string GlyphText(const char* Cp437) {
  std::string Out;
  size_t Len = std::strlen(Cp437);
  while (Len > 0 && (Cp437[Len - 1] == ' ' || Cp437[Len - 1] == '\0')) --Len;
  for (size_t i = 0; i < Len; ++i) AppendCp437Glyph(Out, static_cast<uint8_t>(Cp437[i]), true);
  return Out;
}

// The notice's screen as plain rows, the gaps between them kept, and a line after them.
std::string NoticeRows() { return ScreenTextLines(HostIsUtf8(), true) + "\n"; }

// The notice's text for a terminal too small for its screen. What the program said before
// the frame ("Checking for reminder notices ...") comes once, not again with each notice.
std::string FlowedNotice() {
  int Cols = 0, Rows = 0;
  if (!PresTermSize(Cols, Rows)) Cols = ScrCols;
  const FlowedText Text = ScreenTextFlowed(Cols, HostIsUtf8());
  std::string Out;
  if (Text.Above != PrintedAbove) Out = Text.Above;
  PrintedAbove = Text.Above;
  return Out + "\n" + Text.Framed;
}

}  // namespace

NoticeWay DeliverNotice(const char* Summary, const char* Body) {
  KeyAnswers = true;
  if (HostHasDisplay()) {
    // A screen already taken over keeps it: the line asking for a larger terminal shows
    // until the notice can be drawn.
    if (!PresActive() && !PresScreenFits()) {
      PresPrintRows(FlowedNotice());
      PresWaitOnPrinted();
      return NoticePrinted;
    }
    if (UseHost && KbdIsPiped()) Unanswered = NoticeRows();
    return NoticeOnScreen;
  }
  if (!UseHost && FakeNotify == nullptr) return NoticeOnScreen;
  KeyAnswers = false;
  std::string S = GlyphText(Summary != nullptr ? Summary : "");
  std::string B = GlyphText(Body != nullptr ? Body : "");
  bool Shown = FakeNotify != nullptr ? FakeNotify(S, B) : NotifyDesktop(S, B);
  if (Shown) return NoticeOffScreen;
  AllSeen = false;
  ++OnlyPrinted;
  // The rows as glyphs: no byte of a data file reaches the output as a control, so a log
  // that is later shown on a terminal replays nothing.
  const std::string Rows = NoticeRows();
  StdWrite(Rows.data(), Rows.size());
  return NoticeOffScreen;
}

void NoticeKeyTaken() {
  // A key from a pipe was written before anybody saw the notice; one that did not come
  // (the keys ran out, the terminal hung up) answered nothing.
  if (KeyAnswers && (KbdAtEnd() || KbdIsPiped())) AllSeen = false;
  KeyAnswers = false;
  if (!Unanswered.empty() && KbdAtEnd()) PresKeepRowsForAfter(Unanswered);
  Unanswered.clear();
}

void NoticeCountFromHere() {
  AllSeen = true;
  OnlyPrinted = 0;
  KeyAnswers = false;
}

bool NoticesAllSeen() { return AllSeen && !KeyAnswers; }

int NoticesOnlyPrinted() { return OnlyPrinted; }

int StarterSeenFd() {
  const char* Var = std::getenv(SeenFdVar);
  if (Var == nullptr || *Var < '0' || *Var > '9') return -1;
  char* End = nullptr;
  const long Fd = std::strtol(Var, &End, 10);
  if (*End != '\0' || Fd < 0 || Fd > 1 << 20) return -1;
  // The descriptor is ours only while it is still the memory file the starter made: one
  // inherited by chance through other programs is left alone.
  char Link[64] = {};
  const std::string Proc = "/proc/self/fd/" + std::to_string(Fd);
  const ssize_t Len = readlink(Proc.c_str(), Link, sizeof Link - 1);
  const std::string Want = std::string("/memfd:") + SeenFileName;
  if (Len <= 0 || std::strncmp(Link, Want.c_str(), Want.size()) != 0) return -1;
  return static_cast<int>(Fd);
}

void NoticeTellStarter(bool Seen, bool Unshown) {
  const int Fd = StarterSeenFd();
  if (Fd < 0) return;
  const char* Line = Seen ? "seen\n" : Unshown ? "unshown\n" : "unseen\n";
  const ssize_t N = write(Fd, Line, std::strlen(Line));
  (void)N;  // a starter that cannot read it counts the day as not seen
}

void NoticeUseHost(bool On) { UseHost = On; }

void NoticeSetFake(bool (*Fake)(const std::string&, const std::string&)) { FakeNotify = Fake; }

}  // namespace plat
