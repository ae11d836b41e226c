// tickwell-calendar: the notes out as one iCalendar calendar and calendars in as notes, for
// tickwell's `export --ics` and its import of a calendar. Its messages are tickwell's, as
// the user typed tickwell.
#pragma once

namespace calendar {

int RunCalendar(int Argc, char** Argv);  // the exit code
// "--help" or "--version" alone: answered, and the exit code; -1 otherwise.
int AnswerHelp(int Argc, char** Argv);

}  // namespace calendar
