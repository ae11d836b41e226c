// Dates as people type them on a command line, read into the day they name:
//
//   M/D/YY, MM/DD/YYYY      month first, as a note stores its date (1/5/27, 01/05/2027)
//   YYYY-M-D                the year first (2027-1-5)
//   M/D                     a month and day of every year: a yearly note's (3/15)
//   today, tomorrow         or any start of either (tom)
//   a weekday               its name or any start of it (fri, thurs): the next such day,
//                           never today
//   +N, +Nd, +Nw            N days, or N weeks, from today
//
// Only a shortened word can read two ways: "t" is today, tomorrow, Tuesday or Thursday,
// "s" Saturday or Sunday, "to" today or tomorrow. Such a word is refused with every
// reading named. The numbers never can: the separator says the order (a slash puts the
// month first, a dash the year of four digits first) and a plus sign days or weeks from
// today; the forms share no shape. A first number above 12 in a slashed date is no month:
// the refusal says that the month comes first.
#pragma once
#include <chrono>
#include <string>

struct DateWord {
  int Year = 0;  // the full year; for a date without one, this year
  unsigned Mo = 0, Day = 0;
  bool HasYear = true;  // false: M/D, a month and day of every year
};

// Word read relative to Today. Month 1 to 12 and day 1 to 31 are checked, not whether the
// month has that day (a yearly note may be 02/29 in any year; see RealDay). False with
// Why, a sentence naming the word and what was wrong.
bool ReadDateWord(const std::string& Word, std::chrono::sys_days Today, DateWord& Out,
                  std::string& Why);

// The day of the calendar a dated word names; false when its month lacks the day (a
// date without a year has this year's).
bool RealDay(const DateWord& Date, std::chrono::sys_days& Out);

// "dates are M/D/YY, ...": the forms in one sentence, for messages.
extern const char DateWordForms[];
