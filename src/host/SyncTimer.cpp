/*
 * Sets up and takes down the hourly sync as systemd user units. Turning it on builds the texts
 * from the calendar program's path and the current drive variables, writes them, makes the
 * enabling link and then tells a running systemd. Turning it off stops the timer, removes the same
 * paths and has systemd reload. Both get their paths from SyncUnitsIn, so what one writes the
 * other finds.
 */
#include "host/SyncTimer.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/Layout.h"
#include "host/SyncPlace.h"

extern char** environ;

namespace host::sync {

namespace {

std::string ConfigHome() {
  const char* Set = std::getenv("XDG_CONFIG_HOME");
  if (Set != nullptr && Set[0] == '/') return Set;
  const char* Home = std::getenv("HOME");
  return std::string(Home ? Home : "") + "/.config";
}

// A word of a unit's command line, quoted as systemd reads it.
std::string UnitWord(const std::string& S) {
  std::string Out = "\"";
  for (const char C : S) {
    if (C == '"' || C == '\\') Out += '\\';
    // systemd expands "%" specifiers in these settings, so a literal one is doubled: 50% becomes
    // "50%%".
    if (C == '%') Out += '%';
    Out += C;
  }
  return Out + "\"";
}

// The drives of the installation as the sync was set up with them: the service finds the
// notes where this run found them.
std::string DriveLines() {
  std::string Lines;
  // 15 is the length of the prefix. The whole NAME=value is quoted as one word, so a path with
  // blanks stays in one assignment.
  for (char** E = environ; *E; ++E)
    if (std::strncmp(*E, "TICKWELL_DRIVE_", 15) == 0) Lines += "Environment=" + UnitWord(*E) + "\n";
  return Lines;
}

const char Marker[] = "# Written by tickwell sync setup; tickwell sync off takes it out.\n";

}  // namespace

SyncUnits SyncUnitsIn(const std::string& Home) {
  const std::string Folder = Home + "/systemd/user";
  return {Folder + "/tickwell-sync.service", Folder + "/tickwell-sync.timer",
          Folder + "/timers.target.wants/tickwell-sync.timer",
          Folder + "/tickwell-check.service.d/tickwell-sync.conf"};
}

std::string SyncServiceText(const std::string& CalendarPath) {
  return std::string(Marker) +
         "[Unit]\n"
         "Description=Tickwell notes in step with the calendar server\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n" +
         DriveLines() + "ExecStart=" + UnitWord(CalendarPath) + " sync\n";
}

std::string SyncTimerText() {
  return std::string(Marker) +
         "[Unit]\n"
         "Description=Tickwell notes in step with the calendar server, every hour\n"
         "\n"
         "[Timer]\n"
         "OnCalendar=hourly\n"
         "Persistent=true\n"
         "\n"
         "[Install]\n"
         "WantedBy=timers.target\n";
}

// The daily check syncs first ("-": a server away does not keep the check from running).
std::string SyncDropInText(const std::string& CalendarPath) {
  // The drives are repeated here because this command runs inside the check's service, which does
  // not see the sync service's environment.
  return std::string(Marker) + "[Service]\n" + DriveLines() + "ExecStartPre=-" +
         UnitWord(CalendarPath) + " sync\n";
}

bool SyncTimerOn(std::string& Why) {
  const std::string Calendar = host::CalendarProgram();
  // Looked up before anything is written, so a missing program leaves the units as they were.
  if (Calendar.empty()) {
    Why = "the calendar program is not in the distribution folder";
    return false;
  }
  const SyncUnits U = SyncUnitsIn(ConfigHome());
  const std::string Folder = U.Service.substr(0, U.Service.rfind('/'));
  // Making the two subfolders also makes the unit folder above them, which the writes need.
  if (!MakeFolders(Folder + "/timers.target.wants") ||
      !MakeFolders(Folder + "/tickwell-check.service.d") ||
      !WriteWhole(U.Service, SyncServiceText(Calendar)) || !WriteWhole(U.Timer, SyncTimerText()) ||
      !WriteWhole(U.DropIn, SyncDropInText(Calendar))) {
    Why = "cannot write the units in " + Folder;
    return false;
  }
  ::unlink(U.Link.c_str());
  // symlink fails on a name that exists, so the former link is removed first; this lets a second
  // setup succeed.
  if (::symlink(U.Timer.c_str(), U.Link.c_str()) != 0) {
    Why = "cannot link " + U.Link;
    return false;
  }
  // A systemd that runs now learns of the units at once; one that does not reads them at
  // its next start.
  const std::string Systemctl = FindOnPath("systemctl");
  // The timer is started only after a successful reload, since systemd must have read the new
  // units. Neither result changes the return value: the files and the link are what count.
  if (!Systemctl.empty() && RunProgram(Systemctl, {"--user", "daemon-reload"}).Status == 0)
    RunProgram(Systemctl, {"--user", "start", "tickwell-sync.timer"});
  return true;
}

bool SyncTimerOff(std::string& Why) {
  const SyncUnits U = SyncUnitsIn(ConfigHome());
  const std::string Systemctl = FindOnPath("systemctl");
  // The stop comes while the unit files still exist, and its success also shows that a user
  // instance answers, which decides on the reload after the removal.
  const bool Answers = !Systemctl.empty() &&
                       RunProgram(Systemctl, {"--user", "stop", "tickwell-sync.timer"}).Status == 0;
  // RemoveFile takes a missing file as gone, so turning off a sync that was never set up succeeds.
  bool Gone =
      RemoveFile(U.Link) && RemoveFile(U.Timer) && RemoveFile(U.Service) && RemoveFile(U.DropIn);
  ::rmdir(U.DropIn.substr(0, U.DropIn.rfind('/')).c_str());
  if (Answers) RunProgram(Systemctl, {"--user", "daemon-reload"});
  if (!Gone) Why = "cannot take out the units in " + U.Service.substr(0, U.Service.rfind('/'));
  return Gone;
}

}  // namespace host::sync
