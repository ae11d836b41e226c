// The program's own temporary files: names that tell their maker, the list a fatal signal
// clears, and the clearing of what a killed maker left.
#include "platform/dos/OwnTemps.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/dos/HostFile.h"

namespace plat {

namespace {

const char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int NameDigits = 6;
constexpr uint64_t PidSpan = uint64_t{1} << 22;  // the kernel's limit for a process id
// 36^6 / 2^22 rounded down: every multiple below it keeps the number within six digits.
constexpr uint64_t Spans = 518;

// Every form of temporary name the program makes: beside DOS files (DosReplace.cpp) and
// beside host files (HostFile.cpp).
struct TempForm {
  const char* Prefix;
  const char* Suffix;
};
const TempForm Forms[] = {{"TW", ".$$$"}, {".tickwell-", ""}};

// A handful of slots is all a program ever has at once; should they run out, a name is not
// noted and a kill may leave it until a later run clears it.
struct OwnTemp {
  volatile sig_atomic_t Used;
  char Path[PATH_MAX];
};
OwnTemp OwnTemps[16];

std::string JoinName(const std::string& Folder, const std::string& Name) {
  if (Folder.empty()) return Name;
  if (Folder.back() == '/') return Folder + Name;
  return Folder + "/" + Name;
}

// Which part of the range the next name takes: random, or should the host give no random
// bytes, a mix that still differs from call to call.
uint64_t DrawSpan() {
  static unsigned Counter = 0;
  uint16_t Rand = 0;
  if (getrandom(&Rand, sizeof Rand, 0) != static_cast<ssize_t>(sizeof Rand))
    Rand =
        static_cast<uint16_t>((static_cast<unsigned>(time(nullptr)) ^ (++Counter * 40503u)) >> 3);
  return Rand % Spans;
}

}  // namespace

std::string FreshName(const char* Prefix, const char* Suffix) {
  uint64_t N = static_cast<uint64_t>(getpid()) % PidSpan + PidSpan * DrawSpan();
  char Six[NameDigits];
  for (int I = NameDigits - 1; I >= 0; --I, N /= 36) Six[I] = Digits[N % 36];
  return std::string(Prefix) + std::string(Six, NameDigits) + Suffix;
}

bool TempMakerOf(const std::string& Name, pid_t& Maker) {
  for (const TempForm& F : Forms) {
    const size_t Pre = std::strlen(F.Prefix), Suf = std::strlen(F.Suffix);
    if (Name.size() != Pre + NameDigits + Suf || Name.compare(0, Pre, F.Prefix) != 0 ||
        Name.compare(Pre + NameDigits, Suf, F.Suffix) != 0)
      continue;
    uint64_t N = 0;
    for (size_t I = Pre; I < Pre + NameDigits; ++I) {
      const char* At = std::strchr(Digits, Name[I]);
      if (Name[I] == '\0' || At == nullptr) return false;
      N = N * 36 + static_cast<uint64_t>(At - Digits);
    }
    Maker = static_cast<pid_t>(N % PidSpan);
    return true;
  }
  return false;
}

void RemoveStaleTemps(const std::string& Folder) {
  const int Err = errno;
  DIR* Dir = opendir(Folder.empty() ? "." : Folder.c_str());
  if (Dir == nullptr) {
    errno = Err;
    return;
  }
  const uid_t Me = geteuid();
  while (const dirent* E = readdir(Dir)) {
    pid_t Maker = 0;
    // Process 0 and 1 are never a maker that has gone: such a name is somebody else's.
    if (!TempMakerOf(E->d_name, Maker) || Maker <= 1 || Maker == getpid()) continue;
    if (kill(Maker, 0) == 0 || errno != ESRCH) continue;  // it runs (perhaps as another user)
    struct stat St {};
    if (fstatat(dirfd(Dir), E->d_name, &St, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(St.st_mode))
      continue;
    // Another user's file is left alone; a second name that a run of this user made for a
    // file of someone else's (the former notes, kept for the backup) removes no content.
    if (St.st_uid != Me && St.st_nlink < 2) continue;
    unlinkat(dirfd(Dir), E->d_name, 0);
  }
  closedir(Dir);
  errno = Err;
}

int CreateFreshFile(const std::string& Folder, const char* Prefix, const char* Suffix, bool ReadToo,
                    std::string& Path) {
  if (MarkedReadOnly(Folder.empty() ? "." : Folder)) {
    errno = EACCES;
    Path.clear();
    return -1;
  }
  RemoveStaleTemps(Folder);
  for (int Try = 0; Try < 100; ++Try) {
    Path = JoinName(Folder, FreshName(Prefix, Suffix));
    // A fatal signal between making the file and noting it would leave it behind.
    FatalSignalsHeld Held;
    int Fd = open(Path.c_str(),
                  (ReadToo ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Fd >= 0) {
      RememberOwnTemp(Path);
      return Fd;
    }
    if (errno != EEXIST) break;
  }
  Path.clear();
  return -1;
}

void RememberOwnTemp(const std::string& HostPath) {
  if (HostPath.empty() || HostPath.size() >= PATH_MAX) return;
  for (OwnTemp& T : OwnTemps) {
    if (T.Used) continue;
    std::memcpy(T.Path, HostPath.c_str(), HostPath.size() + 1);
    T.Used = 1;  // only now may a signal handler see the slot
    return;
  }
}

void ForgetOwnTemp(const std::string& HostPath) {
  for (OwnTemp& T : OwnTemps)
    if (T.Used && HostPath == T.Path) T.Used = 0;
}

void RemoveOwnTempsNow() {
  for (OwnTemp& T : OwnTemps) {
    if (!T.Used) continue;
    unlink(T.Path);
    T.Used = 0;
  }
}

}  // namespace plat
