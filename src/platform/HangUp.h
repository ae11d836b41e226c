// The terminal hanging up (SIGHUP). A program that reads keys winds down on it exactly as
// on the end of piped keys: its next read finds the key source ended, so the editor drops
// the unsaved edit and runs its quit, the check takes its prompt as answered, the installer
// stops without writing. Nothing is drawn on the terminal from then on, and a write that
// fails there (EIO, or SIGPIPE for an output whose reader went with it) does not end the
// process before its notes are put right. A program that has not read a key yet ends as
// the signal ends it, with the terminal handed back.
#pragma once

namespace plat {

void HupInstall();  // PlatInit: the SIGHUP handler
// The keyboard asks before every read and every discard: true once the terminal has hung
// up. The first call after the hang-up hands the terminal back (its modes only, when it is
// gone), and the first call of all marks the program as one that reads keys.
bool HupEndsKeys();
bool HupSeen();  // a hang-up has come
// The terminal handed back after a hang-up, once, without drawing on a terminal that has
// gone; for the exit path when no key was read after it.
void HupHandBack();

void ResetHangUp();  // test seam: no hang-up seen, keys not yet read, SIGPIPE as at start

}  // namespace plat
