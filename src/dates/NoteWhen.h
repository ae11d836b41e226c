// When a note next occurs on the real calendar, and the words that say it: the daily
// commands list notes by it, and a desktop notice says it in the same words. The check's
// own day numbers (a 365-day year) stay the check's; this is the calendar a person reads.
#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

// Today: the system date of this process (TICKWELL_TODAY when that is set).
std::chrono::sys_days TodayOnCalendar();

// The day a note stands for, from its Date field (read up to its terminator, never past
// Width) as the check reads it: MM/DD/YY, years 90 to 99 in 1990 to 1999 and 00 to 89 in
// 2000 to 2089. A yearly note occurs on its month and day this year, or next year once
// that day has passed; a one-time note on its own date, which may have passed. A day its
// month lacks that year (02/29 in a common year, 04/31) is the month's last day. Nothing
// for a date the editor would refuse.
std::optional<std::chrono::sys_days> NoteDay(const char* DateField, size_t Width, bool Yearly,
                                             std::chrono::sys_days Today);

// "Tue 2026-12-29".
std::string DayAndDate(std::chrono::sys_days Day);
// "today", "tomorrow", "in 4 days"; for a day gone by "yesterday", "4 days ago".
std::string DaysFromToday(std::chrono::sys_days Day, std::chrono::sys_days Today);
// "Tue 2026-12-29, in 4 days (yearly)": when a note occurs, in one line of its own.
std::string WhenLine(std::chrono::sys_days Day, std::chrono::sys_days Today, bool Yearly);
