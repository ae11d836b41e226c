// The record format: the bounded reading of a text field.
#include "datafile/RemRecord.h"

#include <cstring>

size_t FieldLen(const char* Field, size_t Width) {
  // A file written by other means may fill a field to its last byte; memchr keeps the
  // reading inside the field where strlen would run on into the next one.
  const void* Nul = std::memchr(Field, '\0', Width);
  return Nul ? static_cast<size_t>(static_cast<const char*>(Nul) - Field) : Width;
}
