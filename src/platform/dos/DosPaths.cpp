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

#include <cstdlib>
#include <vector>

#include "platform/dos/DosDiskFree.h"
#include "platform/dos/DosStreams.h"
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

// The stored spelling of Name in Folder, or "" when no entry matches. When several differ
// only in case the smallest by bytes wins, so the choice never depends on directory order.
std::string FindStoredName(const std::string& Folder, const std::string& Name) {
  std::string Probe = JoinPath(Folder.empty() ? "." : Folder, Name);
  struct stat St {};
  if (lstat(Probe.c_str(), &St) == 0) return Name;
  DIR* Dir = opendir(Folder.empty() ? "." : Folder.c_str());
  if (Dir == nullptr) return "";
  std::string Best;
  while (dirent* Ent = readdir(Dir)) {
    if (SameNoCase(Ent->d_name, Name.c_str()) && (Best.empty() || Best > Ent->d_name))
      Best = Ent->d_name;
  }
  closedir(Dir);
  return Best;
}

// Set by a run that must stay on its mapped drives (see SetHostPathsRefused).
bool HostPathsRefused = false;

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

std::string JoinPath(const std::string& Folder, const std::string& Name) {
  if (Folder.empty()) return Name;
  if (Folder.back() == '/') return Folder + Name;
  return Folder + "/" + Name;
}

// Resolves a DOS path to a host path; false when its drive is not available. With a drive
// letter the path is taken from the drive's root, and ".." never climbs above that root,
// as on DOS. Without one it is a host path: relative to the current folder, or absolute;
// none at all while host paths are refused.
bool ResolvePath(const char* DosPath, std::string& Host) {
  if (DosPath == nullptr) return false;
  const char* Rest = DosPath;
  std::string Base;
  bool OnDrive = false;
  if (((DosPath[0] >= 'A' && DosPath[0] <= 'Z') || (DosPath[0] >= 'a' && DosPath[0] <= 'z')) &&
      DosPath[1] == ':') {
    Base = DriveFolder(DosPath[0]);
    if (Base.empty()) return false;
    OnDrive = true;
    Rest = DosPath + 2;
  } else if (DosPath[0] == '/' || DosPath[0] == '\\') {
    Base = "/";
  }
  if (!OnDrive && HostPathsRefused) return false;

  std::vector<std::string> Parts;
  std::string Cur;
  for (const char* p = Rest;; ++p) {
    if (*p == '\0' || *p == '/' || *p == '\\') {
      if (!Cur.empty()) Parts.push_back(Cur);
      Cur.clear();
      if (*p == '\0') break;
    } else {
      Cur += *p;
    }
  }

  std::vector<std::string> Done;  // resolved components below Base
  bool Missing = false;
  for (const std::string& Part : Parts) {
    if (Part == ".") continue;
    if (Part == "..") {
      if (OnDrive) {
        if (!Done.empty()) Done.pop_back();
      } else {
        Done.push_back(Part);
      }
      continue;
    }
    if (Missing) {
      Done.push_back(UpperName(Part));
      continue;
    }
    std::string Folder = Base;
    for (const std::string& D : Done) Folder = JoinPath(Folder, D);
    std::string Stored = FindStoredName(Folder, Part);
    if (Stored.empty()) {
      Missing = true;
      Stored = UpperName(Part);
    }
    Done.push_back(Stored);
  }

  Host = Base;
  for (const std::string& D : Done) Host = JoinPath(Host, D);
  if (Host.empty()) Host.push_back('.');  // not = ".": g++ 12 at -O3 warns falsely on it
  return true;
}

// Splits a DOS path at its last separator (or after "X:"): the folder part and the name.
void SplitFolderName(const char* DosPath, std::string& Folder, std::string& Name) {
  std::string Path = DosPath;
  size_t Cut = Path.find_last_of("/\\");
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
