// Whole-file passes over TAVOK.DAT: the file read in one go, and a new content put in its
// place in one step. The new content is written once, in large writes, to a fresh file of
// the program's own beside the data file, made durable, and then renamed over it, so
// TAVOK.DAT always exists whole with its old or its new content.
#pragma once
#include <cstddef>
#include <string>

// The whole data file as it stands, fragment and all. False when it cannot be read to its
// end.
bool ReadDatFile(std::string& Bytes);

// Puts Len bytes from New in the place of the data file. With Former (the file's bytes as
// just read) the file being replaced becomes TAVOK.BAK (SecPath): the very file under a
// second name, or, where the file system cannot give one, a copy of Former. False when
// TAVOK.DAT is still the former file.
bool ReplaceDatFile(const char* New, size_t Len, const std::string* Former);
