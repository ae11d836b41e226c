// The editor loop: main menu, entry menu, field editors, search, quit.
#pragma once
#include <cstdint>

extern uint8_t SrchFlag, ModifyFlag, DelFlag, SortFlag, EvDateEntryFlag, EventEntryFlag;

// Search position and menu choices of the loop, kept at file level so a test can look at
// them after RunEditor has returned.
extern int32_t SrchRec;    // the record the last search step showed: target of Modify, Delete
extern int FirstSrchFlag;  // 1: the next search step starts afresh with FindSrchStart
extern int FuncCom;        // last main menu choice (1 to 5, 27 for ESC)
extern int AddFunc;        // last entry menu choice (1 to 4, 27 for ESC)

// Draws, runs until F5 Quit (or the end of the keys), compacts and sorts as needed, hands
// the screen back in normal video, and returns; the caller ends the program with 0, or
// with 99 when EdChangeLost or EdQuitFailed.
void RunEditor();
// A save or a delete failed in this run and was never made good by trying it again: the
// change the user asked for is not in the file. A run that ends so must not end as one that
// did its work.
bool EdChangeLost();
// The quit could not compact or sort the file, and its message said so: the notes saved
// are all there, but not as the quit was to leave them.
bool EdQuitFailed();
int32_t FindSrchStart();

// Two-line messages of the message window.
extern const char BadDateMsg1[], BadDateMsg2[];
extern const char NoDateMsg1[], NoDateMsg2[];
extern const char NoEventMsg1[], NoEventMsg2[];
extern const char SaveFailMsg1[], DelFailMsg1[], TryAgainMsg2[];
extern const char FileFullMsg1[], FileFullMsg2[];
// Lines of the quit sequence on standard output, newline included.
extern const char SortingMsg[], ElimMsg[], FinishedMsg[];
extern const char CleanFailMsg[], ElimFailMsg[], TooLargeMsg[];

// Test seam: called just before a menu or a message waits for its key, so a test can see
// the screen mid-run. Null in the program.
enum EdWaitPoint : int { EdWaitMainMenu = 0, EdWaitEntryMenu = 1, EdWaitMsg = 2 };
using EdWaitHookFn = void (*)(int Where);
extern EdWaitHookFn EdWaitHook;

void ResetEditorGlobals();  // test seam: start state (the hook included)
