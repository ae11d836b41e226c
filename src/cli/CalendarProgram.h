// iCalendar is the calendar program's: tickwell-calendar, in the distribution folder, is
// the one program that links libical and ICU, and tickwell starts it for `export --ics`
// and for the import of a calendar, so that the other commands never load them.
#pragma once
#include <cstdio>
#include <string>

#include "cli/Subcommands.h"

namespace cli {

// The text starts as a VCALENDAR does (after blanks and a UTF-8 mark): the way import
// tells a calendar from a notes list.
bool LooksLikeCalendar(const std::string& Text);

// Runs tickwell-calendar with Args and this process's environment (the same drives and
// date), Input as its standard input when given, its standard output into Out when given,
// and gives its exit status; ExitFailed, said, when it cannot be started.
int RunCalendarProgram(const Words& Args, const std::string* Input = nullptr, FILE* Out = nullptr);

}  // namespace cli
