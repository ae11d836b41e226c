// The boot file C:\AUTOEXEC.BAT (backup C:\AUTOEXEC.REM) and the command files
// C:\REMCK.BAT and C:\REMADD.BAT.
#pragma once

int BootFileStep(const char* Path);  // 0 when done, -1 when a step failed
// The last BootFileStep found a boot file of the user's own (backed up as C:\AUTOEXEC.REM).
bool BootFileHadFormer();
int ModAuto(const char* Path);
int MakeAuto(const char* Path);
int MkRemBat(const char* Path);
