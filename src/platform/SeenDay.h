// The day whose notices were all seen at a start, C:\TICKWELL.DAY, and what the checks of
// that start said of their notices (one word a line in the starter's memory file, named by
// SeenFdVar). Its starter notes the day after the boot file; where the boot file's last
// program is the check, the starter's process becomes the check, and the check notes the
// day in the starter's place, through these same calls.
#pragma once

namespace plat {

constexpr char SeenDayFile[] = "C:\\TICKWELL.DAY";
// Set by a starter whose process the check takes over, to the starter's name: the note of
// the day is the check's, made in the starter's name.
constexpr char NoteDayVar[] = "TICKWELL_NOTE_DAY";

// What the checks of a start said, one word a line.
struct ChecksSaid {
  bool Seen = false;     // every one said "seen", and one did
  bool Unshown = false;  // one had notices that nothing could show
};
ChecksSaid ReadChecksSaid(int Fd);

// True when SeenDayFile names today, the process's date.
bool SeenDayIsToday();
// Today noted when the checks said their notices were all seen (a file already naming it is
// left as it is). A drive that cannot take the note only means the day is checked again.
ChecksSaid NoteDayIfSeen(int Fd);

// The end of a check: its word to its starter (NoticeTellStarter), and, where the starter
// handed the note over (NoteDayVar), the day noted from what every check said.
void CheckTellsStarter(bool Seen, bool Unshown);

}  // namespace plat
