// TAVSETUP: the installer's entry.
#include "installer/Install.h"
#include "installer/TavSetupHelp.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
  if (int Rc = AnswerTavSetupHelp(argc, argv); Rc >= 0) return Rc;
  plat::PlatInit();
  return InstallMain();
}
