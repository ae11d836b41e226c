// The login hook's changes, one file each: its line put into a login script or taken out,
// fish's file and the autostart entry written, a file wholly ours taken out. Each returns
// false with Why when it could not make its change, and sets Changed when it changed a file.
//
// Every file is written whole into a fresh temporary file beside it and renamed into place,
// keeping its mode and owner; a login script that is a symlink (dotfile managers make them)
// keeps its link and the file it points to is replaced.
//
// What "on" made, "off" takes out: a script keeps the user's former content in its
// .tickwell-bak, written when the line first goes in. A script with no backup, or whose
// backup holds nothing but our lines, was made for the line, and goes when the line goes and
// nothing else is left; a backup goes once the script holds all that it held. The files
// wholly ours (fish's, the entry, the timer) name the folders made for them.
#pragma once
#include <string>
#include <vector>

#include "host/HookTargets.h"
#include "host/HookTexts.h"

namespace host::hook {

// The script holds a marked line (fish's file: it is ours).
bool HasLine(const Target& T);

// The line in one script: updated where it stands, else put at the end. The script as the
// user had it is kept as its backup when the line first goes in (Backups gets its name).
bool PutLineIn(const std::string& Script, const std::string& Line, bool& Changed,
               std::vector<std::string>& Backups, std::string& Why);
// Takes the marked lines out of one script, and the script and its backup when they were
// made for the line.
bool TakeLineOut(const std::string& Script, bool& Changed, std::string& Why);

bool PutFishFile(const HostView& V, const DriveSet& Drives, bool& Changed, std::string& Why);
bool PutEntry(const HostView& V, const DriveSet& Drives, bool& Changed, std::string& Why);
bool EntryIsOurs(const std::string& Text);  // the text of an autostart entry
// The file at Path when Ours says its text is ours; Made gets the folders it names.
bool RemoveOwnFile(const std::string& Path, bool (*Ours)(const std::string&), bool& Changed,
                   std::vector<std::string>& Made, std::string& Why);

}  // namespace host::hook
