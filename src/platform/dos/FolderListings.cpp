// Folder listings kept for the command interpreter's lookups: each folder read once, its
// names kept by their upper-case spelling, which is how DOS compares them.
#include "platform/dos/FolderListings.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/dos/DosPaths.h"

namespace plat {

namespace {

struct Entry {
  std::string Name;
  EntryKind Kind = EntryKind::Unknown;
};

struct Listing {
  bool Readable = false;
  // Names that differ only in case share one key; most keys hold one name.
  std::unordered_map<std::string, std::vector<Entry>> ByUpper;
};

int Open = 0;  // listed lookups alive
std::unordered_map<std::string, Listing> Kept;

std::string UpperOf(const char* Name) {
  std::string Out = Name;
  for (char& C : Out) C = UpChar(C);
  return Out;
}

EntryKind KindOfType(unsigned char Type) {
  if (Type == DT_LNK) return EntryKind::Link;
  return Type == DT_UNKNOWN ? EntryKind::Unknown : EntryKind::Other;
}

Listing ReadListing(const std::string& Folder) {
  Listing L;
  DIR* Dir = opendir(Folder.empty() ? "." : Folder.c_str());
  if (Dir == nullptr) return L;
  for (;;) {
    errno = 0;
    const dirent* Ent = readdir(Dir);
    if (Ent == nullptr) break;
    if (std::strcmp(Ent->d_name, ".") == 0 || std::strcmp(Ent->d_name, "..") == 0) continue;
    L.ByUpper[UpperOf(Ent->d_name)].push_back(Entry{Ent->d_name, KindOfType(Ent->d_type)});
  }
  // A reading cut short is no reading: the names it missed would be taken as absent.
  L.Readable = errno == 0;
  closedir(Dir);
  if (!L.Readable) L.ByUpper.clear();
  return L;
}

}  // namespace

ListedLookups::ListedLookups() { ++Open; }

ListedLookups::~ListedLookups() { --Open; }

void ForgetFolderListings() { Kept.clear(); }

Listed LookUpListed(const std::string& Folder, const std::string& Name, std::string& Stored,
                    EntryKind& Kind) {
  if (Open == 0) return Listed::Unknown;
  auto At = Kept.find(Folder);
  if (At == Kept.end()) At = Kept.emplace(Folder, ReadListing(Folder)).first;
  const Listing& L = At->second;
  if (!L.Readable) return Listed::Unknown;
  const auto Names = L.ByUpper.find(UpperOf(Name.c_str()));
  if (Names == L.ByUpper.end()) return Listed::Absent;
  const Entry* Best = nullptr;
  for (const Entry& E : Names->second) {
    if (E.Name == Name) {
      Best = &E;
      break;
    }
    if (Best == nullptr || E.Name < Best->Name) Best = &E;
  }
  Stored = Best->Name;
  Kind = Best->Kind;
  return Listed::Found;
}

}  // namespace plat
