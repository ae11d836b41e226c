// Fuzz target for the record reader: any bytes as TAVOK.DAT go through the reminder check
// (reading, day numbers, notice screens, marks) and then the editor's search start without
// a crash. The file keeps its size (a mark rewrites a record in place and nothing else is
// written), the count of live notes is exact after the check's one pass and after the
// editor's count, and the search starts on a live note or at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzHost.h"
#include "check/CkRem.h"
#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "editor/EdLoop.h"
#include "platform/dos/DosFs.h"
#include "platform/pc/Speaker.h"
#include "platform/pc/SysDate.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Notice.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"

namespace {

// Live records of the file as it now stands, counted from its bytes.
int32_t LiveRecords(const std::string& Bytes) {
  int32_t Live = 0;
  for (size_t At = 0; At + RemRecSize <= Bytes.size(); At += RemRecSize)
    if (std::memcmp(Bytes.data() + At, DelStr, sizeof DelStr) != 0) ++Live;
  return Live;
}

void ResetAll() {
  ResetStoreGlobals();  // closes the stream: every mark is in the file
  ResetDateGlobals();
  ResetWindowGlobals();
  ResetEditorGlobals();
  plat::ResetScreen();
  // The speaker's model keeps every tone until a test takes them: a notice's clicks each
  // run made a million runs hold hundreds of megabytes.
  plat::ResetSpeaker();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string& Drive = fuzzhost::RunFolder("recfuzz");
  const std::string Path = Drive + "/TAVOK.DAT";
  fuzzhost::PutFile(Path, Data, Size);

  plat::SetDriveMap('C', Drive);
  ResetAll();
  plat::KbdSetScript("");  // every notice's key wait is answered at once
  // No terminal shows the screen: each due notice also goes out as text rows, as it
  // would with no notification service on the session bus.
  plat::NoticeSetFake([](const std::string&, const std::string&) { return false; });
  plat::ResetSysDate(1993, 12, 30);
  std::strcpy(DatPath, "C:\\TAVOK.DAT");
  plat::StdCaptureStart();
  TW_REQUIRE(GetASCDate() == 1);
  EquipCk();
  CkReminders();
  std::string After = fuzzhost::ReadFile(Path);  // every mark is flushed as it is made
  TW_REQUIRE(After.size() == Size);
  TW_REQUIRE(NoticeFile.NumActiveRecs == LiveRecords(After));  // counted on the check's pass
  ResetStoreGlobals();

  std::strcpy(DatPath, "C:\\TAVOK.DAT");
  TW_REQUIRE(UpDateNumRemRecs() == 0);
  TW_REQUIRE(NoticeFile.NumRecs == static_cast<int32_t>(Size / RemRecSize));
  TW_REQUIRE(NoticeFile.NumActiveRecs == LiveRecords(After));
  const int32_t Start = FindSrchStart();
  TW_REQUIRE(Start >= 0 && Start <= NoticeFile.NumRecs);
  if (Start < NoticeFile.NumRecs)
    TW_REQUIRE(std::memcmp(After.data() + Start * RemRecSize, DelStr, sizeof DelStr) != 0);

  ResetAll();
  plat::NoticeSetFake(nullptr);
  plat::StdCaptureTake();
  return 0;
}
