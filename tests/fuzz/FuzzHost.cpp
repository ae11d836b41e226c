// Host services of the fuzz targets: the run's folder, its files, and the confinement.
#include "FuzzHost.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/dos/DosFs.h"

#if defined(__SANITIZE_ADDRESS__)
#define TW_FUZZ_HAS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_FUZZ_HAS_SANITIZER 1
#endif
#endif
#ifdef TW_FUZZ_HAS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace fs = std::filesystem;

// AddressSanitizer keeps 256 MB of freed memory aside by default to catch late uses; the
// targets free a directory scan's buffer and a stream's buffer every run, so that alone
// made a run's memory climb for minutes. A smaller quarantine still catches a use soon
// after the free, and memory stays flat (the sanitizer reads this at start).
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace fuzzhost {
namespace {

std::string& Folder() {
  static std::string Path;
  return Path;
}

void RemoveRunFolder() {
  std::error_code Ec;
  if (!Folder().empty()) fs::remove_all(Folder(), Ec);
}

// The sanitizer names the functions of a crash report through a symbolizer program that
// it starts the first time it needs one, and keeps: started now, before the seal, it is
// there for the report of a crash later, when no program can be started any more.
void StartSymbolizer() {
#ifdef TW_FUZZ_HAS_SANITIZER
  char Name[256];
  __sanitizer_symbolize_pc(reinterpret_cast<void*>(&StartSymbolizer), "%f", Name, sizeof Name);
#endif
}

}  // namespace

void Require(bool Holds, const char* What) {
  if (Holds) return;
  std::fprintf(stderr, "fuzz property does not hold: %s\n", What);
  std::abort();
}

const std::string& RunFolder(const char* Tag) {
  if (Folder().empty()) {
    const char* Tmp = std::getenv("TMPDIR");
    std::string Tmpl =
        std::string(Tmp != nullptr && Tmp[0] != '\0' ? Tmp : "/tmp") + "/tw-" + Tag + "-XXXXXX";
    if (mkdtemp(Tmpl.data()) == nullptr) {
      std::perror("fuzz run folder");
      std::abort();
    }
    Folder() = Tmpl;
    std::atexit(RemoveRunFolder);
  }
  return Folder();
}

void PutFile(const std::string& HostPath, const uint8_t* Data, size_t Size) {
  std::FILE* F = std::fopen(HostPath.c_str(), "wb");
  if (F == nullptr) std::abort();
  if (Size != 0 && std::fwrite(Data, 1, Size, F) != Size) std::abort();
  if (std::fclose(F) != 0) std::abort();
}

void EmptyFolder(const std::string& HostFolder) {
  std::error_code Ec;
  for (fs::directory_iterator It(HostFolder, Ec), End; !Ec && It != End; It.increment(Ec))
    fs::remove_all(It->path(), Ec);
}

std::string ReadFile(const std::string& HostPath) {
  std::ifstream In(HostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& HostPath) {
  std::error_code Ec;
  return fs::exists(fs::symlink_status(HostPath, Ec));
}

void ConfineToDrive(const std::string& DriveC) {
  for (char L = 'A'; L <= 'Z'; ++L) plat::SetDriveMap(L, "");
  plat::SetDriveMap('C', DriveC);
  plat::SetHostPathsRefused(true);

#if !defined(__x86_64__)
  std::fputs("fuzz confinement: built for x86-64 only\n", stderr);
  std::abort();
#else
  static bool Sealed = false;
  if (Sealed) return;
  Sealed = true;
  StartSymbolizer();
  // No program can be started (execve answers EPERM) and no process made (fork and a
  // clone that does not share the memory answer EPERM; clone3 answers ENOSYS, so the C
  // library falls back to clone). Threads stay possible: the leak checker needs one at
  // exit. A filter of the wrong architecture kills the process rather than let numbers
  // mean other calls.
#define TW_DENY(Nr, Err)                         \
  BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Nr, 0, 1), \
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (Err))
  struct sock_filter Filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      TW_DENY(__NR_execve, EPERM),
      TW_DENY(__NR_execveat, EPERM),
      TW_DENY(__NR_fork, EPERM),
      TW_DENY(__NR_vfork, EPERM),
      TW_DENY(__NR_clone3, ENOSYS),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_VM, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
#undef TW_DENY
  struct sock_fprog Prog = {static_cast<unsigned short>(sizeof Filter / sizeof Filter[0]), Filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &Prog) != 0) {
    std::perror("fuzz confinement");
    std::abort();
  }
#endif
}

}  // namespace fuzzhost
