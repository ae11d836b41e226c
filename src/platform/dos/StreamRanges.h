// Ranges of one file appended to another by the host, many ranges to one write.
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

// Test seam: called by CopyStreamRanges once it has mapped its source, before it copies
// (nullptr: nothing): a test cuts the source short there, as another program may.
void SetRangesMappedHook(void (*Hook)());

}  // namespace plat
