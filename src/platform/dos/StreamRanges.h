// Ranges of one file appended to another by the host, many ranges to one write, and the
// file's bytes looked at in place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace plat {

// A run of a file's bytes: Len of them from byte From on.
struct FileRange {
  int64_t From;
  int64_t Len;
};
// Appends the ranges of the binary stream From's file, in their order, to the binary stream
// To (flushed first, and written on through stdio afterwards as before). The host writes
// them straight from its own cache of From's file, many ranges to one write, so that they
// never pass through the program; where it cannot, they are copied one by one as
// CopyStreamRange copies. 0, or -1 when not all of them got there (a range reaches past
// From's end, or a write fails).
int CopyStreamRanges(FILE* From, const FileRange* Ranges, size_t Count, FILE* To);

// A stream's file as it is when mapped, in the host's cache, for a program that looks at
// all of it and then writes a new file of its pieces: nothing of it is read into the
// program's memory. Should another program cut the file short meanwhile, a look or a copy
// fails, where a read of the mapping would end the program with a signal.
class MappedStream {
 public:
  MappedStream() = default;
  MappedStream(const MappedStream&) = delete;
  MappedStream& operator=(const MappedStream&) = delete;
  ~MappedStream();
  // From's whole file; false (nothing mapped) for one that cannot be mapped, an empty one
  // among them.
  bool Map(FILE* From);
  // The mapping let go (before a sync, say, while the disk works).
  void Unmap();
  bool Mapped() const { return Base != nullptr; }
  int64_t Size() const { return Len; }
  // Look(Bytes, Len, Ctx) on Len bytes from At on. Look may be stopped part way, when the
  // file is cut short under it, and must then leave nothing to undo: no allocation, no
  // lock. False when it was stopped, or the bytes are not all in the mapping.
  using LookFn = void (*)(const char* Bytes, size_t Len, void* Ctx);
  bool Look(int64_t At, int64_t Len, LookFn Fn, void* Ctx) const;
  // As CopyStreamRanges, from the mapping.
  int CopyRanges(const FileRange* Ranges, size_t Count, FILE* To) const;
  // The same for the blocks of BlockLen bytes numbered At[0], At[1], ... (block I holds the
  // bytes from I * BlockLen on).
  int CopyBlocks(int64_t BlockLen, const int32_t* At, size_t Count, FILE* To) const;

 private:
  const char* Base = nullptr;
  int64_t Len = 0;
};

// Test seam: called once a source has been mapped, before anything is looked at or copied
// (nullptr: nothing): a test cuts the source short there, as another program may.
void SetRangesMappedHook(void (*Hook)());

}  // namespace plat
