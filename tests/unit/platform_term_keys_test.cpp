// The key decoder (terminal bytes to PC key bytes) and the keyboard byte stream over its
// three sources: script, pipe and (pseudo-)terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/term/KeyDecoder.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Presenter.h"
#include "platform/term/Screen.h"
#include "support/PtyKeys.h"

using plat::KeyDecoder;
using Bytes = std::vector<uint8_t>;

namespace {

std::string S(const char* P, size_t N) { return std::string(P, N); }
Bytes Ext(uint8_t Scan) { return Bytes{0, Scan}; }

// ---------------------------------------------------------------------------------------
// Decoder

struct DecCase {
  const char* Name;
  std::string In;
  Bytes Out;
};

TEST(KeyDecoder, CompleteSequencesAndPlainBytes) {
  const DecCase Cases[] = {
      // Function keys in the forms xterm, VT220, rxvt and the linux console send.
      {"F1 SS3", "\x1bOP", Ext(59)},
      {"F4 SS3", "\x1bOS", Ext(62)},
      {"F1 VT220", "\x1b[11~", Ext(59)},
      {"F1 linux", "\x1b[[A", Ext(59)},
      {"F5 linux", "\x1b[[E", Ext(63)},
      {"F5", "\x1b[15~", Ext(63)},
      {"F6", "\x1b[17~", Ext(64)},
      {"F10", "\x1b[21~", Ext(68)},
      {"F11", "\x1b[23~", Ext(133)},
      {"F12", "\x1b[24~", Ext(134)},
      {"Shift-F1", "\x1b[1;2P", Ext(84)},
      {"Shift-F1 old xterm", "\x1bO2P", Ext(84)},
      {"Shift-F6", "\x1b[17;2~", Ext(89)},
      {"Shift-F10", "\x1b[21;2~", Ext(93)},
      {"Ctrl-F1", "\x1b[1;5P", Ext(94)},
      {"Ctrl-F5", "\x1b[15;5~", Ext(98)},
      {"Alt-F1", "\x1b[1;3P", Ext(104)},
      {"Alt-F10", "\x1b[21;3~", Ext(113)},
      {"Ctrl-Alt-F2 is Alt", "\x1b[1;7Q", Ext(105)},
      {"Shift-F12", "\x1b[24;2~", Ext(136)},
      {"Ctrl-F11", "\x1b[23;5~", Ext(137)},
      {"Alt-F12", "\x1b[24;3~", Ext(140)},
      {"rxvt Ctrl-F1", "\x1b[11^", Ext(94)},
      {"rxvt Shift-F3", "\x1b[25~", Ext(86)},
      {"rxvt Shift-F10", "\x1b[34~", Ext(93)},
      // Cursor and editing keys.
      {"Up", "\x1b[A", Ext(72)},
      {"Down app mode", "\x1bOB", Ext(80)},
      {"Right", "\x1b[C", Ext(77)},
      {"Left", "\x1b[D", Ext(75)},
      {"Home xterm", "\x1b[H", Ext(71)},
      {"Home app mode", "\x1bOH", Ext(71)},
      {"Home VT220", "\x1b[1~", Ext(71)},
      {"Home rxvt", "\x1b[7~", Ext(71)},
      {"End xterm", "\x1b[F", Ext(79)},
      {"End VT220", "\x1b[4~", Ext(79)},
      {"PgUp", "\x1b[5~", Ext(73)},
      {"PgDn", "\x1b[6~", Ext(81)},
      {"Ins", "\x1b[2~", Ext(82)},
      {"Del", "\x1b[3~", Ext(83)},
      {"Keypad 5 linux", "\x1b[G", Ext(76)},
      {"Shift-Up is Up", "\x1b[1;2A", Ext(72)},
      {"Alt-Up", "\x1b[1;3A", Ext(152)},
      {"Ctrl-Left", "\x1b[1;5D", Ext(115)},
      {"Ctrl-Right", "\x1b[1;5C", Ext(116)},
      {"Ctrl-End", "\x1b[1;5F", Ext(117)},
      {"Ctrl-PgDn", "\x1b[6;5~", Ext(118)},
      {"Ctrl-Home", "\x1b[1;5H", Ext(119)},
      {"Ctrl-PgUp", "\x1b[5;5~", Ext(132)},
      {"Ctrl-Del", "\x1b[3;5~", Ext(147)},
      {"rxvt Ctrl-Left", "\x1bOd", Ext(115)},
      {"rxvt Shift-Right", "\x1b[c", Ext(77)},
      {"rxvt Ctrl-PgUp", "\x1b[5^", Ext(132)},
      {"Shift-Tab", "\x1b[Z", Ext(15)},
      // Alt with a character: the PC's Alt scan codes.
      {"Alt-q", "\x1bq", Ext(16)},
      {"Alt-P", "\x1bP", Ext(25)},
      {"Alt-a",
       "\x1b"
       "a",
       Ext(30)},
      {"Alt-l", "\x1bl", Ext(38)},
      {"Alt-z", "\x1bz", Ext(44)},
      {"Alt-M", "\x1bM", Ext(50)},
      // Alt with a digit: the function key of that number, for terminals that keep F1 and
      // F10 for themselves.
      {"Alt-1 is F1",
       "\x1b"
       "1",
       Ext(59)},
      {"Alt-5 is F5",
       "\x1b"
       "5",
       Ext(63)},
      {"Alt-9 is F9",
       "\x1b"
       "9",
       Ext(67)},
      {"Alt-0 is F10",
       "\x1b"
       "0",
       Ext(68)},
      {"Alt-digits in one burst",
       "\x1b"
       "2\x1b"
       "3",
       Bytes{0, 60, 0, 61}},
      {"Alt-Backspace", "\x1b\x7f", Ext(14)},
      // Plain bytes.
      {"letter", "a", Bytes{'a'}},
      {"Backspace as DEL", "\x7f", Bytes{8}},
      {"Backspace as BS", "\x08", Bytes{8}},
      {"Enter as CR", "\r", Bytes{13}},
      {"Enter as LF", "\n", Bytes{13}},
      {"Ctrl-C", "\x03", Bytes{3}},
      {"Tab", "\t", Bytes{9}},
      {"Ctrl-@", S("\0", 1), Ext(3)},
      {"high byte", "\xe9", Bytes{0xE9}},
      {"keypad 7 app mode", "\x1bOw", Bytes{'7'}},
      {"keypad Enter app mode", "\x1bOM", Bytes{13}},
      // Several keys in one read, Esc then a key, Esc with no Alt meaning.
      {"two keys", "\x1b[A\x1b[B", Bytes{0, 72, 0, 80}},
      {"Esc then Up", "\x1b\x1b[A", Bytes{27, 0, 72}},
      {"Esc then !", "\x1b!", Bytes{27, '!'}},
      {"text around a key", "a\x1bOPb", Bytes{'a', 0, 59, 'b'}},
      // Sequences no key sends are dropped, never handed out as Esc and letters.
      {"focus in", "\x1b[I", Bytes{}},
      {"pasted text keeps its bytes", "\x1b[200~hi\x1b[201~", Bytes{'h', 'i'}},
      {"unknown SS3", "\x1bO5z", Bytes{}},
      {"broken sequence", "\x1b[1\x01x", Bytes{1, 'x'}},
  };
  for (const DecCase& C : Cases) {
    KeyDecoder D;
    EXPECT_EQ(D.Feed(C.In), C.Out) << C.Name;
    EXPECT_FALSE(D.Pending()) << C.Name;
    EXPECT_EQ(D.Timeout(), Bytes{}) << C.Name;
  }
}

TEST(KeyDecoder, EscDelay) {
  const DecCase Cases[] = {
      {"lone Esc", "\x1b", Bytes{27}},
      {"Esc [ alone is Alt-[", "\x1b[", Ext(26)},
      {"Esc O alone is Alt-O", "\x1bO", Ext(24)},
      {"unfinished sequence as it stands", "\x1b[1;", Bytes{27, '[', '1', ';'}},
  };
  for (const DecCase& C : Cases) {
    KeyDecoder D;
    EXPECT_EQ(D.Feed(C.In), Bytes{}) << C.Name;
    EXPECT_TRUE(D.Pending()) << C.Name;
    EXPECT_EQ(D.Timeout(), C.Out) << C.Name;
    EXPECT_FALSE(D.Pending()) << C.Name;
  }
  KeyDecoder D;  // nothing held: a timeout gives nothing
  EXPECT_EQ(D.Timeout(), Bytes{});
}

// A UTF-8 terminal types a letter beyond ASCII as several bytes: the key is the code page
// 437 byte of its glyph, or nothing when the code page has none. Without UTF-8 the bytes
// stand as they are (the "high byte" row above).
TEST(KeyDecoder, Utf8CharactersAreTheirCodePageBytes) {
  const DecCase Cases[] = {
      {"e acute", "\xc3\xa9", Bytes{0x82}},
      {"C cedilla", "\xc3\x87", Bytes{0x80}},
      {"N tilde", "\xc3\x91", Bytes{0xA5}},
      {"sharp s", "\xc3\x9f", Bytes{0xE1}},
      {"a box line", "\xe2\x95\x90", Bytes{0xCD}},
      {"in a word", "Cr\xc3\xa8me", Bytes{'C', 'r', 0x8A, 'm', 'e'}},
      {"not in the code page", "\xe2\x82\xac!", Bytes{'!'}},
      {"an emoji", "\xf0\x9f\x98\x80", Bytes{}},
      {"a C1 control",
       "\xc2\x9b"
       "2J",
       Bytes{'2', 'J'}},
      {"a stray continuation byte", "\xa9x", Bytes{'x'}},
      {"a lead byte cut off", "\xc3x", Bytes{'x'}},
      {"overlong", "\xc1\xa9", Bytes{}},
      {"Esc then a letter", "\x1b\xc3\xa9", Bytes{27, 0x82}},
  };
  for (const DecCase& C : Cases) {
    KeyDecoder D;
    D.SetUtf8(true);
    EXPECT_EQ(D.Feed(C.In), C.Out) << C.Name;
    EXPECT_FALSE(D.Pending()) << C.Name;
  }
  // A character split across reads waits for its rest; cut off by the delay, it is no key.
  KeyDecoder D;
  D.SetUtf8(true);
  EXPECT_EQ(D.Feed("\xe2\x96"), Bytes{});
  EXPECT_TRUE(D.Pending());
  EXPECT_EQ(D.Feed("\x91"), Bytes{0xB0});
  EXPECT_EQ(D.Feed("\xc3"), Bytes{});
  EXPECT_EQ(D.Timeout(), Bytes{});
  EXPECT_FALSE(D.Pending());
  EXPECT_EQ(D.Feed("a"), Bytes{'a'});
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
  KeyDecoder D;
  EXPECT_EQ(D.Feed("x\x1b"), Bytes{'x'});
  EXPECT_EQ(D.Feed("[1"), Bytes{});
  EXPECT_EQ(D.Feed("5;"), Bytes{});
  EXPECT_EQ(D.Feed("5~y"), (Bytes{0, 98, 'y'}));
  EXPECT_FALSE(D.Pending());
  // One byte at a time, as a slow line delivers it.
  for (char C : std::string("\x1b[1;2")) EXPECT_EQ(D.Feed(std::string(1, C)), Bytes{});
  EXPECT_EQ(D.Feed("P"), Ext(84));
  // Alt-5 as two reads within the Esc delay is still F5; an Esc whose delay ran out is the
  // Esc key, and the digit after it a digit.
  EXPECT_EQ(D.Feed("\x1b"), Bytes{});
  EXPECT_EQ(D.Feed("5"), Ext(63));
  EXPECT_EQ(D.Feed("\x1b"), Bytes{});
  EXPECT_EQ(D.Timeout(), Bytes{27});
  EXPECT_EQ(D.Feed("5"), Bytes{'5'});
}

TEST(KeyDecoder, RunawayParametersAreDropped) {
  KeyDecoder D;
  EXPECT_EQ(D.Feed("\x1b[" + std::string(KeyDecoder::MaxSeqLen, '1')), Bytes{});
  EXPECT_FALSE(D.Pending());
  EXPECT_EQ(D.Feed("a"), Bytes{'a'});
}

TEST(KeyDecoder, AddedSequences) {
  KeyDecoder D;
  D.AddSequence("\x1b[11~", 60);   // overrides a built-in one
  D.AddSequence("\x1b[99z", 100);  // a new one
  D.AddSequence("\x1bOw", 71);     // replaces a keypad character
  D.AddSequence("ab", 59);         // not an escape sequence: ignored
  D.AddSequence("\x1b", 59);       // a lone ESC stays Esc
  EXPECT_EQ(D.Feed("\x1b[11~"), Ext(60));
  EXPECT_EQ(D.Feed("\x1b[99z"), Ext(100));
  EXPECT_EQ(D.Feed("\x1bOw"), Ext(71));
  EXPECT_EQ(D.Feed("ab"), (Bytes{'a', 'b'}));
  EXPECT_EQ(D.Feed("\x1b"), Bytes{});
  EXPECT_EQ(D.Timeout(), Bytes{27});
}

// ---------------------------------------------------------------------------------------
// Keyboard byte stream

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override { plat::ResetKeyboard(); }
  void TearDown() override {
    plat::ResetKeyboard();
    plat::PresSetFakeTerm(0, 0);
    plat::ResetScreen();
  }
  // A screen that needs a terminal of 80 x 24 or more: glyphs in rows 1 and 24.
  static void DrawScreenOf24Rows() {
    plat::ResetScreen();
    plat::WriteText("top");
    plat::SetTextWin(1, 24, 80, 24);
    plat::WriteText("bottom");
  }
};

