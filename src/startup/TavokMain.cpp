// TAVOK.EXE: the reminder check (CK) and the editor (ADDDEL).
#include "platform/Platform.h"
#include "startup/StartUp.h"

int main(int argc, char** argv) {
  plat::PlatInit();
  return TavokMain(argc, argv);
}
