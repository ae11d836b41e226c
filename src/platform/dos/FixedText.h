// Text files at fixed names that Tickwell reads: the boot file and its former copy, the
// command files, the login scripts, the daily timer's units, fish's file, the autostart
// entry, the host's list of login shells; and every batch file the interpreter runs. What
// Tickwell writes there is a few lines, and a user's own boot file or login script a few
// pages. A file past the bound is no file of that kind (a log or a disk image put at the
// name), and reading it whole would take the memory and the minutes of whatever run meets
// it: it is never read whole, copied or rewritten, but named once on standard error with
// its size and left as it is. The data file has a bound of its own (its 32,767 records).
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

constexpr size_t MaxFixedTextBytes = size_t{1} << 20;

// The errno of a read refused because the file is past the bound.
constexpr int ERR_PAST_BOUND = EFBIG;

// The size of the regular file at DosPath (a link followed) when it is past the bound;
// -1 when it is within it, not there, or not a regular file. Says nothing: for a question
// asked before anything is run or written.
int64_t DosSizePastBound(const char* DosPath);
// Says on standard error, once a run, that the file is past the bound and is left as it
// is: Size bytes, or, for Size -1, more than the bound as it was read (a file whose size
// as the host gives it is not what it holds, or one that grew). The DOS path is named with
// its host path.
void DosSayPastBound(const char* DosPath, int64_t Size);
void HostSayPastBound(const std::string& HostPath, int64_t Size);

// How a bounded read of a text file ended.
enum class TextRead {
  Whole,      // all of it is in Bytes
  PastBound,  // refused and said (errno ERR_PAST_BOUND), Bytes empty
  Failed,     // a read failed (errno): Bytes holds what came before
};
// The rest of Stream, open on the file at DosPath, into Bytes. Refused by the file's size
// before a byte is read, and, whatever the size said, as soon as the reading passes the
// bound.
TextRead ReadFixedText(FILE* Stream, const char* DosPath, std::string& Bytes);
// The file at DosPath opened as DosOpen opens it with Mode ("rb", or "rt" for DOS text)
// and read whole by ReadFixedText; false when it cannot be opened (errno, and what is not
// a regular file said by DosOpen), is past the bound, or a read fails.
bool DosReadFixedText(const char* DosPath, const char* Mode, std::string& Bytes);

}  // namespace plat
