// Code page 437 glyphs for a host terminal: every byte, control bytes included, is a
// picture on the PC screen, so every byte gets a printable stand-in here and no byte of a
// data file can ever reach the terminal as a control character.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The Unicode code point of the glyph the PC shows for Ch (0x00 shows as a blank).
uint32_t Cp437ToUnicode(uint8_t Ch);
// A printable ASCII character for terminals without UTF-8: box lines to + - |, accented
// letters to their base letter, the other pictures to something alike or '.'.
char Cp437ToAscii(uint8_t Ch);
// Appends the glyph of Ch: as UTF-8 when Utf8, else as its ASCII stand-in.
void AppendCp437Glyph(std::string& Out, uint8_t Ch, bool Utf8);
// The same for Len bytes; runs of printable ASCII, most of any note, go in as they are.
void AppendCp437Glyphs(std::string& Out, const char* Bytes, size_t Len, bool Utf8);

// Reading UTF-8 text back into code page 437 bytes: one character at Text[Pos], and Pos
// moved past it. An ASCII character is its own byte; any other is the byte 128 to 255 whose
// glyph it is, and nothing else: a letter the code page lacks (ø, Ø) is not given the
// byte of a glyph that looks alike (φ), which every reader would take for that glyph. The
// pictures of the control bytes are not taken back: those bytes are written \xHH where
// bytes are spelt out.
enum class Cp437Read { Byte, NotUtf8, NotInCp437 };
// Byte: the byte in Byte. NotUtf8: Pos moves past the one byte that does not begin a
// well-formed UTF-8 character. NotInCp437: the character's code point in CodePoint.
Cp437Read ReadUtf8AsCp437(const std::string& Text, size_t& Pos, uint8_t& Byte, uint32_t& CodePoint);

// The character type of the locale (LC_CTYPE as set now) is UTF-8.
bool CtypeIsUtf8();

// Text for a line of this host's own (a message on standard error that names a file, a
// folder a command file names) shown as the presenter shows text: no byte of it ever
// reaches the terminal as a control. Every control byte (C0, DEL, a C1 control in its UTF-8
// form) and every byte that is not part of well-formed UTF-8 shows as its code page 437
// glyph; the rest, the names a user types, stays as it is. Without a UTF-8 locale (as
// LC_CTYPE says now) only printable ASCII stays and the rest gets its ASCII stand-in.
// KeepLines leaves a line break as a line break.
std::string ShownText(const std::string& Bytes, bool KeepLines = false);

}  // namespace plat
