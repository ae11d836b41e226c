// Fuzz target for the record reader: any bytes as TAVOK.DAT go through the reminder check
// (count, reading, day numbers, notice screens, marks) without a crash, and the file keeps
// its size: a mark rewrites a record in place and nothing else is written.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check/CkRem.h"
#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "platform/DosFs.h"
#include "platform/Keyboard.h"
#include "platform/Screen.h"
#include "platform/StdOut.h"
#include "platform/SysDate.h"

namespace {

const std::string& Folder() {
  static std::string Dir = [] {
    char Tmpl[] = "/tmp/tw-recfuzz-XXXXXX";
    if (mkdtemp(Tmpl) == nullptr) std::abort();
    return std::string(Tmpl);
  }();
  return Dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Path = Folder() + "/TAVOK.DAT";
  std::FILE* F = std::fopen(Path.c_str(), "wb");
  if (!F) std::abort();
  if (Size) std::fwrite(Data, 1, Size, F);
  std::fclose(F);

  plat::SetDriveMap('C', Folder());
  plat::ResetScreen();
  plat::KbdSetScript("");  // every notice's key wait is answered at once
  plat::ResetSysDate(1993, 12, 30);
  ResetStoreGlobals();
  ResetDateGlobals();
  ResetWindowGlobals();
  std::strcpy(DatPath, "C:\\TAVOK.DAT");
  plat::StdCaptureStart();
  if (GetASCDate() != 1) std::abort();
  EquipCk();
  CkReminders();
  ResetStoreGlobals();  // closes the stream: every mark is in the file
  plat::StdCaptureTake();

  struct stat St;
  if (stat(Path.c_str(), &St) != 0 || static_cast<size_t>(St.st_size) != Size) std::abort();
  return 0;
}