TEST_F(Keyboard, ScriptTypeAheadIsWhatADiscardDrops) {
  plat::KbdAddTypeAhead("ab");
  plat::KbdSetScript("xy");
  EXPECT_EQ(plat::KbdScriptLeft(), 4u);
  EXPECT_EQ(plat::ReadKeyByte(), 'a');  // type-ahead comes first
  plat::DiscardTypeAhead();
  EXPECT_EQ(plat::ReadKeyByte(), 'x');
  plat::DiscardTypeAhead();  // the script itself is never dropped
  EXPECT_EQ(plat::ReadKeyByte(), 'y');
  EXPECT_EQ(plat::KbdScriptLeft(), 0u);
}

// The rule of type-ahead over one session: what reaches the host while the program waits
// (the script) or between two waits is kept; what comes before the first wait, or while the
// program is busy, is what a discard drops.
TEST_F(Keyboard, TypeAheadIsWhatCameWhileBusy) {
  plat::KbdArrive("xy");  // keys pressed at boot, before any notice
  plat::KbdSetScript("ab");
  plat::DiscardTypeAhead();
  EXPECT_EQ(plat::ReadKeyByte(), 'a');
  plat::KbdArrive("cd");  // came while the key was being handled
  plat::DiscardTypeAhead();
  EXPECT_EQ(plat::ReadKeyByte(), 'c');
  plat::KbdMarkBusy();  // a pause starts; "d" is already in
  plat::KbdArrive("ef");
  plat::DiscardTypeAhead();
  EXPECT_EQ(plat::ReadKeyByte(), 'd');
  EXPECT_EQ(plat::ReadKeyByte(), 'b');
  // Without a discard, keys typed ahead are still read, in order.
  plat::KbdMarkBusy();
  plat::KbdArrive("gh");
  EXPECT_EQ(plat::ReadKeyByte(), 'g');
  plat::DiscardTypeAhead();
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
}

