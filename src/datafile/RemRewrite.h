// Whole-file passes over TAVOK.DAT: the file read in one go, and a new content put in its
// place in one step. The new content is written once, in large writes, to a fresh file of
// the program's own beside the data file, made durable, and then renamed over it, so
// TAVOK.DAT always exists whole with its old or its new content.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "datafile/RemRecord.h"

// The whole data file in memory, fragment and all.
struct DatImage {
  std::unique_ptr<char[]> Bytes;
  size_t Len = 0;
  size_t Recs() const { return Len / RemRecSize; }
  RemRecordInfo* Rec(size_t I) { return reinterpret_cast<RemRecordInfo*>(&Bytes[I * RemRecSize]); }
};
static_assert(alignof(RemRecordInfo) == 1, "records are read in place from the file's bytes");

// False when the file cannot be read to its end.
bool ReadDatFile(DatImage& Img);

// For a replacement that keeps the former file as TAVOK.BAK, made before Former's bytes
// change: a second name of the data file as it is now, or where the file system cannot give
// one (a FAT drive, a data file linked from another disk), a copy of Former's bytes. The
// temporary DOS path goes to FormerTmp. False: none was made.
bool NameFormerDatFile(const DatImage& Former, std::string& FormerTmp);

// Puts Len bytes from New in the place of the data file; a FormerTmp from NameFormerDatFile
// then becomes TAVOK.BAK (SecPath), and an empty one makes no backup. False when TAVOK.DAT is
// still the former file; FormerTmp is gone either way.
bool ReplaceDatFile(const char* New, size_t Len, std::string& FormerTmp);
