// The terminal's description, read through <term.h>.
#include "platform/term/TermInfo.h"

#include <curses.h>
#include <term.h>

namespace plat {

namespace {
bool CapOk(const char* S) { return S != nullptr && S != reinterpret_cast<char*>(-1); }
}  // namespace

bool TermCanAddressCursor(int Fd) {
  TERMINAL* Before = cur_term;
  int Err = 0;
  // A type the system does not know is left to the terminal library's own fallback.
  if (setupterm(nullptr, Fd, &Err) != OK) return true;
  const bool Can = CapOk(tigetstr(const_cast<char*>("cup")));
  del_curterm(cur_term);
  set_curterm(Before);
  return Can;
}

std::string TermCursorShape(int DecShape) {
  const char* Ss = tigetstr(const_cast<char*>("Ss"));
  if (!CapOk(Ss)) return std::string();
  const char* Seq = tiparm(Ss, DecShape);
  return Seq != nullptr ? std::string(Seq) : std::string();
}

std::string TermCursorReset() {
  const char* Se = tigetstr(const_cast<char*>("Se"));
  if (CapOk(Se)) return Se;
  return TermCursorShape(0);  // the shape the terminal starts with
}

}  // namespace plat
