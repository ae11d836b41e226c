// The texts the login hook writes: the marked line of the sh-family login scripts, fish's
// conf.d file, the XDG autostart entry and the two systemd user units. Each runs the boot
// file C:\AUTOEXEC.BAT through tickwell-cmd with the drive mappings in force when it was
// written, so every way of checking checks the same installation.
#pragma once
#include <string>
#include <vector>

namespace host::hook {

// The drive mappings in force now, as absolute host folders: C: always (its default folder
// depends on variables a login may set otherwise) and every other mapped letter.
struct DriveSet {
  std::vector<char> Letters;
  std::vector<std::string> Folders;
};
// False with Why when one of them cannot be named (no current folder, a line break).
bool CurrentDrives(DriveSet& Out, std::string& Why);

// The end of every marked line, and the first line of every file that is wholly ours.
extern const char LineMarker[];
extern const char FileMarker[];
extern const char EntryMarker[];  // the autostart entry's own key
bool IsMarkedLine(const std::string& Line);
bool IsOwnFile(const std::string& Text);  // FileMarker as its first line

// The one line for sh, dash, bash, ksh and zsh login scripts; Script is the file it goes in
// (named in its message for a program that has gone).
std::string ShLine(const std::string& CmdPath, const DriveSet& Drives, const std::string& Script);
std::string FishFile(const std::string& CmdPath, const DriveSet& Drives,
                     const std::string& FilePath, const std::vector<std::string>& Made);
std::string DesktopEntry(const std::string& CmdPath, const DriveSet& Drives,
                         const std::vector<std::string>& Made);
std::string ServiceUnit(const std::string& CmdPath, const DriveSet& Drives,
                        const std::vector<std::string>& Made);
// The timer fires every day at At ("HH:MM", local time).
std::string TimerUnit(const std::vector<std::string>& Made, const std::string& At);
// The time a timer unit of ours fires at, "HH:MM"; "" when it says none that TimerUnit writes
// (an older unit: "daily").
std::string TimerTimeIn(const std::string& Text);
// A time of day as the user gives it, H:MM or HH:MM from 00:00 to 23:59, made HH:MM; false
// for anything else.
bool TimerTimeOf(const std::string& Text, std::string& HhMm);
constexpr char DefaultTimerTime[] = "09:00";

// The folders a file of ours says it made for itself ("# made by tickwell login on: PATH"
// lines), so that taking the file out takes them too when they are left empty.
std::vector<std::string> MadeFoldersIn(const std::string& Text);

// 'text' for a POSIX shell.
std::string ShQuote(const std::string& Text);

}  // namespace host::hook
