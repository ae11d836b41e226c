// Whole DOS files for the subcommands that change the installation, read at once. They are
// written whole by plat::DosWriteWhole (platform/dos/DosReplace.h).
#pragma once
#include <string>

namespace cli {

bool DosFileExists(const std::string& DosPath);
// The whole of a file of a fixed name (the boot file, its former copy); false when it
// cannot be opened or read, or is past the bound of platform/dos/FixedText.h (said there).
bool ReadDosFile(const std::string& DosPath, std::string& Bytes);
// At most Most bytes of the file from its start; More tells whether it holds more.
bool ReadDosFileStart(const std::string& DosPath, size_t Most, std::string& Bytes, bool& More);

}  // namespace cli
