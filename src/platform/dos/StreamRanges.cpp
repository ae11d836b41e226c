// Ranges of one file appended to another in large gathered writes. The source file is
// mapped read-only, and the host's write reads the mapping: should another program cut the
// file short meanwhile, the write fails with an error, where a read by the program itself
// would end it with a signal.
//
// Many short ranges (a file of records put in a new order) cost the host's write far more
// a range than their bytes: they are then put together from the mapping in a buffer of
// the program's, to go out in writes of a quarter of a megabyte, with that signal caught
// while it reads.
//
// The new file is made to be synced: its blocks are reserved before the first write, so
// that no write has to find them, and each write's whole pages are sent on to the disk as
// soon as it is done, so that the disk works while the program gathers the next ones and
// the sync at the end has little left to wait for.
#include "platform/dos/StreamRanges.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/dos/DosStreams.h"
#include "platform/dos/HostFile.h"

namespace plat {

namespace {

void (*MappedHook)() = nullptr;

// Where the bytes written to Out so far end, and up to which of them the disk has been asked
// to take them (Out -1: a stream that cannot seek, left to the host).
struct WriteBack {
  int Out;
  int64_t End;
  int64_t Started;
  void Wrote(size_t Len) {
    if (Out < 0) return;
    End += static_cast<int64_t>(Len);
    // Only whole pages: a page still to be completed by the next write is left for it.
    const int64_t Upto = End & ~int64_t{4095};
    if (Upto <= Started) return;
    sync_file_range(Out, Started, Upto - Started, SYNC_FILE_RANGE_WRITE);
    Started = Upto;
  }
};

constexpr size_t IovPerWrite = 1024;  // the most one writev takes (IOV_MAX)

// The ranges of the mapping Base written to Out, a batch of them to each write; a short
// write goes on from where it stopped.
bool WriteRanges(int Out, const char* Base, const FileRange* Ranges, size_t Count,
                 WriteBack& Sent) {
  iovec Iov[IovPerWrite];
  size_t Next = 0;  // the first range not yet in a batch
  while (Next < Count) {
    int N = 0;
    for (; Next < Count && N < static_cast<int>(IovPerWrite); ++Next) {
      if (Ranges[Next].Len == 0) continue;
      Iov[N].iov_base = const_cast<char*>(Base + Ranges[Next].From);
      Iov[N].iov_len = static_cast<size_t>(Ranges[Next].Len);
      ++N;
    }
    iovec* At = Iov;
    while (N > 0) {
      ssize_t Put = writev(Out, At, N);
      if (Put < 0 && errno == EINTR) continue;
      if (Put <= 0) return false;
      Sent.Wrote(static_cast<size_t>(Put));
      size_t Done = static_cast<size_t>(Put);
      while (N > 0 && Done >= At->iov_len) {
        Done -= At->iov_len;
        ++At;
        --N;
      }
      if (N > 0) {
        At->iov_base = static_cast<char*>(At->iov_base) + Done;
        At->iov_len -= Done;
      }
    }
  }
  return true;
}

constexpr int64_t GatherBelow = 1024;      // bytes a range on average
constexpr size_t GatherBytes = 256 << 10;  // bytes a write

sigjmp_buf CutShort;
void OnCutShort(int) { siglongjmp(CutShort, 1); }

// The ranges of the mapping Base put together in a buffer and written to Out. Here the
// program reads the mapping itself: a page that another program cut off the file meanwhile
// ends that read with SIGBUS, which is caught for the length of the copy and makes the copy
// fail as a failed write does.
bool GatherRanges(int Out, const char* Base, const FileRange* Ranges, size_t Count,
                  WriteBack& Sent) {
  static char Buf[GatherBytes];
  struct sigaction Catch {
  }, Before{};
  Catch.sa_handler = OnCutShort;
  sigemptyset(&Catch.sa_mask);
  if (sigaction(SIGBUS, &Catch, &Before) != 0) return WriteRanges(Out, Base, Ranges, Count, Sent);
  volatile bool Ok = false;
  if (sigsetjmp(CutShort, 1) == 0) {
    bool Done = true;
    size_t Have = 0;
    constexpr size_t Ahead = 16;  // ranges whose first bytes are asked for early
    for (size_t I = 0; I < Count && Done; ++I) {
      if (I + Ahead < Count) {
        // Short ranges in no order each miss the caches: fetched ahead, they come in
        // together rather than one after the other.
        const char* Next = Base + Ranges[I + Ahead].From;
        __builtin_prefetch(Next);
        __builtin_prefetch(Next + Ranges[I + Ahead].Len - 1);
      }
      const char* From = Base + Ranges[I].From;
      size_t Left = static_cast<size_t>(Ranges[I].Len);
      while (Left > 0 && Done) {
        const size_t Take = std::min(Left, GatherBytes - Have);
        std::memcpy(Buf + Have, From, Take);
        Have += Take;
        From += Take;
        Left -= Take;
        if (Have == GatherBytes) {
          Done = WriteAll(Out, Buf, Have);
          Sent.Wrote(Have);
          Have = 0;
        }
      }
    }
    Ok = Done && WriteAll(Out, Buf, Have);
  }
  sigaction(SIGBUS, &Before, nullptr);
  return Ok;
}

}  // namespace

void SetRangesMappedHook(void (*Hook)()) { MappedHook = Hook; }

int CopyStreamRanges(FILE* From, const FileRange* Ranges, size_t Count, FILE* To) {
  if (From == nullptr || To == nullptr || (Count > 0 && Ranges == nullptr) || std::fflush(To) != 0)
    return -1;
  const int In = fileno(From), Out = fileno(To);
  if (In < 0 || Out < 0) return -1;  // DOS text streams have no descriptor of their own
  struct stat St {};
  if (fstat(In, &St) != 0) return -1;
  const int64_t Size = static_cast<int64_t>(St.st_size);
  int64_t Total = 0;
  for (size_t I = 0; I < Count; ++I) {
    const FileRange& R = Ranges[I];
    if (R.From < 0 || R.Len < 0 || R.From > Size - R.Len) return -1;
    Total += R.Len;
  }
  if (Total == 0) return 0;
  void* Map = mmap(nullptr, static_cast<size_t>(Size), PROT_READ, MAP_SHARED, In, 0);
  if (Map == MAP_FAILED) {
    // A file that cannot be mapped still goes by the host's copy, a range at a time.
    for (size_t I = 0; I < Count; ++I)
      if (CopyStreamRange(From, Ranges[I].From, Ranges[I].Len, To) != 0) return -1;
    return 0;
  }
  if (MappedHook != nullptr) MappedHook();
  const char* Base = static_cast<const char*>(Map);
  const off_t At = lseek(Out, 0, SEEK_CUR);
  // (A file system that reserves nothing beforehand still takes the writes as they come.)
  if (At >= 0) fallocate(Out, FALLOC_FL_KEEP_SIZE, At, static_cast<off_t>(Total));
  WriteBack Sent{At >= 0 ? Out : -1, At, At & ~off_t{4095}};
  const bool Ok = Count > 1 && Total / static_cast<int64_t>(Count) < GatherBelow
                      ? GatherRanges(Out, Base, Ranges, Count, Sent)
                      : WriteRanges(Out, Base, Ranges, Count, Sent);
  munmap(Map, static_cast<size_t>(Size));
  return Ok ? 0 : -1;
}

}  // namespace plat
