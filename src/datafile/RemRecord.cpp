// The record format: the bounded reading of a text field, and the words for its bound.
#include "datafile/RemRecord.h"

#include <cstring>

size_t FieldLen(const char* Field, size_t Width) {
  // A file written by other means may fill a field to its last byte; memchr keeps the
  // reading inside the field where strlen would run on into the next one.
  const void* Nul = std::memchr(Field, '\0', Width);
  return Nul ? static_cast<size_t>(static_cast<const char*>(Nul) - Field) : Width;
}

std::string OverBoundText(const std::string& Path) {
  return Path + " holds more than " + std::to_string(MaxRemRecs) +
         " records, the most a data file holds";
}

std::string OnlyFirstReadText(const std::string& Path) {
  return OverBoundText(Path) + ": only the first " + std::to_string(MaxRemRecs) +
         " are read, and the rest of the file is not";
}
