// Whole DOS files for the subcommands that change the installation, read at once. They are
// written whole by plat::DosWriteWhole (platform/dos/DosReplace.h).
#pragma once
#include <string>

namespace cli {

bool DosFileExists(const std::string& DosPath);
// The whole of a file of a fixed name (the boot file, its former copy); false when it
// cannot be opened or read, or is past the bound of platform/dos/FixedText.h (said there).
bool ReadDosFile(const std::string& DosPath, std::string& Bytes);

}  // namespace cli
