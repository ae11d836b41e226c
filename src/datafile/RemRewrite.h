// Whole-file passes over TAVOK.DAT for the quit. The file is read once through a small
// buffer for what the passes need to know of it; the new file is then made of pieces of
// the former one, copied by the host in large writes to a fresh temporary file of the
// program's own beside it, made durable, and renamed over the data file in one step, so
// TAVOK.DAT always exists whole with its old or its new content.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "datafile/RemRecord.h"
#include "platform/dos/DosFs.h"

// What the pass learns of the data file: its length, and for each whole record its sort
// key (ConvDayMoToLong of its date) and whether it is deleted. The file is mapped where it
// can be: it is then looked at in place, and the new file is made from that mapping.
struct DatScan {
  int64_t Len = 0;    // bytes read: never more than MaxRemRecs records and a fragment
  bool Over = false;  // the file holds more than that
  std::vector<int32_t> Keys;
  std::vector<uint8_t> Deleted;
  plat::MappedStream Map;
  int32_t Recs() const { return static_cast<int32_t>(Keys.size()); }
};
// Src is the data file open for reading. False when it cannot be read to its end, or to
// the end of its MaxRemRecs-th record and a fragment behind it (the rest is not read).
bool ScanDatFile(FILE* Src, DatScan& Scan);
// True when the file holds more than MaxRemRecs whole records. The quit's passes leave such
// a file as it is: rewritten from the records they read, it would lose the rest.
bool DatFileOverBound(FILE* Src);
// Record I of Src into Rec.
bool ReadRecAt(FILE* Src, int32_t I, RemRecordInfo& Rec);

// A piece of the new file: Len bytes of the former one from byte From on.
using DatPiece = plat::FileRange;
// The pieces for the records At[0], At[1], ... of the former file in that order;
// neighbours in the file make one piece.
void AddRecPieces(const std::vector<int32_t>& At, std::vector<DatPiece>& Pieces);

// For a replacement that keeps the former file as TAVOK.BAK, made first: a second name of
// the data file as it is now, or where the file system cannot give one (a FAT drive, a data
// file linked from another disk), a copy of its Len bytes from Src. Its temporary DOS path
// goes to FormerTmp. False: none was made.
bool NameFormerDatFile(FILE* Src, int64_t Len, std::string& FormerTmp);

// Puts the file made of Pieces of Src in the place of the data file; a FormerTmp from
// NameFormerDatFile then becomes TAVOK.BAK (SecPath), and an empty one makes no backup.
// False when TAVOK.DAT is still the former file, or is the new one but its folder could not
// be synced (said on standard error); FormerTmp is gone either way.
bool ReplaceDatFile(FILE* Src, const std::vector<DatPiece>& Pieces, std::string& FormerTmp);
// The same for the records At[0], At[1], ... of the scanned Src, then the bytes of Src from
// TailFrom to the end of what the scan read (none when TailFrom is there already). The
// scan's mapping is let go once they are copied.
bool ReplaceDatFile(FILE* Src, DatScan& Scan, const std::vector<int32_t>& At, int64_t TailFrom,
                    std::string& FormerTmp);

// The quit's usual case after an addition: the live records in order but for the last
// one, the note just added. The new file, compacted and sorted, then comes out of one
// reading of the former one, each record in turn, as the exchange sort leaves them:
// passing along, the added note takes the place of the first record of a greater key, that
// record then the place of the first one of a key greater than its own, and so on, and the
// last one carried ends the file. The former file becomes TAVOK.BAK, as with
// ReplaceDatFile.
struct OneAddedResult {
  enum { Done, Failed, NotThisCase } Outcome = NotThisCase;
  int32_t Recs = 0;            // whole records in the former file
  int32_t Kept = 0;            // live records, all in the new file
  RemRecordInfo Last[2] = {};  // the new file's last two records (Last[1] the last)
};
// NotThisCase: the file is not of that form (found at any point of the reading); nothing
// is left of the attempt and TAVOK.DAT is as it was. Failed: TAVOK.DAT is as it was, the
// former file's last record in RemReadBuf.
OneAddedResult ReplaceOneAddedDatFile(FILE* Src);
