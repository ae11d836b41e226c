// Streams on DOS paths: opened on regular files only, committed to the disk, read and
// written at a position past their buffers, and copied from file to file by the host.
#include "platform/dos/DosStreams.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/dos/DosPaths.h"
#include "platform/dos/DosText.h"
#include "platform/dos/HostFile.h"
#include "platform/dos/HostMessage.h"

namespace plat {

namespace {

// Opens DosOpen still makes before it fails (see SetDosOpenLimit); -1 without a limit.
int32_t OpensLeft = -1;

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

int CopyStreamRangeSendingOn(FILE* From, int64_t Offset, int64_t Len, FILE* To) {
  constexpr int64_t Every = 1 << 20;
  if (From == nullptr || To == nullptr || Offset < 0 || Len < 0 || std::fflush(To) != 0) return -1;
  const int In = fileno(From), Out = fileno(To);
  struct stat St {};
  if (In < 0 || Out < 0 || fstat(In, &St) != 0) return -1;
  if (Len == 0) return 0;
  if (Offset > St.st_size - Len) return -1;  // the file ends sooner
  // The range's pages mapped all at once and written from the mapping: unlike the host's
  // copy from file to file, that goes as fast wherever the range begins within its first
  // page. Should another program cut the file short meanwhile, the write fails with an
  // error, where a read of the mapping by the program itself would end it with a signal.
  const int64_t Page = sysconf(_SC_PAGESIZE);
  const int64_t Start = Offset / Page * Page;
  const size_t Mapped = static_cast<size_t>(Offset - Start + Len);
  void* Map = mmap(nullptr, Mapped, PROT_READ, MAP_SHARED | MAP_POPULATE, In, Start);
  if (Map == MAP_FAILED) return CopyStreamRange(From, Offset, Len, To);
  const char* Bytes = static_cast<const char*>(Map) + (Offset - Start);
  off_t Put = lseek(Out, 0, SEEK_CUR);  // (-1: nothing to send on)
  bool Ok = true;
  while (Ok && Len > 0) {
    // Up to the next megabyte of To's file, so that what is sent on ends with a whole page.
    const int64_t Take = Put < 0 ? Len : std::min<int64_t>(Len, Every - Put % Every);
    Ok = WriteAll(Out, Bytes, static_cast<size_t>(Take));
    Bytes += Take;
    Len -= Take;
    if (Put < 0) continue;
    Put += Take;
    if (Put % Every == 0) sync_file_range(Out, 0, Put, SYNC_FILE_RANGE_WRITE);
  }
  munmap(Map, Mapped);
  return Ok ? 0 : -1;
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

void SetDosOpenLimit(int32_t Opens) { OpensLeft = Opens < 0 ? -1 : Opens; }

}  // namespace plat
