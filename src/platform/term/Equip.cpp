// The equipment word's video field, decided from the terminal without taking it over:
// the terminal description is looked up (nothing is sent) and dropped again.
#include "platform/term/Equip.h"

#include <curses.h>
#include <term.h>

#include "platform/term/Presenter.h"

namespace plat {

namespace {

constexpr uint16_t VideoColour80 = 0x20;  // field 10
constexpr uint16_t VideoMono80 = 0x30;    // field 11

int FakeField = -1;
int HostWord = -1;

uint16_t AskTerminal() {
  if (!HostHasDisplay()) return VideoColour80;
  if (EnvNoColour()) return VideoMono80;
  if (PresActive()) return has_colors() && COLORS >= 8 ? VideoColour80 : VideoMono80;
  TERMINAL* Before = cur_term;
  int Err = 0;
  if (setupterm(nullptr, HostDisplayFd(), &Err) != OK) return VideoMono80;  // unknown terminal type
  int Colours = tigetnum("colors");
  del_curterm(cur_term);
  set_curterm(Before);
  return Colours >= 8 ? VideoColour80 : VideoMono80;
}

}  // namespace

uint16_t GetEquipWord() {
  if (FakeField >= 0) return static_cast<uint16_t>((FakeField & 3) << 4);
  if (HostWord < 0) HostWord = AskTerminal();
  return static_cast<uint16_t>(HostWord);
}

void EquipSetFake(int VideoField) { FakeField = VideoField; }

}  // namespace plat
