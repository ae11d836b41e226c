/*
 * Edits the files that start the login check, turning the hook on or off one file at a time. Each
 * change reads the present text, works out the text wanted and writes only when the two differ, so
 * a repeated call changes nothing. Login scripts belong to the user, so only marked lines in them
 * are touched, and a backup later tells whether the script existed before. Changed is set to true
 * but never cleared here, so one flag can gather the results of several calls.
 */
#include "host/HookWrites.h"

#include <sys/stat.h>
#include <unistd.h>

#include "host/HookFiles.h"
#include "platform/dos/HostFile.h"

namespace host::hook {

namespace {

const char BackupSuffix[] = ".tickwell-bak";

// The script with its first marked line replaced by New (taken out when New is empty) and
// any further marked lines taken out; Count says how many there were.
std::string ReplaceMarked(const std::string& Text, const std::string& New, int& Count) {
  std::string Out;
  Count = 0;
  size_t At = 0;
  while (At < Text.size()) {
    size_t End = Text.find('\n', At);
    // Next lies past the line break, so an unmarked line is copied with its own ending, and a last
    // line without one stays without.
    size_t Next = End == std::string::npos ? Text.size() : End + 1;
    std::string Line = Text.substr(At, (End == std::string::npos ? Text.size() : End) - At);
    // Lines a, M1, b, M2, with both M lines marked and New as N, become a, N, b with Count 2; with
    // New empty they become a, b, still with Count 2.
    if (!IsMarkedLine(Line))
      Out.append(Text, At, Next - At);
    else if (Count++ == 0 && !New.empty())
      Out += New + "\n";
    At = Next;
  }
  return Out;
}

std::string WithoutLines(const std::string& Text) {
  int Count = 0;
  return ReplaceMarked(Text, "", Count);
}

}  // namespace

bool HasLine(const Target& T) {
  std::string Text;
  // A script that is missing or cannot be read counts as having no line.
  if (ReadIfThere(T.Path, Text) != 1) return false;
  if (T.IsFish()) return IsOwnFile(Text);
  int Count = 0;
  ReplaceMarked(Text, "", Count);
  return Count > 0;
}

bool PutLineIn(const std::string& Script, const std::string& Line, bool& Changed,
               std::vector<std::string>& Backups, std::string& Why) {
  std::string Text;
  const int Got = ReadIfThere(Script, Text);
  if (Got < 0) {
    Why = Script + " cannot be read";
    return false;
  }
  int Count = 0;
  std::string Want = ReplaceMarked(Text, Line, Count);
  if (Count == 0) {
    // Without this break a last line that lacks one would run into ours, and taking our line out
    // would then take the user's text too.
    if (!Want.empty() && Want.back() != '\n') Want += '\n';
    Want += Line + "\n";
  }
  if (Want == Text) return true;
  // Count is 0 only when no line of ours was there, so updating a line never overwrites the backup
  // with a script already changed. A script that did not exist gets no backup, which TakeLineOut
  // reads as made for the line. The backup comes before the script, so a failure here leaves the
  // script untouched.
  if (Got == 1 && Count == 0) {
    if (!PutWhole(Script + BackupSuffix, Text, 0600, false)) {
      Why = "the backup " + Script + BackupSuffix + " cannot be written";
      return false;
    }
    Backups.push_back(Script + BackupSuffix);
  }
  if (!PutWhole(Script, Want, 0644, true)) {
    Why = Script + " cannot be written";
    return false;
  }
  Changed = true;
  return true;
}

// Takes the marked lines out of one script. A script made for the line goes when nothing
// else is left in it, and a backup goes once the script holds all that it held (without our
// lines: none is left holding one).
bool TakeLineOut(const std::string& Script, bool& Changed, std::string& Why) {
  std::string Text;
  const int Got = ReadIfThere(Script, Text);
  if (Got == 0) return true;
  if (Got < 0) {
    Why = Script + " cannot be read";
    return false;
  }
  int Count = 0;
  const std::string Rest = ReplaceMarked(Text, "", Count);
  if (Count == 0) return true;
  const std::string BackupPath = Script + BackupSuffix;
  std::string Backup;
  const int HaveBackup = ReadIfThere(BackupPath, Backup);
  const std::string BackupRest = HaveBackup == 1 ? WithoutLines(Backup) : "";
  // We never make a link: a linked script is the user's (or their dotfile manager's).
  struct stat St {};
  const bool Linked = lstat(Script.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
  // An empty backup means the user had an empty script: Backup equals BackupRest, so the script is
  // kept, emptied. A backup of marked lines alone differs from its stripped text, so the script
  // may go. A backup that cannot be read also keeps the script.
  const bool MadeForLine =
      !Linked && (HaveBackup == 0 || (BackupRest.empty() && Backup != BackupRest));
  if (Rest.empty() && MadeForLine) {
    if (unlink(Script.c_str()) != 0) {
      Why = Script + " cannot be removed";
      return false;
    }
  } else if (!PutWhole(Script, Rest, 0644, true)) {
    Why = Script + " cannot be written";
    return false;
  }
  Changed = true;
  if (HaveBackup == 1) {
    // The backup is handled only after the script is done, so an earlier failure leaves it whole.
    // If it still holds other text than the script, it stays, less any marked lines.
    if (BackupRest == Rest || (Rest.empty() && MadeForLine))
      unlink(BackupPath.c_str());
    else if (BackupRest != Backup)
      PutWhole(BackupPath, BackupRest, 0600, false);
  }
  return true;
}

bool PutFishFile(const HostView& V, const DriveSet& Drives, bool& Changed, std::string& Why) {
  const std::string Path = FishPath(V);
  std::string Have;
  const int Got = ReadIfThere(Path, Have);
  if (Got == 1 && !IsOwnFile(Have)) {
    Why = Path + " is not Tickwell's own; it is left as it is";
    return false;
  }
  // The new text replaces the old, so the folders already noted are carried over; otherwise a
  // rewrite would forget them. Folders are made before the text is built because the text lists
  // them.
  std::vector<std::string> Made = Got == 1 ? MadeFoldersIn(Have) : std::vector<std::string>{};
  if (!MakeFoldersNoting(plat::FolderOf(Path), Made)) {
    Why = "the folder " + plat::FolderOf(Path) + " cannot be made";
    return false;
  }
  const std::string Want = FishFile(V.CmdPath, Drives, Path, Made);
  if (Got == 1 && Have == Want) return true;
  if (!PutWhole(Path, Want, 0644, true)) {
    Why = Path + " cannot be written";
    return false;
  }
  Changed = true;
  return true;
}

// A file wholly ours goes, with a note of the folders made for it.
bool RemoveOwnFile(const std::string& Path, bool (*Ours)(const std::string&), bool& Changed,
                   std::vector<std::string>& Made, std::string& Why) {
  std::string Text;
  // A file that is missing, unreadable or not ours is left alone and counts as success.
  if (ReadIfThere(Path, Text) != 1 || !Ours(Text)) return true;
  if (unlink(Path.c_str()) != 0) {
    Why = Path + " cannot be removed";
    return false;
  }
  // The notes come from the text read before the unlink, and join what Made already holds from
  // other files.
  Made = Joined(Made, MadeFoldersIn(Text));
  Changed = true;
  return true;
}

bool EntryIsOurs(const std::string& Text) { return Text.find(EntryMarker) != std::string::npos; }

bool PutEntry(const HostView& V, const DriveSet& Drives, bool& Changed, std::string& Why) {
  const std::string Entry = EntryPath(V);
  std::string Have;
  const int Got = ReadIfThere(Entry, Have);
  // Folder notes are taken only from an entry of ours; with any other the list starts empty.
  std::vector<std::string> Made =
      Got == 1 && EntryIsOurs(Have) ? MadeFoldersIn(Have) : std::vector<std::string>{};
  if (!MakeFoldersNoting(plat::FolderOf(Entry), Made)) {
    Why = Entry + " cannot be written";
    return false;
  }
  const std::string Want = DesktopEntry(V.CmdPath, Drives, Made);
  if (Got == 1 && Have == Want) return true;
  if (!PutWhole(Entry, Want, 0644, true)) {
    Why = Entry + " cannot be written";
    return false;
  }
  Changed = true;
  return true;
}

}  // namespace host::hook
