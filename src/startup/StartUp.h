// The entry of TAVOK: the command line, the start-up checks, the mode.
#pragma once
#include <cstdint>

extern char Testargv[3][15];

int16_t StartUp(int ArgCnt, const char* Agv1Ptr, const char* Agv2Ptr);
int TavokMain(int argc, char** argv);  // returns the exit code (0) or ends with 99

void ResetStartUpGlobals();  // test seam
