// TAVSETUP: the installer's entry.
#include "installer/Install.h"
#include "platform/Platform.h"

int main() {
  plat::PlatInit();
  return InstallMain();
}
