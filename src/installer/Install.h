// TAVSETUP: drive choice, free-space test, program folder, copies, boot and command files.
#pragma once
#include "platform/dos/DosFs.h"

extern plat::dfree FreeDskSpcStruct;

int InstallMain();  // the exit code: 0, or 99
void GetDrvLtr(const char* DrvLtrStrPtr, char* DrvLtr);
void ResetInstall();  // test seam: the globals of the installer as at start