TEST_F(Keyboard, ScanCodeAfterZeroSurvivesADiscard) {
  // From type-ahead: the 0 was read, so its scan code is no longer type-ahead.
  plat::KbdAddTypeAhead(S("\0;zz", 4));
  plat::KbdSetScript("q");
  EXPECT_EQ(plat::ReadKeyByte(), 0);
  plat::DiscardTypeAhead();
  EXPECT_EQ(plat::ReadKeyByte(), 59);
  EXPECT_EQ(plat::ReadKeyByte(), 'q');

  // From the script, with keys typed ahead after the 0: the scan code still comes next.
  plat::KbdSetScript(S("\0D", 2));
  EXPECT_EQ(plat::ReadKeyByte(), 0);
  plat::KbdAddTypeAhead("k");
  EXPECT_EQ(plat::ReadKeyByte(), 68);
  EXPECT_EQ(plat::ReadKeyByte(), 'k');
}

TEST_F(Keyboard, EndedScriptGivesEscAtOnceUntilANewScript) {
  plat::KbdSetScript("a");
  EXPECT_EQ(plat::ReadKeyByte(), 'a');
  EXPECT_FALSE(plat::KbdAtEnd());
  for (int I = 0; I < 3; ++I) EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
  EXPECT_TRUE(plat::KbdAtEnd());
  plat::DiscardTypeAhead();
  EXPECT_TRUE(plat::KbdAtEnd());
  plat::KbdSetScript("b");
  EXPECT_FALSE(plat::KbdAtEnd());
  EXPECT_EQ(plat::ReadKeyByte(), 'b');
}

