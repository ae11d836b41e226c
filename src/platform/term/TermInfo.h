// Internal to the presenter: what the terminal's description says, asked of it directly.
// Kept apart: <term.h> defines many short macros that clash with the rest.
#pragma once
#include <string>

namespace plat {

// The terminal on Fd can move its cursor to any cell; true for a type the system does not
// know, which the terminal library's own fallback handles. Leaves the terminal in use as it
// was.
bool TermCanAddressCursor(int Fd);
// The sequence that sets the cursor shape DecShape (1 blinking block, 3 blinking
// underline) on the terminal in use; empty when its description has none.
std::string TermCursorShape(int DecShape);
// The sequence that puts the user's own cursor shape back.
std::string TermCursorReset();

}  // namespace plat
