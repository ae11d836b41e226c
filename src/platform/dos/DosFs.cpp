// DOS paths, streams and free space on host folders.
//
// DOS names know no case and are stored in upper case; host names do. A path is therefore
// resolved one component at a time: a name that exists with exactly that spelling is taken,
// else one that differs only in case, else (the name is new) its upper-case spelling.
#include "platform/dos/DosFs.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio_ext.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "platform/dos/HostFile.h"
#include "platform/dos/HostMessage.h"

namespace plat {

namespace {

// ===================================================================== drive letters ===

struct DriveSlot {
  std::string Folder;      // host folder, "" when the letter is not available
  bool MakeOnUse = false;  // the default C: folder is made the first time it is used
};

bool MapLoaded = false;
DriveSlot Drives[26];
int (*FakeDiskFree)(int Drive, dfree& Out) = nullptr;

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

// The host folder of a drive letter, or "" when the letter is not available.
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

// ===================================================================== path resolution ===

char UpChar(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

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

std::string JoinPath(const std::string& Folder, const std::string& Name) {
  if (Folder.empty()) return Name;
  if (Folder.back() == '/') return Folder + Name;
  return Folder + "/" + Name;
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
// Opens DosOpen still makes before it fails (see SetDosOpenLimit); -1 without a limit.
int32_t OpensLeft = -1;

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

void FillFfblk(const std::string& Name, const struct stat& St, ffblk& Out) {
  ffblk Found{};
  size_t Len = std::min(Name.size(), sizeof Found.ff_name - 1);
  std::memcpy(Found.ff_name, Name.data(), Len);
  Found.ff_name[Len] = '\0';
  if (S_ISDIR(St.st_mode)) {
    Found.ff_attrib = FA_DIREC;
  } else {
    Found.ff_attrib = FA_NORMAL;
    // DOS sizes are 32 bits. A larger host file reports the largest size that stays
    // positive, so no caller ever sees a negative size or record count.
    Found.ff_fsize = (St.st_size > INT32_MAX) ? INT32_MAX : static_cast<int32_t>(St.st_size);
  }
  Out = Found;
}

// ===================================================================== DOS text streams ===
//
// A text stream sits on a host descriptor through fopencookie. Writing turns every LF into
// CR LF. Reading drops a CR that stands directly before an LF; to know that, a CR at the
// end of the raw buffer waits for the next read. Seeking is raw byte offsets (enough for
// rewind); ftell after reading CR LF text is not exact. A Ctrl-Z (26) ends the text on
// reading, as DOS's text mode has it: what follows is not text (an old editor's end mark,
// or anything at all), and a reader that went past it would run lines DOS never ran.

constexpr char CtrlZ = 0x1A;

struct TextCookie {
  int Fd = -1;
  FILE* Stream = nullptr;
  char Raw[4096];
  size_t Pos = 0;        // next unread byte in Raw
  size_t Len = 0;        // bytes held in Raw
  bool AtCtrlZ = false;  // the text has ended at a Ctrl-Z
};

std::map<FILE*, int>& TextStreamFds() {
  static std::map<FILE*, int> Fds;  // for CommitStream: a cookie stream has no fileno
  return Fds;
}

ssize_t TextRead(void* C, char* Buf, size_t Size) {
  auto* T = static_cast<TextCookie*>(C);
  size_t N = 0;
  while (N < Size && !T->AtCtrlZ) {
    if (T->Pos == T->Len) {
      if (N > 0) break;
      ssize_t R = ReadSome(T->Fd, T->Raw, sizeof T->Raw);
      if (R < 0) return -1;
      T->Pos = 0;
      T->Len = static_cast<size_t>(R);
      if (R == 0) break;
    }
    char B = T->Raw[T->Pos];
    if (B == CtrlZ) {
      T->AtCtrlZ = true;
      break;
    }
    if (B == '\r') {
      if (T->Pos + 1 == T->Len) {
        if (N > 0) break;  // hand out what we have; the CR is judged on the next call
        T->Raw[0] = '\r';
        T->Pos = 0;
        ssize_t R = ReadSome(T->Fd, T->Raw + 1, sizeof T->Raw - 1);
        if (R < 0) {
          T->Len = 1;
          return -1;
        }
        T->Len = 1 + static_cast<size_t>(R);
      }
      if (T->Pos + 1 < T->Len && T->Raw[T->Pos + 1] == '\n') {
        ++T->Pos;  // the CR of a CR LF pair
        continue;
      }
    }
    Buf[N++] = B;
    ++T->Pos;
  }
  return static_cast<ssize_t>(N);
}

// Bytes read ahead but not handed out are given back, so that a write after reading lands
// where the reader stands.
bool DropReadAhead(TextCookie* T) {
  if (T->Pos < T->Len) {
    off_t Back = static_cast<off_t>(T->Len - T->Pos);
    if (lseek(T->Fd, -Back, SEEK_CUR) < 0) return false;
  }
  T->Pos = T->Len = 0;
  return true;
}

ssize_t TextWrite(void* C, const char* Buf, size_t Size) {
  auto* T = static_cast<TextCookie*>(C);
  if (!DropReadAhead(T)) return 0;
  char Out[8192];
  size_t Done = 0;
  while (Done < Size) {
    size_t Start = Done;
    size_t O = 0;
    while (Done < Size && O + 2 <= sizeof Out) {
      if (Buf[Done] == '\n') Out[O++] = '\r';
      Out[O++] = Buf[Done++];
    }
    // A short count tells the stream that the write failed (full disk): it sets its error.
    if (!WriteAll(T->Fd, Out, O)) return static_cast<ssize_t>(Start);
  }
  return static_cast<ssize_t>(Size);
}

int TextSeek(void* C, off64_t* Offset, int Whence) {
  auto* T = static_cast<TextCookie*>(C);
  off64_t Want = *Offset;
  if (Whence == SEEK_CUR) Want -= static_cast<off64_t>(T->Len - T->Pos);
  T->Pos = T->Len = 0;
  T->AtCtrlZ = false;
  off_t R = lseek(T->Fd, static_cast<off_t>(Want), Whence);
  if (R < 0) return -1;
  *Offset = R;
  return 0;
}

int TextClose(void* C) {
  auto* T = static_cast<TextCookie*>(C);
  TextStreamFds().erase(T->Stream);
  int R = close(T->Fd);
  delete T;
  return R;
}

// ===================================================================== wildcards ===

// One part (name or extension) against its pattern, the way DOS pads names into fixed
// fields: "*" matches the rest, "?" any one character or the padding after the end.
bool MatchDosPart(const std::string& Pat, const std::string& Name) {
  size_t i = 0;
  for (; i < Pat.size(); ++i) {
    if (Pat[i] == '*') return true;
    if (Pat[i] == '?') continue;
    if (i >= Name.size() || UpChar(Pat[i]) != UpChar(Name[i])) return false;
  }
  return i >= Name.size();
}

void SplitExt(const std::string& Name, std::string& Base, std::string& Ext) {
  size_t Dot = Name.rfind('.');
  if (Dot == std::string::npos) {
    Base = Name;
    Ext.clear();
  } else {
    Base = Name.substr(0, Dot);
    Ext = Name.substr(Dot + 1);
  }
}

}  // namespace

// ===================================================================== public ===

std::string DosHostPath(const char* DosPath) {
  std::string Host;
  if (!ResolvePath(DosPath, Host)) return "";
  return Host;
}

bool MatchDosWild(const char* Pattern, const char* Name) {
  if (Pattern == nullptr || Name == nullptr) return false;
  std::string PBase, PExt, NBase, NExt;
  SplitExt(Pattern, PBase, PExt);
  SplitExt(Name, NBase, NExt);
  return MatchDosPart(PBase, NBase) && MatchDosPart(PExt, NExt);
}

int FindFirst(const char* DosPath, ffblk& Out, int Attrib) {
  if (DosPath == nullptr) return -1;
  std::string Folder, Name;
  SplitFolderName(DosPath, Folder, Name);
  if (Name.find_first_of("*?") != std::string::npos) {
    std::vector<std::string> Names = FindAll(DosPath);
    if (Names.empty()) return -1;
    std::string Host;
    if (!ResolvePath((Folder + Names.front()).c_str(), Host)) return -1;
    struct stat St {};
    if (stat(Host.c_str(), &St) != 0) return -1;
    FillFfblk(Names.front(), St, Out);
    return 0;
  }
  std::string Host;
  if (!ResolvePath(DosPath, Host)) return -1;
  struct stat St {};
  if (stat(Host.c_str(), &St) != 0) return -1;
  bool Wanted = S_ISREG(St.st_mode) || (S_ISDIR(St.st_mode) && (Attrib & FA_DIREC) != 0);
  if (!Wanted) return -1;
  size_t Slash = Host.find_last_of('/');
  FillFfblk(Slash == std::string::npos ? Host : Host.substr(Slash + 1), St, Out);
  return 0;
}

std::vector<std::string> FindAll(const char* DosPattern) {
  std::vector<std::string> Names;
  if (DosPattern == nullptr) return Names;
  std::string Folder, Pattern;
  SplitFolderName(DosPattern, Folder, Pattern);
  if (Pattern.empty()) return Names;
  std::string Host;
  if (!ResolvePath(Folder.c_str(), Host)) return Names;
  DIR* Dir = opendir(Host.c_str());
  if (Dir == nullptr) return Names;
  while (dirent* Ent = readdir(Dir)) {
    // Dot files are the host's hidden files; DOS lists no hidden file to a normal search.
    if (Ent->d_name[0] == '.') continue;
    if (!MatchDosWild(Pattern.c_str(), Ent->d_name)) continue;
    struct stat St {};
    if (stat(JoinPath(Host, Ent->d_name).c_str(), &St) != 0 || !S_ISREG(St.st_mode)) continue;
    Names.emplace_back(Ent->d_name);
  }
  closedir(Dir);
  std::sort(Names.begin(), Names.end());
  return Names;
}

namespace {

// The stream of an open descriptor, binary or DOS text; the descriptor is closed when no
// stream can be made.
FILE* StreamOnFd(int Fd, char Kind, bool Plus, bool Text) {
  char HostMode[4] = {Kind, Plus ? '+' : '\0', '\0', '\0'};
  if (!Text) {
    FILE* F = fdopen(Fd, HostMode);
    if (F == nullptr) close(Fd);
    return F;
  }
  auto* Cookie = new TextCookie;
  Cookie->Fd = Fd;
  cookie_io_functions_t Io{TextRead, TextWrite, TextSeek, TextClose};
  FILE* F = fopencookie(Cookie, HostMode, Io);
  if (F == nullptr) {
    close(Fd);
    delete Cookie;
    return nullptr;
  }
  Cookie->Stream = F;
  TextStreamFds()[F] = Fd;
  return F;
}

}  // namespace

FILE* DosOpen(const char* DosPath, const char* Mode, bool OwnerOnly) {
  if (DosPath == nullptr || Mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  if (OpensLeft == 0) {
    errno = EMFILE;
    return nullptr;
  }
  if (OpensLeft > 0) --OpensLeft;
  char Kind = Mode[0];
  bool Plus = false, Text = false;
  for (const char* p = Mode + 1; *p != '\0'; ++p) {
    if (*p == '+')
      Plus = true;
    else if (*p == 't')
      Text = true;
    else if (*p != 'b') {
      errno = EINVAL;
      return nullptr;
    }
  }
  int Flags = O_CLOEXEC;
  switch (Kind) {
    case 'r':
      Flags |= Plus ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      Flags |= (Plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      Flags |= (Plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      errno = EINVAL;
      return nullptr;
  }
  std::string Host;
  if (!ResolvePath(DosPath, Host)) {
    errno = ENOENT;
    return nullptr;
  }
  // The mode applies only to a file this call creates; an existing file keeps its own.
  int Fd = OpenOnlyFile(Host, Flags, OwnerOnly ? 0600 : 0666);
  if (Fd < 0) {
    if (errno == ERR_NOT_A_FILE) SayNotAFile(DosPath, Host);
    return nullptr;
  }
  return StreamOnFd(Fd, Kind, Plus, Text);
}

namespace {

// The host descriptor under a stream, binary or DOS text; -1 when there is none.
int StreamFd(FILE* Stream) {
  int Fd = fileno(Stream);
  if (Fd >= 0) return Fd;
  auto It = TextStreamFds().find(Stream);
  return It == TextStreamFds().end() ? -1 : It->second;
}

}  // namespace

long ReadStreamAt(FILE* Stream, int64_t Pos, void* Buf, size_t Len) {
  if (Stream == nullptr || Pos < 0) return -1;
  const int Fd = fileno(Stream);
  if (Fd < 0) return -1;  // a text stream has no descriptor of its own to read
  // Bytes the stream still holds for the file go there first, so the read sees them.
  if (__fpending(Stream) > 0 && fflush(Stream) != 0) return -1;
  size_t Done = 0;
  while (Done < Len) {
    ssize_t N = pread(Fd, static_cast<char*>(Buf) + Done, Len - Done,
                      static_cast<off_t>(Pos) + static_cast<off_t>(Done));
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) return -1;
    if (N == 0) break;
    Done += static_cast<size_t>(N);
  }
  return static_cast<long>(Done);
}

int WriteStreamAt(FILE* Stream, int64_t Pos, const void* Buf, size_t Len) {
  if (Stream == nullptr || Pos < 0) return -1;
  const int Fd = fileno(Stream);
  if (Fd < 0 || fflush(Stream) != 0) return -1;
  size_t Done = 0;
  while (Done < Len) {
    ssize_t N = pwrite(Fd, static_cast<const char*>(Buf) + Done, Len - Done,
                       static_cast<off_t>(Pos) + static_cast<off_t>(Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return -1;
    Done += static_cast<size_t>(N);
  }
  return 0;
}

int CommitStream(FILE* Stream) {
  if (Stream == nullptr) return -1;
  if (fflush(Stream) != 0 || ferror(Stream)) return -1;
  int Fd = StreamFd(Stream);
  if (Fd < 0) return -1;
  if (fsync(Fd) != 0 && errno != EINVAL && errno != EROFS) return -1;
  return 0;
}

int StartStreamWriteBack(FILE* Stream) {
  if (Stream == nullptr || fflush(Stream) != 0) return -1;
  int Fd = StreamFd(Stream);
  if (Fd < 0) return -1;
  // Only pages not on their way already are started; nothing is waited for.
  return sync_file_range(Fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0 ? 0 : -1;
}

int CopyStreamRange(FILE* From, int64_t Offset, int64_t Len, FILE* To) {
  if (From == nullptr || To == nullptr || Offset < 0 || Len < 0 || std::fflush(To) != 0) return -1;
  const int In = fileno(From), Out = fileno(To);
  if (In < 0 || Out < 0) return -1;  // DOS text streams have no descriptor of their own
  off_t At = static_cast<off_t>(Offset);
  int64_t Left = Len;
  bool InKernel = true;
  while (Left > 0) {
    ssize_t N;
    if (InKernel) {
      N = copy_file_range(In, &At, Out, nullptr, static_cast<size_t>(Left), 0);
      if (N < 0 && errno == EINTR) continue;
      // Some file systems and kernels cannot: the bytes then come through a buffer.
      if (N < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        InKernel = false;
        continue;
      }
    } else {
      char Buf[64 * 1024];
      N = pread(In, Buf, static_cast<size_t>(std::min<int64_t>(Left, sizeof Buf)), At);
      if (N < 0 && errno == EINTR) continue;
      if (N > 0 && !WriteAll(Out, Buf, static_cast<size_t>(N))) return -1;
      if (N > 0) At += N;
    }
    if (N <= 0) return -1;  // an error, or the file ended before the range did
    Left -= N;
  }
  return 0;
}

namespace {

// An 8.3 name, so that DOS programs can see it too: "TW" and six random letters or digits.
const char TempPrefix[] = "TW";
const char TempSuffix[] = ".$$$";

// A temporary file on another disk than the file it is to replace (a data file symlinked
// into another file system): no rename can take it there, so its bytes go into a fresh
// temporary file beside the target first, which then takes the target's place in one step.
// The first temporary file is gone afterwards; on failure the target is as it was.
bool MoveAcrossDisks(const std::string& HostTemp, const std::string& HostTarget, bool KeepMode) {
  const int In = open(HostTemp.c_str(), O_RDONLY | O_CLOEXEC);
  if (In < 0) return false;
  std::string Near;
  const int Out = CreateFreshFile(FolderOf(HostTarget), TempPrefix, TempSuffix, false, Near);
  if (Out < 0) {
    close(In);
    return false;
  }
  struct stat St {};
  bool Ok = fstat(In, &St) == 0 && fchmod(Out, St.st_mode & 07777) == 0;
  char Buf[64 * 1024];
  for (long N; Ok && (N = ReadSome(In, Buf, sizeof Buf)) != 0;)
    Ok = N > 0 && WriteAll(Out, Buf, static_cast<size_t>(N));
  close(In);
  Ok = Ok && fsync(Out) == 0;
  Ok = close(Out) == 0 && Ok;
  Ok = Ok && RenameKeepingMode(Near, HostTarget, KeepMode);
  if (!Ok) {
    const int Err = errno;
    unlink(Near.c_str());
    ForgetOwnTemp(Near);
    errno = Err;
    return false;
  }
  SyncFolder(FolderOf(HostTarget));
  unlink(HostTemp.c_str());
  ForgetOwnTemp(HostTemp);
  return true;
}

// A rename would put a plain file in place of a device or a FIFO, even of /dev/null: what
// is at HostPath (a link followed) when it is not a regular file is refused, said on
// standard error, with ERR_NOT_A_FILE.
bool RefusedAsNotAFile(const char* DosPath, const std::string& HostPath) {
  if (NotAFileKind(HostPath) == nullptr) return false;
  SayNotAFile(DosPath, HostPath);
  errno = ERR_NOT_A_FILE;
  return true;
}

}  // namespace

FILE* DosCreateTemp(const char* DosTarget, const char* Mode, std::string& DosTempPath) {
  DosTempPath.clear();
  if (DosTarget == nullptr || Mode == nullptr || Mode[0] != 'w') {
    errno = EINVAL;
    return nullptr;
  }
  bool Plus = std::strchr(Mode, '+') != nullptr;
  bool Text = std::strchr(Mode, 't') != nullptr;
  std::string DosFolder, Name;
  SplitFolderName(DosTarget, DosFolder, Name);
  // A bare name's folder resolves as the name itself would, so that a run kept on its
  // drives makes no file in the host's current folder.
  std::string HostFolder;
  if (!ResolvePath(DosFolder.empty() ? "." : DosFolder.c_str(), HostFolder)) {
    errno = ENOENT;
    return nullptr;
  }
  if (DosFolder.empty()) HostFolder.clear();  // the current folder, as before
  std::string Host;
  int Fd = CreateFreshFile(HostFolder, TempPrefix, TempSuffix, Plus, Host);
  if (Fd < 0) return nullptr;
  FILE* F = StreamOnFd(Fd, 'w', Plus, Text);
  if (F == nullptr) {
    unlink(Host.c_str());
    ForgetOwnTemp(Host);
    return nullptr;
  }
  DosTempPath = DosFolder + Host.substr(Host.find_last_of('/') + 1);  // npos + 1 is 0
  return F;
}

int DosReplaceFile(const char* DosTemp, const char* DosTarget, bool KeepMode) {
  std::string HostTemp, HostTarget;
  if (!ResolvePath(DosTemp, HostTemp) || !ResolvePath(DosTarget, HostTarget)) return -1;
  // A symlinked target keeps its link: the file it points to is replaced.
  std::string Real;
  if (!RealTarget(HostTarget, Real)) return -1;
  if (RefusedAsNotAFile(DosTarget, HostTarget)) return -1;
  if (RenameKeepingMode(HostTemp, Real, KeepMode)) return 0;
  return errno == EXDEV && MoveAcrossDisks(HostTemp, Real, KeepMode) ? 0 : -1;
}

bool DosStreamIsFileAt(FILE* Stream, const char* DosPath) {
  if (Stream == nullptr) return false;
  int Fd = StreamFd(Stream);
  std::string Host;
  if (Fd < 0 || !ResolvePath(DosPath, Host)) return false;
  struct stat Open {
  }, AtPath{};
  if (fstat(Fd, &Open) != 0 || stat(Host.c_str(), &AtPath) != 0) return false;
  return Open.st_dev == AtPath.st_dev && Open.st_ino == AtPath.st_ino;
}

bool StreamStamp(FILE* Stream, FileStamp& Out) {
  const int Fd = Stream != nullptr ? StreamFd(Stream) : -1;
  struct stat St {};
  if (Fd < 0 || fstat(Fd, &St) != 0) return false;
  Out.Dev = static_cast<uint64_t>(St.st_dev);
  Out.Ino = static_cast<uint64_t>(St.st_ino);
  Out.Size = static_cast<int64_t>(St.st_size);
  Out.MtimeNs = static_cast<int64_t>(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec;
  Out.CtimeNs = static_cast<int64_t>(St.st_ctim.tv_sec) * 1000000000 + St.st_ctim.tv_nsec;
  return true;
}

int DosLinkTemp(const char* DosSource, std::string& DosTempPath) {
  DosTempPath.clear();
  std::string HostSource;
  if (DosSource == nullptr || !ResolvePath(DosSource, HostSource)) return -1;
  std::string DosFolder, Name;
  SplitFolderName(DosSource, DosFolder, Name);
  std::string HostFolder;
  if (!DosFolder.empty() && !ResolvePath(DosFolder.c_str(), HostFolder)) return -1;
  for (int Try = 0; Try < 100; ++Try) {
    std::string TmpName = FreshName(TempPrefix, TempSuffix);
    std::string Host = JoinPath(HostFolder, TmpName);
    // The new name never exists beforehand (link refuses one that does), and a symlinked
    // source gives the name of the file it points to, not of the link.
    FatalSignalsHeld Held;  // made and noted as one step: a kill leaves no second name
    if (linkat(AT_FDCWD, HostSource.c_str(), AT_FDCWD, Host.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      RememberOwnTemp(Host);
      DosTempPath = DosFolder + TmpName;
      return 0;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

int DosRename(const char* From, const char* To) {
  std::string HostFrom, HostTo;
  if (!ResolvePath(From, HostFrom) || !ResolvePath(To, HostTo)) return -1;
  if (RefusedAsNotAFile(To, HostTo)) return -1;
  if (rename(HostFrom.c_str(), HostTo.c_str()) != 0) return -1;
  ForgetOwnTemp(HostFrom);
  return 0;
}

int DosRemove(const char* DosPath) {
  std::string Host;
  if (!ResolvePath(DosPath, Host)) return -1;
  // Forgotten only once gone: a kill in between still takes a temporary file away.
  const bool Gone = unlink(Host.c_str()) == 0;
  if (Gone || errno == ENOENT) ForgetOwnTemp(Host);
  return Gone ? 0 : -1;
}

int DosMkdir(const char* DosPath) {
  std::string Host;
  if (!ResolvePath(DosPath, Host)) return -1;
  // Owner-only, like the drive folder itself: the program folder holds personal notes.
  return mkdir(Host.c_str(), 0700) == 0 ? 0 : -1;
}

void SyncFolderOf(const char* DosPath) {
  std::string Host;
  if (!ResolvePath(DosPath, Host)) return;
  SyncFolder(FolderOf(Host));
}

void ConvBytesToDosFree(uint64_t TotalBytes, uint64_t AvailBytes, dfree& Out) {
  // 512-byte sectors and at most 64 of them to a cluster: the largest DOS disk, 65535
  // clusters of 32 KB, holds 2,147,450,880 bytes. A bigger host disk looks like that one.
  const uint64_t BytesPerSec = 512;
  uint64_t SecPerClus = 1;
  while (SecPerClus < 64 && TotalBytes / (SecPerClus * BytesPerSec) > 65535) SecPerClus *= 2;
  uint64_t ClusBytes = SecPerClus * BytesPerSec;
  uint64_t Total = std::min<uint64_t>(TotalBytes / ClusBytes, 65535);
  uint64_t Avail = std::min<uint64_t>(AvailBytes / ClusBytes, Total);
  Out.df_total = static_cast<uint16_t>(Total);
  Out.df_avail = static_cast<uint16_t>(Avail);
  Out.df_sclus = static_cast<uint16_t>(SecPerClus);
  Out.df_bsec = static_cast<uint16_t>(BytesPerSec);
}

int GetDiskFree(int Drive, dfree& Out) {
  if (FakeDiskFree != nullptr) return FakeDiskFree(Drive, Out);
  if (Drive < 1 || Drive > 26) return -1;
  std::string Folder = DriveFolder(static_cast<char>('A' + Drive - 1));
  if (Folder.empty()) return -1;
  struct stat St {};
  if (stat(Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) return -1;
  struct statvfs Vfs {};
  if (statvfs(Folder.c_str(), &Vfs) != 0) return -1;
  uint64_t Frag = Vfs.f_frsize != 0 ? Vfs.f_frsize : Vfs.f_bsize;
  ConvBytesToDosFree(static_cast<uint64_t>(Vfs.f_blocks) * Frag,
                     static_cast<uint64_t>(Vfs.f_bavail) * Frag, Out);
  return 0;
}

void SetDriveMap(char Letter, const std::string& HostFolder) {
  LoadDriveMap();
  if (Letter >= 'a' && Letter <= 'z') Letter = static_cast<char>(Letter - 'a' + 'A');
  if (Letter < 'A' || Letter > 'Z') return;
  Drives[Letter - 'A'] = DriveSlot{HostFolder, false};
}

void DiskFreeSetFake(int (*Query)(int Drive, dfree& Out)) { FakeDiskFree = Query; }

void SetHostPathsRefused(bool On) { HostPathsRefused = On; }

void SetDosOpenLimit(int32_t Opens) { OpensLeft = Opens < 0 ? -1 : Opens; }

void ResetDosFs() {
  MapLoaded = false;
  FakeDiskFree = nullptr;
  HostPathsRefused = false;
  OpensLeft = -1;
}

}  // namespace plat