// While the terminal is too small for the screen, keys typed at the line that says so are
// dropped: whatever came in, from the script or the host, and however it ends. Once the
// screen shows again, keys count.
TEST_F(Keyboard, KeysTypedWhileTheScreenIsHiddenAreDropped) {
  DrawScreenOf24Rows();
  plat::PresSetFakeTerm(80, 24);
  plat::KbdSetScript("a");
  EXPECT_EQ(plat::ReadKeyByte(), 'a');
  plat::PresSetFakeTerm(80, 23);  // resized: the line shows instead
  plat::KbdArrive("bc");
  plat::KbdSetScript(S("\0;d", 3));
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
  EXPECT_TRUE(plat::KbdAtEnd());
  EXPECT_EQ(plat::KbdScriptLeft(), 0u);
  plat::PresSetFakeTerm(80, 24);  // and back: the screen shows
  plat::KbdSetScript("e");
  plat::KbdArrive("f");
  plat::DiscardTypeAhead();
  EXPECT_EQ(plat::ReadKeyByte(), 'f');  // typed while it waited at a shown screen
  EXPECT_EQ(plat::ReadKeyByte(), 'e');
}

TEST_F(Keyboard, PipedBytesAreKeysAsTheyStandAndNeverDropped) {
  int Fds[2];
  ASSERT_EQ(pipe(Fds), 0);
  const std::string Keys = S("\0;\x1b[A\x7f\r", 7);
  ASSERT_EQ(write(Fds[1], Keys.data(), Keys.size()), static_cast<ssize_t>(Keys.size()));
  close(Fds[1]);
  plat::KbdUseHostFd(Fds[0]);
  std::string Got;
  for (size_t I = 0; I < Keys.size(); ++I) {
    plat::DiscardTypeAhead();
    Got += static_cast<char>(plat::ReadKeyByte());
  }
  EXPECT_EQ(Got, Keys);  // no decoding: a pipe is a script of key bytes
  EXPECT_FALSE(plat::KbdAtEnd());
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
  EXPECT_TRUE(plat::KbdAtEnd());
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
  plat::ResetKeyboard();
  close(Fds[0]);
}

