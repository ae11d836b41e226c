// TAVOK.EXE: the reminder check (CK) and the editor (ADDDEL).
#include "platform/Platform.h"
#include "startup/StartUp.h"
#include "startup/TavokHelp.h"

int main(int argc, char** argv) {
  if (int Rc = AnswerTavokHelp(argc, argv); Rc >= 0) return Rc;
  plat::PlatInit();
  return TavokMain(argc, argv);
}
