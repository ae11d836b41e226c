// The SUMMARY of an event as the bytes of a note's event text.
#pragma once
#include <string>
#include <vector>

namespace host::ical {

// The characters a note's event holds, as the editor takes them (79 of them), in code
// page 437. A character CP437 lacks becomes its closest ASCII letters (transliterated, so
// "ł" is "l" and "Ж" is "Zh", "?" where there are none (€)); line breaks and other control
// characters become blanks, blanks at either end go, and a text too long is cut at a word
// boundary. Each of these changes adds a line to Said.
std::string EventFromSummary(const std::string& Utf8, std::vector<std::string>& Said);

constexpr size_t MaxEventChars = 79;

// A summary to show on a terminal: no control character of it may reach one (a line
// break, an escape sequence, the 8-bit ones), and bytes that are not UTF-8 show as "?".
std::string ShownSummary(const char* Summary);

}  // namespace host::ical
