// Where Tickwell is installed, as the installed command files say: C:\REMCK.BAT and
// C:\REMADD.BAT name the program folder (for example "D:\TAVO\") in their program line,
// so an installation on any drive is found with the drive mappings it was made with.
#pragma once
#include <string>

namespace cli {

struct Installation {
  char ProgDir[80] = {};  // the program folder as a DOS path, with its trailing backslash
};

enum class Found { Installed, NotInstalled, Unreadable };

// Installed: Out holds the folder. NotInstalled: nothing at all stands at either command
// file's name. Unreadable: something does, but names no program folder (a file without
// the program line, one that cannot be read, a FIFO or a folder).
Found FindInstallation(Installation& Out);

// Why the command file at DosPath cannot be run, as the rest of a sentence after its name:
// "is not there", "is a FIFO, not a command file", "cannot be read (Input/output error)";
// "" when it is a regular file that reads. Absent, when given, is set for the first.
std::string CommandFileFault(const char* DosPath, bool* Absent = nullptr);

// The notes an uninstall kept: the first drive from C: up, of those mapped here, whose
// \TAVO folder (the installer's) holds a TAVOK.DAT. Out holds that folder; false when none.
bool FindKeptNotes(Installation& Out);

// Whether the drive of the installation answers here: an installation on D: is out of
// reach when TICKWELL_DRIVE_D is not given, or names a folder that is gone.
bool DriveAnswers(const Installation& Inst);
// "Tickwell is installed in D:\TAVO\, but drive D: is not there ...", and what to do.
std::string DriveMissingText(const Installation& Inst);

// "D:\TAVO\TAVOK CK D:\TAVO\" for the folder "D:\TAVO\", as the installer writes it.
std::string CheckLineFor(const std::string& ProgDir);

}  // namespace cli
