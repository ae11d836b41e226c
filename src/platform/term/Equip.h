// The BIOS equipment word, from the terminal: video field (bits 5-4) 10 (80 x 25 colour) for
// a colour terminal and when there is no terminal; 11 (monochrome) when NO_COLOR is set or
// the terminal has no colours.
#pragma once
#include <cstdint>

namespace plat {

uint16_t GetEquipWord();
void EquipSetFake(int VideoField);  // -1: from the terminal again

}  // namespace plat
