// DOS paths on host folders. A drive letter maps to a host folder (TICKWELL_DRIVE_<L>;
// C: defaults to ${XDG_DATA_HOME:-$HOME/.local/share}/tickwell/C, made on first use). A
// path without a drive letter is a host path relative to the current folder. "\" and "/"
// both separate; names are matched without regard to case and new names are created in
// upper case.
#pragma once
#include <string>

namespace plat {

// The host path a DOS path stands for: existing components are matched without regard to
// case, the rest are upper-cased. Empty when the drive is not mapped.
std::string DosHostPath(const char* DosPath);
int DosMkdir(const char* DosPath);  // 0 or -1

// Whether what a DOS path reaches is really inside the folder of a mapped drive (each
// drive's folder where its own links lead): the path with every link followed, and for a
// name yet to be made, its deepest part that exists. A link inside a drive may lead
// anywhere; the command interpreter asks this before a batch line's command uses a path.
// False without a drive letter, and when the links cannot be followed (a loop, a folder
// that may not be searched).
bool DosPathInsideDrives(const char* DosPath);
// The same for the name itself, as removing, renaming or making it touches it: the links
// of its folder are followed, a link at the name is not.
bool DosNameInsideDrives(const char* DosPath);

// Test seams.
void SetDriveMap(char Letter, const std::string& HostFolder);  // "" removes the mapping
// On: a path without a drive letter resolves to nothing, so only the mapped drives are
// reached (a fuzz run must never touch a host file of its own choosing).
void SetHostPathsRefused(bool On);
void ResetDosFs();  // mappings from the environment again, host paths resolved, no fakes

// ===================================================================== within the platform ===

// The host folder of a drive letter, made first when it is the default C: folder; "" when
// the letter is not available.
std::string DriveFolder(char Letter);
// Resolves a DOS path to a host path; false when its drive is not available (or, while
// host paths are refused, when it has none).
bool ResolvePath(const char* DosPath, std::string& Host);
// The same, and Absent when a name on the way is known not to be there (its folder was read
// and holds no spelling of it), so that nothing at Host need be asked for.
bool ResolvePath(const char* DosPath, std::string& Host, bool& Absent);
// Splits a DOS path at its last separator (or after "X:"): the folder part, separator
// kept, and the name.
void SplitFolderName(const char* DosPath, std::string& Folder, std::string& Name);
// Folder + "/" + Name, without a second "/"; Name alone for an empty Folder.
std::string JoinPath(const std::string& Folder, const std::string& Name);
char UpChar(char C);  // ASCII upper case, as DOS folds names
// A and B name the same thing to DOS: equal but for the case of their letters.
bool DosSameName(const std::string& A, const std::string& B);

}  // namespace plat
