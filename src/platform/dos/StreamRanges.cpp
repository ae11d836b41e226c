// Ranges of one file appended to another in large gathered writes. The source file is
// mapped read-only, and the host's write reads the mapping: should another program cut the
// file short meanwhile, the write fails with an error, where a read by the program itself
// would end it with a signal.
//
// Many short ranges (a file of records put in a new order) cost the host's write far more
// a range than their bytes: they are then put together from the mapping in a buffer of
// the program's, to go out in writes of a quarter of a megabyte, with that signal caught
// while it reads. The program's own looks at the mapping are guarded the same way.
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

constexpr size_t IovPerWrite = 1024;  // the most one writev takes (IOV_MAX)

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

// The pieces of the mapping Base written to Out, a batch of them to each write; a short
// write goes on from where it stopped. Piece(I) is the I-th as a FileRange.
template <typename PieceFn>
bool WritePieces(int Out, const char* Base, size_t Count, PieceFn Piece, WriteBack& Sent) {
  iovec Iov[IovPerWrite];
  size_t Next = 0;  // the first piece not yet in a batch
  while (Next < Count) {
    int N = 0;
    for (; Next < Count && N < static_cast<int>(IovPerWrite); ++Next) {
      const FileRange R = Piece(Next);
      if (R.Len == 0) continue;
      Iov[N].iov_base = const_cast<char*>(Base + R.From);
      Iov[N].iov_len = static_cast<size_t>(R.Len);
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

constexpr int64_t GatherBelow = 1024;      // bytes a piece on average
constexpr size_t GatherBytes = 256 << 10;  // bytes a write

sigjmp_buf CutShort;
void OnCutShort(int) { siglongjmp(CutShort, 1); }

// SIGBUS caught for as long as it stands: a page that another program cut off the file
// ends a read of the mapping with it, and the reading is then given up where its reader
// set CutShort. Only one stands at a time.
class CutShortCaught {
 public:
  CutShortCaught() {
    struct sigaction Catch {};
    Catch.sa_handler = OnCutShort;
    sigemptyset(&Catch.sa_mask);
    Ok = sigaction(SIGBUS, &Catch, &Before) == 0;
  }
  ~CutShortCaught() {
    if (Ok) sigaction(SIGBUS, &Before, nullptr);
  }
  bool Ok;

 private:
  struct sigaction Before {};
};

// The pieces put together from the mapping Base in a buffer and written to Out.
template <typename PieceFn>
bool GatherPieces(int Out, const char* Base, size_t Count, PieceFn Piece, WriteBack& Sent) {
  static char Buf[GatherBytes];
  CutShortCaught Caught;
  if (!Caught.Ok) return WritePieces(Out, Base, Count, Piece, Sent);
  volatile bool Ok = false;
  if (sigsetjmp(CutShort, 1) == 0) {
    bool Done = true;
    size_t Have = 0;
    constexpr size_t Ahead = 32;  // pieces asked for early
    for (size_t I = 0; I < Count && Done; ++I) {
      if (I + Ahead < Count) {
        // Short pieces in no order each miss the caches: fetched ahead, every line of them,
        // they come in together rather than one after the other.
        const FileRange Next = Piece(I + Ahead);
        const char* const First = Base + Next.From;
        const int64_t Lines = std::min<int64_t>(Next.Len, GatherBelow);
        for (int64_t Off = 0; Off < Lines; Off += 64) __builtin_prefetch(First + Off);
        if (Next.Len > 0) __builtin_prefetch(First + Next.Len - 1);
      }
      const FileRange R = Piece(I);
      const char* From = Base + R.From;
      size_t Left = static_cast<size_t>(R.Len);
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
  return Ok;
}

// The pieces (Total bytes) of the mapping Base appended to the stream To.
template <typename PieceFn>
int CopyPieces(const char* Base, size_t Count, PieceFn Piece, int64_t Total, FILE* To) {
  if (To == nullptr || std::fflush(To) != 0) return -1;
  const int Out = fileno(To);
  if (Out < 0) return -1;
  if (Total == 0) return 0;
  const off_t At = lseek(Out, 0, SEEK_CUR);
  // (A file system that reserves nothing beforehand still takes the writes as they come.)
  if (At >= 0) fallocate(Out, FALLOC_FL_KEEP_SIZE, At, static_cast<off_t>(Total));
  WriteBack Sent{At >= 0 ? Out : -1, At, At & ~off_t{4095}};
  const bool Ok = Count > 1 && Total / static_cast<int64_t>(Count) < GatherBelow
                      ? GatherPieces(Out, Base, Count, Piece, Sent)
                      : WritePieces(Out, Base, Count, Piece, Sent);
  return Ok ? 0 : -1;
}

// The ranges' bytes in all, or -1 when one of them is not within Size.
int64_t RangesTotal(const FileRange* Ranges, size_t Count, int64_t Size) {
  int64_t Total = 0;
  for (size_t I = 0; I < Count; ++I) {
    const FileRange& R = Ranges[I];
    if (R.From < 0 || R.Len < 0 || R.From > Size - R.Len) return -1;
    Total += R.Len;
  }
  return Total;
}

}  // namespace

void SetRangesMappedHook(void (*Hook)()) { MappedHook = Hook; }

MappedStream::~MappedStream() { Unmap(); }

void MappedStream::Unmap() {
  if (Base != nullptr) munmap(const_cast<char*>(Base), static_cast<size_t>(Len));
  Base = nullptr;
  Len = 0;
}

bool MappedStream::Map(FILE* From) {
  Unmap();
  const int In = From == nullptr ? -1 : fileno(From);
  if (In < 0) return false;  // DOS text streams have no descriptor of their own
  struct stat St {};
  if (fstat(In, &St) != 0 || !S_ISREG(St.st_mode) || St.st_size <= 0) return false;
  // Every page is looked at or copied: all of them at once, not a fault for each few.
  void* Map =
      mmap(nullptr, static_cast<size_t>(St.st_size), PROT_READ, MAP_SHARED | MAP_POPULATE, In, 0);
  if (Map == MAP_FAILED) return false;
  Base = static_cast<const char*>(Map);
  Len = static_cast<int64_t>(St.st_size);
  if (MappedHook != nullptr) MappedHook();
  return true;
}

bool MappedStream::Look(int64_t At, int64_t N, LookFn Fn, void* Ctx) const {
  if (Base == nullptr || At < 0 || N < 0 || At > Len - N) return false;
  CutShortCaught Caught;
  if (!Caught.Ok) return false;
  volatile bool Ok = false;
  if (sigsetjmp(CutShort, 1) == 0) {
    Fn(Base + At, static_cast<size_t>(N), Ctx);
    Ok = true;
  }
  return Ok;
}

int MappedStream::CopyRanges(const FileRange* Ranges, size_t Count, FILE* To) const {
  if (Base == nullptr || (Count > 0 && Ranges == nullptr)) return -1;
  const int64_t Total = RangesTotal(Ranges, Count, Len);
  if (Total < 0) return -1;
  return CopyPieces(
      Base, Count, [Ranges](size_t I) { return Ranges[I]; }, Total, To);
}

int MappedStream::CopyBlocks(int64_t BlockLen, const int32_t* At, size_t Count, FILE* To) const {
  if (Base == nullptr || BlockLen <= 0 || (Count > 0 && At == nullptr)) return -1;
  const int64_t Blocks = Len / BlockLen;
  for (size_t I = 0; I < Count; ++I)
    if (At[I] < 0 || At[I] >= Blocks) return -1;
  return CopyPieces(
      Base, Count,
      [At, BlockLen](size_t I) {
        return FileRange{At[I] * BlockLen, BlockLen};
      },
      static_cast<int64_t>(Count) * BlockLen, To);
}

int CopyStreamRanges(FILE* From, const FileRange* Ranges, size_t Count, FILE* To) {
  if (From == nullptr || To == nullptr || (Count > 0 && Ranges == nullptr) || std::fflush(To) != 0)
    return -1;
  const int In = fileno(From), Out = fileno(To);
  if (In < 0 || Out < 0) return -1;  // DOS text streams have no descriptor of their own
  struct stat St {};
  if (fstat(In, &St) != 0) return -1;
  const int64_t Total = RangesTotal(Ranges, Count, static_cast<int64_t>(St.st_size));
  if (Total < 0) return -1;
  if (Total == 0) return 0;
  MappedStream Map;
  if (!Map.Map(From)) {
    // A file that cannot be mapped still goes by the host's copy, a range at a time.
    for (size_t I = 0; I < Count; ++I)
      if (CopyStreamRange(From, Ranges[I].From, Ranges[I].Len, To) != 0) return -1;
    return 0;
  }
  return Map.CopyRanges(Ranges, Count, To);
}

}  // namespace plat
