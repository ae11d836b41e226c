// The file operations of the data-file module, in one place so that a test can make any
// one of them fail (or stop the process there) and show that no note is lost. A failed one
// leaves no temporary file of its own behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/dos/DosFs.h"

// Every stream the module opens; a file it creates is its owner's only.
FILE* DfOpen(const char* DosPath, const char* Mode);
// One whole block, optionally flushed to the file before returning. False when any of it
// did not get there.
bool DfWrite(const void* Buf, size_t Len, FILE* Fp, bool Flush);
// Len bytes written into Fp's file at byte Pos, past the stream's buffer (see
// plat::WriteStreamAt). False when any of them did not get there.
bool DfWriteAt(FILE* Fp, int64_t Pos, const void* Buf, size_t Len);
// The ranges of From's bytes, in their order, appended to To; false when any of them did
// not get there.
bool DfCopyRanges(FILE* From, const plat::FileRange* Ranges, size_t Count, FILE* To);
// The same from a mapped file: its records At[0], At[1], ... (of RemRecSize bytes, record I
// from byte I * RemRecSize on), and then Tail (of no length: nothing).
bool DfCopyRecords(const plat::MappedStream& From, const int32_t* At, size_t Count,
                   plat::FileRange Tail, FILE* To);
// A new content for Target, written whole through New (plat::FileReplacement): a file of
// the module's own under a fresh name (never a fixed name that a user's file or a planted
// link could hold), opened "wb". Its folder is not synced when it is put in place: the
// module syncs once, after the renames that follow (DfSyncFolder). The data file itself is
// refused, and the reason said on standard error, when this user may not write it (as its
// store's writes would fail) or cannot give a new file its owner; the backup's copy keeps
// its own owner and mode.
bool DfBeginReplace(plat::FileReplacement& New, const char* Target);
bool DfCommit(plat::FileReplacement& New);  // flushed, durable and closed
// An open data file's writes flushed and durable (the editor's save and delete).
bool DfCommit(FILE* Fp);
// New in its target's place, the target's mode and owner kept; a link at the target stays.
bool DfPutInPlace(plat::FileReplacement& New);
// The renames into Target's folder made durable (plat::SyncFolderOf). False: the files are
// in place, but a power cut may take them back, which standard error has said.
bool DfSyncFolder(const char* Target);
// A second name for Source's file under a fresh name beside it. False: none was made.
bool DfLinkTemp(const char* Source, std::string& TmpPath);
// A finished temporary file (a second name, or one given up by a FileReplacement) in
// Target's place in one step, Target's mode and owner kept (KeepMode false: the file keeps
// its own); a link at Target stays, and the file it leads to is replaced.
bool DfReplace(const std::string& TmpPath, const char* Target, bool KeepMode = true);

// "<dir>TAVOK.<Ext>" beside the data file: DatPath with everything after its last "."
// replaced by Ext, kept within Out's 30 bytes.
void MakeSidePath(char* Out, const char* Ext);
