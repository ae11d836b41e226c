// The day the reminders were last checked at a start, a login or the daily timer, kept in
// C:\TICKWELL.DAY beside the boot file they run: the timer skips a day that a login has
// checked, so a day's notices are not sent twice. It belongs to the installation (the
// same drive mappings reach it from the login line and from the timer's unit), and
// uninstalling takes it out.
//
// A day counts as checked only once its notices were seen: each check the boot file runs
// (TAVOK.EXE CK, a program of its own) tells its starter so through a memory file whose
// descriptor the starter names in the environment (plat::SeenFdVar). A check cut short,
// one whose notices went only to standard output or the journal, or none at all, leaves
// the day for the next login or timer run.
#pragma once
#include "platform/SeenDay.h"

namespace host {

constexpr const char* CheckedDayFile = plat::SeenDayFile;  // C:\TICKWELL.DAY

// One check of today by the boot file, from before it runs to after.
class DayCheck {
 public:
  DayCheck() = default;
  DayCheck(const DayCheck&) = delete;
  DayCheck& operator=(const DayCheck&) = delete;
  ~DayCheck();

  // Before the boot file runs. With OnlyFirst, false (and nothing to run) when today (the
  // process's date) is noted already; the day is then held, by a lock of the drive's
  // folder, until the end, so that a desktop's autostart entry and the timer's catch-up,
  // started together at a session's start, cannot both check it: the second waits, and
  // finds it checked. Then the programs the boot file runs are asked to tell whether
  // their notices were seen.
  bool Start(bool OnlyFirst);
  // After the boot file: today is noted when every check it ran says its notices were
  // seen, and there was at least one. A drive that cannot take the note only means that
  // the day is checked again. A desktop's run whose notices nothing could show says so on
  // standard error, in one line.
  void End();
  // Just before a login's boot file gives this process to its last program, a check: the
  // note of the day becomes the check's, which makes it with the same calls once it has
  // said its own word, and the lock of the drive's folder stays held until the check ends.
  // False, and nothing changed, where the day cannot be handed over (the desktop's runs,
  // which say more after their checks, and a start whose checks cannot tell).
  bool HandOver();
  // The program could not be started after all: the day is this process's to note again.
  void HandBack();

 private:
  bool Desktop = false;
  int LockFd = -1;
  int SeenFd = -1;
};

}  // namespace host
