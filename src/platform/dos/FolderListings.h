// Folder listings kept for the command interpreter's lookups. DOS names know no case, so a
// name on a host folder is found by reading the folder; a batch file asks about the same
// few folders line after line (IF EXIST, a program looked for as .COM, .EXE and .BAT along
// PATH), and each is read once and its names looked up in that reading. The interpreter
// forgets the readings whenever it changes a folder itself, after every program it starts,
// after a wait for a person, and at the end of each run; what another process changes in
// the short time of a run is seen at the next reading, as DOS, which never watched a
// folder, saw it at the next look.
#pragma once
#include <string>

namespace plat {

// While one lives, the names of a path are looked up in the kept readings of its folders,
// a folder read first where it has none. Only lookups that change nothing open one: a
// command that makes, removes or renames a name looks at the folder itself.
class ListedLookups {
 public:
  ListedLookups();
  ~ListedLookups();
  ListedLookups(const ListedLookups&) = delete;
  ListedLookups& operator=(const ListedLookups&) = delete;
};

// Every kept reading is dropped: the next listed lookup reads its folder again.
void ForgetFolderListings();

// ===================================================================== within the platform ===

enum class EntryKind : unsigned char { Unknown, Link, Other };

enum class Listed {
  Found,   // Stored holds the name as the folder spells it
  Absent,  // the folder was read and holds no such name
  Unknown  // no listed lookup is open, or the folder cannot be read
};

// Name in the kept reading of Folder (a host path, "" for the current folder): the spelling
// that is exactly Name, else the smallest by bytes of those that differ only in case.
Listed LookUpListed(const std::string& Folder, const std::string& Name, std::string& Stored,
                    EntryKind& Kind);

}  // namespace plat
