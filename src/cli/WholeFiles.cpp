#include "cli/WholeFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/dos/DosFs.h"
#include "platform/dos/FixedText.h"

namespace cli {

bool DosFileExists(const std::string& DosPath) {
  plat::ffblk F;
  return plat::FindFirst(DosPath.c_str(), F, plat::FA_NORMAL) == 0;
}

bool ReadDosFileStart(const std::string& DosPath, size_t Most, std::string& Bytes, bool& More) {
  Bytes.clear();
  More = false;
  FILE* In = plat::DosOpen(DosPath.c_str(), "rb");
  if (!In) return false;
  char Buf[8192];
  size_t Got;
  while (Bytes.size() < Most &&
         (Got = std::fread(Buf, 1, std::min(sizeof Buf, Most - Bytes.size()), In)) > 0)
    Bytes.append(Buf, Got);
  More = Bytes.size() == Most && std::fread(Buf, 1, 1, In) == 1;
  const bool Ok = std::ferror(In) == 0;
  std::fclose(In);
  return Ok;
}

bool ReadDosFile(const std::string& DosPath, std::string& Bytes) {
  return plat::DosReadFixedText(DosPath.c_str(), "rb", Bytes);
}

}  // namespace cli
