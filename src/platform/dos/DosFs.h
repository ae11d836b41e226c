// DOS paths on host folders. A drive letter maps to a host folder (TICKWELL_DRIVE_<L>;
// C: defaults to ${XDG_DATA_HOME:-$HOME/.local/share}/tickwell/C, made on first use). A
// path without a drive letter is a host path relative to the current folder. "\" and "/"
// both separate; names are matched without regard to case and new names are created in
// upper case.
#pragma once
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

constexpr int FA_NORMAL = 0x00;

// The errno of an open refused because what stands at the name is not a regular file (a
// FIFO, a device, a socket, a folder, directly or at the end of a link): never waited on,
// read or replaced. The refusal has been said on standard error already, once.
constexpr int ERR_NOT_A_FILE = EMEDIUMTYPE;
constexpr int FA_DIREC = 0x10;

struct ffblk {
  char ff_name[13] = {};
  uint8_t ff_attrib = 0;
  int32_t ff_fsize = 0;  // signed 32 bits, as DOS reports it
};

struct dfree {
  uint16_t df_total = 0;  // total clusters
  uint16_t df_avail = 0;  // available clusters
  uint16_t df_sclus = 0;  // sectors per cluster
  uint16_t df_bsec = 0;   // bytes per sector
};

// The host path a DOS path stands for: existing components are matched without regard to
// case, the rest are upper-cased. Empty when the drive is not mapped.
std::string DosHostPath(const char* DosPath);

// Find-first of one path: 0 and Out filled when a normal file (or, with FA_DIREC, a
// directory) of that name exists, -1 otherwise.
int FindFirst(const char* DosPath, ffblk& Out, int Attrib);
// The names (as stored) of the files in a DOS folder that match a DOS wildcard pattern such
// as "TAVO*.EXE"; for the command interpreter's copy.
std::vector<std::string> FindAll(const char* DosPattern);
// A file name against a DOS wildcard pattern, without regard to case: name and extension
// are matched apart, "*" takes the rest of its part, "?" one character or none at the end;
// a pattern without "." matches only names without an extension.
bool MatchDosWild(const char* Pattern, const char* Name);

// Streams. Modes as fopen's, plus "t" for DOS text: every line break is written as CR LF
// and the CR before an LF is dropped on reading; a Ctrl-Z (26) ends the text on reading.
// Binary streams are host streams. Files that OwnerOnly streams create are readable and
// writable by their owner only. Only a regular file is opened: anything else fails with
// ERR_NOT_A_FILE, said on standard error, and is never waited on.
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
// A new file of the program's own beside DosTarget: created exclusively (O_EXCL, never
// through a symlink or hard link planted at the name) under a fresh name in the target's
// folder, readable and writable by the owner only, opened with Mode ("wb", "wt", "w+b").
// DosTempPath gets the temporary file's DOS path. nullptr when it cannot be made.
FILE* DosCreateTemp(const char* DosTarget, const char* Mode, std::string& DosTempPath);
// Puts a finished temporary file in the place of DosTarget in one step. An existing target
// lends the new file its mode and owner (unless KeepMode is false: the new file keeps its
// own); a target that is a symlink keeps its link and the file it points to is the one
// replaced, also when it is on another disk. What is not a regular file (a FIFO, a device,
// a socket, a folder, a link to nowhere) is never replaced: -1 (ERR_NOT_A_FILE for the
// first four, said on standard error). 0 or -1.
int DosReplaceFile(const char* DosTemp, const char* DosTarget, bool KeepMode = true);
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
// A second name (a hard link) for the file at DosSource, fresh and exclusive like
// DosCreateTemp's, in DosSource's folder; a symlink is followed to the file it names.
// DosTempPath gets its DOS path. -1 when it cannot be made, for example on a file system
// without links.
int DosLinkTemp(const char* DosSource, std::string& DosTempPath);
// 0 or -1; replaces an existing To, but never one that is not a regular file (a FIFO, a
// device, a socket, a folder, directly or at the end of a link: ERR_NOT_A_FILE).
int DosRename(const char* From, const char* To);
int DosRemove(const char* DosPath);  // 0 or -1
int DosMkdir(const char* DosPath);   // 0 or -1
// Makes a finished rename durable by syncing the folder that holds DosPath.
void SyncFolderOf(const char* DosPath);

// Free space of a drive (1 is A:): 0 and Out filled for a mapped drive whose folder exists,
// -1 otherwise. Within DOS limits: avail x sectors x bytes never exceeds 2,147,450,880.
int GetDiskFree(int Drive, dfree& Out);
// The DOS form of a host disk's size: 512-byte sectors, at most 64 to a cluster, at most
// 65535 clusters (what GetDiskFree reports for the host's numbers).
void ConvBytesToDosFree(uint64_t TotalBytes, uint64_t AvailBytes, dfree& Out);

// Test seams.
void SetDriveMap(char Letter, const std::string& HostFolder);  // "" removes the mapping
void DiskFreeSetFake(int (*Query)(int Drive, dfree& Out));     // nullptr: the host answers
// On: a path without a drive letter resolves to nothing, so only the mapped drives are
// reached (a fuzz run must never touch a host file of its own choosing).
void SetHostPathsRefused(bool On);
// After Opens more opens, every DosOpen fails as when the process is out of handles (-1:
// no limit). Bounds the work of a fuzzed batch file that names itself again and again.
void SetDosOpenLimit(int32_t Opens);
// Called by CopyStreamRanges once it has mapped its source, before it copies (nullptr:
// nothing): a test cuts the source short there, as another program may.
void SetRangesMappedHook(void (*Hook)());
void ResetDosFs();  // mappings from the environment again, host paths resolved

}  // namespace plat
