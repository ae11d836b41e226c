// Desktop notifications with no session bus: nothing is sent, and GIO is never loaded to
// find that out (a check at a console login or under cron pays nothing for the desktop).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/term/Notice.h"
#include "support/TempDrives.h"

namespace {

bool GioLoaded() {
  void* Lib = dlopen("libgio-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (Lib != nullptr) dlclose(Lib);
  return Lib != nullptr;
}

TEST(DesktopNotify, NoBusLoadsNothing) {
  const twtest::TempFolder Tmp{"nobus"};
  const std::string Run = Tmp.Root.string();
  ASSERT_FALSE(GioLoaded());
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // No runtime folder; one without a bus; one whose "bus" is a plain file, not a socket.
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_FALSE(plat::NotifyDesktop("Dentist", "That occurs on Sunday  January 2, 1994"));
  setenv("XDG_RUNTIME_DIR", Run.c_str(), 1);
  EXPECT_FALSE(plat::NotifyDesktop("Dentist", "That occurs on Sunday  January 2, 1994"));
  {
    FILE* F = std::fopen((Run + "/bus").c_str(), "w");
    ASSERT_NE(F, nullptr);
    std::fclose(F);
  }
  EXPECT_FALSE(plat::NotifyDesktop("Dentist", "That occurs on Sunday  January 2, 1994"));
  EXPECT_FALSE(GioLoaded());
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
