// The PC and every room of the editor as a new run finds them: a blank screen, no keys, the
// tick counter at its first value, a colour card, the given day, no note read, and the store
// pointed at ProgDir and DatFile. For tests and benches that run the editor in-process.
#pragma once
#include <cstdio>

#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "editor/EdLoop.h"
#include "platform/pc/SysDate.h"
#include "platform/pc/Ticks.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Screen.h"

namespace twtest {

inline void StartEditorRun(int Year, int Month, int Day, const char* ProgDir, const char* DatFile) {
  plat::ResetScreen();
  plat::ResetKeyboard();
  plat::TicksSetFake({0});
  plat::EquipSetFake(2);
  plat::ResetSysDate(Year, Month, Day);
  ResetDateGlobals();
  GetASCDate();
  ResetStoreGlobals();
  ResetEditorGlobals();
  ResetWindowGlobals();
  EquipCk();
  std::snprintf(ProgPath, sizeof ProgPath, "%s", ProgDir);
  std::snprintf(DatPath, sizeof DatPath, "%s", DatFile);
}

}  // namespace twtest
