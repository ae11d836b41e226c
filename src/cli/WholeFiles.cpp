#include "cli/WholeFiles.h"

#include "platform/dos/DosFs.h"
#include "platform/dos/FixedText.h"

namespace cli {

bool DosFileExists(const std::string& DosPath) {
  plat::ffblk F;
  return plat::FindFirst(DosPath.c_str(), F, plat::FA_NORMAL) == 0;
}

bool ReadDosFile(const std::string& DosPath, std::string& Bytes) {
  return plat::DosReadFixedText(DosPath.c_str(), "rb", Bytes);
}

}  // namespace cli