// A pseudo-terminal stands in for the user's terminal.
class KeyboardPty : public Keyboard, protected twtest::PtyKeys {
 protected:
  void SetUp() override {
    Keyboard::SetUp();
    Open();
  }
  void TearDown() override {
    Keyboard::TearDown();
    Close();
  }
};

TEST_F(KeyboardPty, DecodesKeysInRawModeAndPutsTheTerminalBack) {
  ASSERT_TRUE(LFlags() & ICANON);
  // A plain key first: the control bytes below must not meet the line discipline while it
  // is still canonical (it would act on Ctrl-C and DEL itself, in its own time).
  Type("k");
  EXPECT_EQ(plat::ReadKeyByte(), 'k');
  ASSERT_EQ(LFlags() & (ICANON | ECHO | ISIG), 0u);
  Type("\x1b[15;5~\x03\x7f");
  EXPECT_EQ(plat::ReadKeyByte(), 0);
  EXPECT_EQ(plat::ReadKeyByte(), 98);
  EXPECT_EQ(plat::ReadKeyByte(), 3);  // Ctrl-C is a key, not a signal
  EXPECT_EQ(plat::ReadKeyByte(), 8);
  EXPECT_EQ(LFlags() & (ICANON | ECHO | ISIG), 0u);
  Type("\x1b");  // a lone Esc after the Esc delay
  EXPECT_EQ(plat::ReadKeyByte(), 27);
  plat::KbdRestoreTerm();
  EXPECT_TRUE(LFlags() & ICANON);
  EXPECT_TRUE(LFlags() & ECHO);
}

