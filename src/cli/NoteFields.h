// A note's fields from the command line, checked as the editor checks them, for add and
// change (AddNote.cpp). Each fills a whole field: its value, its terminator and zero bytes
// behind (change copies the value and its terminator into the note it changes). False with
// Why, the reason in plain words.
#pragma once
#include <string>

#include "dates/DateWords.h"

namespace cli {

// Date as MM/DD/YY for a note that comes once or every year; Word is how it was typed.
bool StoredDate(const DateWord& Date, const std::string& Word, bool Yearly, char (&Out)[9],
                std::string& Why);
// The text: blanks at both ends dropped, then at most 79 characters, none a control, a tab
// or ~, in code page 437. StoodIn says which letters the code page lacks were stored as
// plain ones (ø as o).
bool StoredEvent(const std::string& Text, char (&Out)[80], std::string& Why, std::string& StoodIn);
// The days of notice, 0 to 999.
bool StoredNotice(const std::string& Word, char (&Out)[4], std::string& Why);

}  // namespace cli
