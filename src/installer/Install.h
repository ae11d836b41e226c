// TAVSETUP: drive choice, free-space test, program folder, copies, boot and command files.
#pragma once
#include "platform/dos/DosFs.h"

extern plat::dfree FreeDskSpcStruct;

int InstallMain();  // the exit code: 0, or 99
void GetDrvLtr(const char* DrvLtrStrPtr, char* DrvLtr);
void ResetInstall();  // test seam: the globals of the installer as at start, no fault hook

// The steps that write, in their order.
enum InstallStep { StepBootFile = 1, StepFolder, StepComFiles, StepPrograms, StepNotes, StepLogin };
// Test seam: asked as each writing step begins; an errno makes the step fail with it,
// unrun, 0 lets it run.
void SetInstallFaultHook(int (*Hook)(InstallStep Step));
