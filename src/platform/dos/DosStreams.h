// Streams on DOS paths. Modes as fopen's, plus "t" for DOS text: every line break is
// written as CR LF and the CR before an LF is dropped on reading; a Ctrl-Z (26) ends the
// text on reading. Binary streams are host streams.
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace plat {

// The errno of an open refused because what stands at the name is not a regular file (a
// FIFO, a device, a socket, a folder, directly or at the end of a link): never waited on,
// read or replaced. The refusal has been said on standard error already, once.
constexpr int ERR_NOT_A_FILE = EMEDIUMTYPE;

// Files that OwnerOnly streams create are readable and writable by their owner only. Only
// a regular file is opened: anything else fails with ERR_NOT_A_FILE, said on standard
// error, and is never waited on.
FILE* DosOpen(const char* DosPath, const char* Mode, bool OwnerOnly = false);
// Flushes the stream and makes its content durable (the DOS "commit the recorded size").
// 0 on success.
int CommitStream(FILE* Stream);
// Starts putting what has been written to the stream so far on the disk, without waiting
// for it, so that a commit that follows has less left to wait for. 0, or -1 where the host
// cannot (the commit then does it all).
int StartStreamWriteBack(FILE* Stream);
// Up to Len bytes of a binary stream's file from byte Pos, read straight into Buf: past the
// stream's own buffer (no second copy) and without moving the stream's position. Bytes the
// stream has still to write go to the file first. The count read (short only at the end of
// the file), or -1.
long ReadStreamAt(FILE* Stream, int64_t Pos, void* Buf, size_t Len);
// Len bytes of Buf written into a binary stream's file at byte Pos, past the stream's own
// buffer and without moving its position. What the stream held is handed over first (bytes
// to write go to the file, bytes read ahead are dropped), so its next read sees these. 0
// when all of them got there, -1 otherwise.
int WriteStreamAt(FILE* Stream, int64_t Pos, const void* Buf, size_t Len);
// Appends Len bytes of the binary stream From, from byte Offset on, to the binary stream To
// (flushed first, and written on through stdio afterwards as before), copied by the host
// from file to file without passing through the program where it can. 0, or -1 when not
// all of them got there (From ends sooner, or a write fails).
int CopyStreamRange(FILE* From, int64_t Offset, int64_t Len, FILE* To);
// CopyStreamRange for a long range into a new file that is to be committed once whole: the
// host writes it from its own cache of From's file, and each time To's file reaches a whole
// megabyte it is asked to start putting it on the disk, so that the disk works while the
// copy goes on and the commit has little left to wait for.
int CopyStreamRangeSendingOn(FILE* From, int64_t Offset, int64_t Len, FILE* To);
// True when Stream is open on the file that DosPath names now: the same file (device and
// inode), not one that was removed since or had another file copied or renamed over its
// name. False when no file is at DosPath.
bool DosStreamIsFileAt(FILE* Stream, const char* DosPath);
// One state of a file: which file it is, its size and the times it was last changed. Two
// stamps of one file differ once it was written (times as fine as the host keeps them).
struct FileStamp {
  uint64_t Dev = 0, Ino = 0;
  int64_t Size = 0, MtimeNs = 0, CtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file Stream is open on; false when there is none to be had.
bool StreamStamp(FILE* Stream, FileStamp& Out);

// Test seam: after Opens more opens, every DosOpen fails as when the process is out of
// handles (-1: no limit). Bounds the work of a fuzzed batch file that names itself again
// and again.
void SetDosOpenLimit(int32_t Opens);

}  // namespace plat