TEST_F(KeyboardPty, KeepsABurstAndDropsOnlyWhatCameWhileBusy) {
  Type("a");  // typed at boot: it cannot answer the first wait
  plat::DiscardTypeAhead();
  Type("\x1bOPab");  // one burst while the program waits
  EXPECT_EQ(plat::ReadKeyByte(), 0);
  plat::DiscardTypeAhead();  // nothing came while busy: the burst stays
  EXPECT_EQ(plat::ReadKeyByte(), 59);
  EXPECT_EQ(plat::ReadKeyByte(), 'a');
  plat::KbdMarkBusy();  // a pause or a save
  Type("zz\x1b[A");
  plat::DiscardTypeAhead();  // drops "zz" and Up, not the rest of the burst
  EXPECT_EQ(plat::ReadKeyByte(), 'b');
  Type("q");
  EXPECT_EQ(plat::ReadKeyByte(), 'q');
}

TEST_F(KeyboardPty, ALongPasteComesWholeAndInOrder) {
  Type("k");
  EXPECT_EQ(plat::ReadKeyByte(), 'k');
  std::string Paste;
  for (int I = 0; I < 40; ++I) Paste += "0123456789";  // more than one read's worth
  Type(Paste);
  std::string Got;
  while (Got.size() < Paste.size()) {
    plat::DiscardTypeAhead();
    Got += static_cast<char>(plat::ReadKeyByte());
  }
  EXPECT_EQ(Got, Paste);
}

TEST_F(KeyboardPty, KeysAtAHiddenScreenNeverReachTheProgram) {
  Type("k");
  EXPECT_EQ(plat::ReadKeyByte(), 'k');
  DrawScreenOf24Rows();
  plat::PresSetFakeTerm(60, 20);
  Type("xy\x1bOP");
  close(Master);  // the terminal goes: the read ends instead of waiting for a resize
  Master = -1;
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
}

TEST_F(KeyboardPty, HangUpEndsTheInput) {
  Type("k");
  EXPECT_EQ(plat::ReadKeyByte(), 'k');
  close(Master);
  Master = -1;
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
  EXPECT_TRUE(plat::KbdAtEnd());
  plat::DiscardTypeAhead();
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
}

}  // namespace
