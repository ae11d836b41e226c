// DOS paths on host folders: drive letters and the resolution of a DOS path to a host one.
//
// DOS names know no case and are stored in upper case; host names do. A path is therefore
// resolved one component at a time: a name that exists with exactly that spelling is taken,
// else one that differs only in case, else (the name is new) its upper-case spelling.
#include "platform/dos/DosPaths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/dos/DosDiskFree.h"
#include "platform/dos/DosStreams.h"
#include "platform/dos/FolderListings.h"
#include "platform/dos/HostFile.h"

namespace plat {

namespace {

// ===================================================================== drive letters ===

struct DriveSlot {
  std::string Folder;      // host folder, "" when the letter is not available
  bool MakeOnUse = false;  // the default C: folder is made the first time it is used
};

bool MapLoaded = false;
DriveSlot Drives[26];

std::string DefaultCFolder() {
  const char* Xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is to be ignored, as its own rules say.
  if (Xdg != nullptr && Xdg[0] == '/') return std::string(Xdg) + "/tickwell/C";
  const char* Home = std::getenv("HOME");
  std::string HomeDir = (Home != nullptr) ? Home : "";
  if (HomeDir.empty()) {
    // Started without HOME (some service managers do that): the password entry knows it.
    struct passwd Pw {};
    struct passwd* Found = nullptr;
    char Buf[4096];
    if (getpwuid_r(getuid(), &Pw, Buf, sizeof Buf, &Found) == 0 && Found != nullptr &&
        Found->pw_dir != nullptr)
      HomeDir = Found->pw_dir;
  }
  if (HomeDir.empty() || HomeDir[0] != '/') return "";
  return HomeDir + "/.local/share/tickwell/C";
}

void LoadDriveMap() {
  if (MapLoaded) return;
  for (int i = 0; i < 26; ++i) {
    char Name[] = "TICKWELL_DRIVE_A";
    Name[sizeof Name - 2] = static_cast<char>('A' + i);
    const char* Val = std::getenv(Name);
    Drives[i] = DriveSlot{};
    if (Val != nullptr && Val[0] != '\0') Drives[i].Folder = Val;
  }
  if (Drives['C' - 'A'].Folder.empty()) {
    Drives['C' - 'A'].Folder = DefaultCFolder();
    Drives['C' - 'A'].MakeOnUse = !Drives['C' - 'A'].Folder.empty();
  }
  MapLoaded = true;
}

// ===================================================================== path resolution ===

bool SameNoCase(const char* A, const char* B) {
  for (; *A != '\0' && *B != '\0'; ++A, ++B)
    if (UpChar(*A) != UpChar(*B)) return false;
  return *A == *B;
}

std::string UpperName(const std::string& Name) {
  std::string Out = Name;
  for (char& C : Out) C = UpChar(C);
  return Out;
}

// The stored spelling of Name in Folder. When several differ only in case the smallest by
// bytes wins, so the choice never depends on directory order. Absent: the folder was read
// and holds no such name; Unknown: it could not be read, and no name is known. Plain: the
// name found is known to be no link.
Listed FindStoredName(const std::string& Folder, const std::string& Name, std::string& Stored,
                      bool& Plain) {
  EntryKind Kind = EntryKind::Unknown;
  const Listed InListing = LookUpListed(Folder, Name, Stored, Kind);
  Plain = Kind == EntryKind::Other;
  if (InListing != Listed::Unknown) return InListing;
  std::string Probe = JoinPath(Folder.empty() ? "." : Folder, Name);
  struct stat St {};
  if (lstat(Probe.c_str(), &St) == 0) {
    Stored = Name;
    Plain = !S_ISLNK(St.st_mode);
    return Listed::Found;
  }
  DIR* Dir = opendir(Folder.empty() ? "." : Folder.c_str());
  if (Dir == nullptr) return Listed::Unknown;
  std::string Best;
  unsigned char Type = DT_UNKNOWN;
  while (dirent* Ent = readdir(Dir)) {
    if (SameNoCase(Ent->d_name, Name.c_str()) && (Best.empty() || Best > Ent->d_name)) {
      Best = Ent->d_name;
      Type = Ent->d_type;
    }
  }
  closedir(Dir);
  if (Best.empty()) return Listed::Absent;
  Stored = Best;
  Plain = Type != DT_UNKNOWN && Type != DT_LNK;
  return Listed::Found;
}

// Set by a run that must stay on its mapped drives (see SetHostPathsRefused).
bool HostPathsRefused = false;

// ===================================================================== real locations ===

constexpr int MaxLinks = 40;  // as the kernel follows at most 40 links in one path

std::string RealPathOf(const std::string& Host) {
  char* Real = realpath(Host.c_str(), nullptr);
  if (Real == nullptr) return "";
  std::string Out = Real;
  free(Real);
  return Out;
}

// Where the link at Link leads: from the link's own folder when it names no root; "" when
// it cannot be read.
std::string LinkTarget(const std::string& Link) {
  char Buf[PATH_MAX];
  ssize_t N = readlink(Link.c_str(), Buf, sizeof Buf);
  if (N <= 0 || static_cast<size_t>(N) >= sizeof Buf) return "";
  std::string Target(Buf, static_cast<size_t>(N));
  if (Target[0] == '/') return Target;
  size_t Cut = Link.find_last_of('/');
  return (Cut == std::string::npos ? std::string("./") : Link.substr(0, Cut + 1)) + Target;
}

// Moves the last name of Host to the front of Missing; false when there is none, or when it
// is a "..", which a folder that is not there cannot be climbed out of.
bool TakeLastName(std::string& Host, std::string& Missing) {
  if (Host == "/" || Host == ".") return false;
  size_t Cut = Host.find_last_of('/');
  std::string Name = Cut == std::string::npos ? Host : Host.substr(Cut + 1);
  if (Name == "..") return false;
  if (!Name.empty() && Name != ".") Missing = "/" + Name + Missing;
  Host = Cut == std::string::npos ? "." : Cut == 0 ? "/" : Host.substr(0, Cut);
  return true;
}

// Where Host really is: every link followed, and for a name not there yet the real place
// of its deepest existing part with the missing names after it. "" when that cannot be
// told: a loop, a part that may not be searched, a ".." below a name that is missing.
// NOLINTNEXTLINE(misc-no-recursion): a link to a name not there yet is followed, 40 at most
std::string RealLocation(std::string Host, int LinksLeft) {
  while (Host.size() > 1 && Host.back() == '/') Host.pop_back();
  if (Host.empty()) Host = ".";
  std::string Missing;  // "/NAME/..." below Host, not there
  struct stat St {};
  while (lstat(Host.c_str(), &St) != 0)
    if (errno != ENOENT || !TakeLastName(Host, Missing)) return "";
  std::string Real = RealPathOf(Host);
  if (!Real.empty()) return Real == "/" && !Missing.empty() ? Missing : Real + Missing;
  // A link to a name not made yet: a file written there is made where it leads.
  if (errno != ENOENT || !S_ISLNK(St.st_mode) || LinksLeft == 0) return "";
  std::string Target = LinkTarget(Host);
  return Target.empty() ? "" : RealLocation(Target + Missing, LinksLeft - 1);
}

bool Within(const std::string& Real, const std::string& Folder) {
  if (Folder == "/") return true;
  return Real.compare(0, Folder.size(), Folder) == 0 &&
         (Real.size() == Folder.size() || Real[Folder.size()] == '/');
}

// Real is inside the folder of a mapped drive. A drive whose folder is not there (the
// default C: not made yet) holds nothing.
bool InsideSomeDrive(const std::string& Real) {
  if (Real.empty()) return false;
  LoadDriveMap();
  for (const DriveSlot& Slot : Drives) {
    if (Slot.Folder.empty()) continue;
    const std::string Folder = RealPathOf(Slot.Folder);
    if (!Folder.empty() && Within(Real, Folder)) return true;
  }
  return false;
}

// The names of a path between its separators, "\\" and "/" alike.
std::vector<std::string> SplitParts(const char* Path) {
  std::vector<std::string> Parts;
  const char* From = Path;
  for (const char* p = Path;; ++p) {
    if (*p == '\0' || *p == '/' || *p == '\\') {
      if (p > From) Parts.emplace_back(From, p);
      From = p + 1;
      if (*p == '\0') break;
    }
  }
  return Parts;
}

bool HasDriveLetter(const char* DosPath) {
  return DosPath != nullptr &&
         ((DosPath[0] >= 'A' && DosPath[0] <= 'Z') || (DosPath[0] >= 'a' && DosPath[0] <= 'z')) &&
         DosPath[1] == ':';
}

}  // namespace

std::string DriveFolder(char Letter) {
  LoadDriveMap();
  if (Letter >= 'a' && Letter <= 'z') Letter = static_cast<char>(Letter - 'a' + 'A');
  if (Letter < 'A' || Letter > 'Z') return "";
  DriveSlot& Slot = Drives[Letter - 'A'];
  if (Slot.Folder.empty()) return "";
  if (Slot.MakeOnUse) {
    if (!MakeFolders(Slot.Folder)) return "";
    Slot.MakeOnUse = false;
  }
  return Slot.Folder;
}

char UpChar(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

bool DosSameName(const std::string& A, const std::string& B) {
  return A.size() == B.size() && SameNoCase(A.c_str(), B.c_str());
}

std::string JoinPath(const std::string& Folder, const std::string& Name) {
  if (Folder.empty()) return Name;
  if (Folder.back() == '/') return Folder + Name;
  return Folder + "/" + Name;
}

namespace {

// ResolvePath's work, and Plain when the path is on a drive and every name of it was found
// and is known to be no link: then it is where it is spelled, in its drive's folder.
bool Resolve(const char* DosPath, std::string& Host, bool& Absent, bool& Plain) {
  Absent = false;
  Plain = false;
  if (DosPath == nullptr) return false;
  const char* Rest = DosPath;
  std::string Base;
  bool OnDrive = false;
  if (HasDriveLetter(DosPath)) {
    Base = DriveFolder(DosPath[0]);
    if (Base.empty()) return false;
    OnDrive = true;
    Rest = DosPath + 2;
  } else if (DosPath[0] == '/' || DosPath[0] == '\\') {
    Base = "/";
  }
  if (!OnDrive && HostPathsRefused) return false;

  const std::vector<std::string> Parts = SplitParts(Rest);
  std::vector<std::string> Done;  // resolved components below Base
  std::string Folder = Base;      // Base and Done joined
  bool Missing = false;
  Plain = OnDrive;
  for (const std::string& Part : Parts) {
    if (Part == ".") continue;
    if (Part == "..") {
      if (!OnDrive) {
        Done.push_back(Part);
        Folder = JoinPath(Folder, Part);
      } else if (!Done.empty()) {
        Done.pop_back();
        Folder = Base;
        for (const std::string& D : Done) Folder = JoinPath(Folder, D);
      }
      continue;
    }
    std::string Stored;
    if (Missing) {
      Stored = UpperName(Part);
    } else {
      bool NoLink = false;
      const Listed Got = FindStoredName(Folder, Part, Stored, NoLink);
      Plain = Plain && Got == Listed::Found && NoLink;
      if (Got != Listed::Found) {
        Missing = true;
        // A folder that could not be read may still let a name be reached by its spelling.
        Absent = Got == Listed::Absent;
        Stored = UpperName(Part);
      }
    }
    Folder = JoinPath(Folder, Stored);
    Done.push_back(std::move(Stored));
  }
  Host = std::move(Folder);
  if (Host.empty()) Host.push_back('.');  // not = ".": g++ 12 at -O3 warns falsely on it
  return true;
}

}  // namespace

// Resolves a DOS path to a host path; false when its drive is not available. With a drive
// letter the path is taken from the drive's root, and ".." never climbs above that root,
// as on DOS. Without one it is a host path: relative to the current folder, or absolute;
// none at all while host paths are refused.
bool ResolvePath(const char* DosPath, std::string& Host) {
  bool Absent = false;
  return ResolvePath(DosPath, Host, Absent);
}

bool ResolvePath(const char* DosPath, std::string& Host, bool& Absent) {
  bool Plain = false;
  return Resolve(DosPath, Host, Absent, Plain);
}

// Splits a DOS path at its last separator (or after "X:"): the folder part and the name.
void SplitFolderName(const char* DosPath, std::string& Folder, std::string& Name) {
  std::string Path = DosPath;
  size_t Cut = std::string::npos;
  for (size_t At = Path.size(); At > 0 && Cut == std::string::npos; --At)
    if (Path[At - 1] == '/' || Path[At - 1] == '\\') Cut = At - 1;
  if (Cut == std::string::npos) {
    if (Path.size() >= 2 && Path[1] == ':') Cut = 1;
  }
  if (Cut == std::string::npos) {
    Folder.clear();
    Name = Path;
  } else {
    Folder = Path.substr(0, Cut + 1);
    Name = Path.substr(Cut + 1);
  }
}

std::string DosHostPath(const char* DosPath) {
  std::string Host;
  if (!ResolvePath(DosPath, Host)) return "";
  return Host;
}

int DosMkdir(const char* DosPath) {
  std::string Host;
  if (!ResolvePath(DosPath, Host)) return -1;
  // Owner-only, like the drive folder itself: the program folder holds personal notes.
  return mkdir(Host.c_str(), 0700) == 0 ? 0 : -1;
}

bool DosPathInsideDrives(const char* DosPath) {
  std::string Host;
  bool Absent = false;
  bool Plain = false;
  if (!HasDriveLetter(DosPath) || !Resolve(DosPath, Host, Absent, Plain)) return false;
  // No link on the way: it is in its drive's folder, if it is still there (and every folder
  // on the way may be searched, as following the links would need).
  struct stat St {};
  if (Plain && lstat(Host.c_str(), &St) == 0 && !S_ISLNK(St.st_mode)) return true;
  return InsideSomeDrive(RealLocation(Host, MaxLinks));
}

bool DosNameInsideDrives(const char* DosPath) {
  std::string Folder, Name;
  if (!HasDriveLetter(DosPath)) return false;
  SplitFolderName(DosPath, Folder, Name);
  // A drive's root, or a path that ends in a folder's own name for itself, has no name of
  // its own to leave unfollowed.
  if (Name.empty() || Name == "." || Name == "..") return DosPathInsideDrives(DosPath);
  std::string Host;
  if (!ResolvePath(DosPath, Host)) return false;
  size_t Cut = Host.find_last_of('/');
  if (Cut == std::string::npos) return false;
  const std::string Real = RealLocation(Cut == 0 ? "/" : Host.substr(0, Cut), MaxLinks);
  return !Real.empty() && InsideSomeDrive(JoinPath(Real, Host.substr(Cut + 1)));
}

void SetDriveMap(char Letter, const std::string& HostFolder) {
  LoadDriveMap();
  if (Letter >= 'a' && Letter <= 'z') Letter = static_cast<char>(Letter - 'a' + 'A');
  if (Letter < 'A' || Letter > 'Z') return;
  Drives[Letter - 'A'] = DriveSlot{HostFolder, false};
}

void SetHostPathsRefused(bool On) { HostPathsRefused = On; }

void ResetDosFs() {
  MapLoaded = false;
  HostPathsRefused = false;
  DiskFreeSetFake(nullptr);
  SetDosOpenLimit(-1);
}

}  // namespace plat
