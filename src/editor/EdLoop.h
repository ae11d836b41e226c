// The editor loop: main menu, entry menu, field editors, search, quit.
#pragma once
#include <cstdint>

extern uint8_t SrchFlag, ModifyFlag, DelFlag, SortFlag, EvDateEntryFlag, EventEntryFlag;

void RunEditor();           // draws, runs until F5 Quit, compacts and sorts as needed
int32_t FindSrchStart();

void ResetEditorGlobals();  // test seam: start state
