// The file operations of the data-file module, in one place so that a test can make any
// one of them fail (or stop the process there) and show that no note is lost.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Every stream the module opens; a file it creates is its owner's only.
FILE* DfOpen(const char* DosPath, const char* Mode);
// One whole block, optionally flushed to the file before returning. False when any of it
// did not get there.
bool DfWrite(const void* Buf, size_t Len, FILE* Fp, bool Flush);
bool DfCommit(FILE* Fp);  // flushed and durable
bool DfRename(const char* From, const char* To);

// "<dir>TAVOK.<Ext>" beside the data file: DatPath with everything after its last "."
// replaced by Ext, kept within Out's 30 bytes.
void MakeSidePath(char* Out, const char* Ext);
