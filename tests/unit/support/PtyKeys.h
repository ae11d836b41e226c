// A pseudo-terminal standing in for the user's terminal: the keyboard reads from its
// slave side, and the test types on its master side.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/term/Keyboard.h"

namespace twtest {

struct PtyKeys {
  int Master = -1;
  int Slave = -1;

  // Opens the pair and hands the slave side to the keyboard.
  void Open() {
    Master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(Master, 0);
    ASSERT_EQ(grantpt(Master), 0);
    ASSERT_EQ(unlockpt(Master), 0);
    Slave = open(ptsname(Master), O_RDWR | O_NOCTTY);
    ASSERT_GE(Slave, 0);
    plat::KbdUseHostFd(Slave);
  }
  void Close() {
    if (Slave >= 0) close(Slave);
    if (Master >= 0) close(Master);
    Slave = Master = -1;
  }
  void Type(const std::string& Keys) {
    ASSERT_EQ(write(Master, Keys.data(), Keys.size()), static_cast<ssize_t>(Keys.size()));
    if (LFlags() & ICANON) return;  // held for a line until the keyboard sets raw mode
    struct pollfd P {
      Slave, POLLIN, 0
    };
    ASSERT_EQ(poll(&P, 1, 5000), 1);  // the bytes have reached the reading side
  }
  tcflag_t LFlags() const {
    struct termios T;
    tcgetattr(Slave, &T);
    return T.c_lflag;
  }
};

}  // namespace twtest
