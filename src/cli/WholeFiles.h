// Whole DOS files for the subcommands that change the installation: read at once, and
// replaced in one step through a finished temporary file beside them, so that a failure
// anywhere leaves each file as it was or wholly new.
#pragma once
#include <string>

namespace cli {

bool DosFileExists(const std::string& DosPath);
// The whole file; false when it cannot be opened or read.
bool ReadDosFile(const std::string& DosPath, std::string& Bytes);
// At most Most bytes of the file from its start; More tells whether it holds more.
bool ReadDosFileStart(const std::string& DosPath, size_t Most, std::string& Bytes, bool& More);
// A finished, durable temporary file with Bytes beside DosTarget; its DOS path, or "" when
// it could not be made (nothing is left behind then).
std::string StageDosFile(const std::string& DosTarget, const std::string& Bytes);
// Bytes in place of DosTarget in one step, keeping its mode, owner and link.
bool ReplaceDosFile(const std::string& DosTarget, const std::string& Bytes);

}  // namespace cli
