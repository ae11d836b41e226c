// A hang-up (SIGHUP) ends the key source of a program that reads keys, which then winds
// down as on the end of piped keys; one that has read none ends at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/HangUp.h"
#include "platform/term/Keyboard.h"
#include "support/PtyKeys.h"

namespace {

// A pseudo-terminal stands in for the user's terminal.
class HangUp : public ::testing::Test, protected twtest::PtyKeys {
 protected:
  void SetUp() override {
    plat::ResetKeyboard();
    plat::ResetHangUp();
    Open();
    plat::HupInstall();
  }
  void TearDown() override {
    signal(SIGHUP, SIG_DFL);
    plat::ResetKeyboard();
    plat::ResetHangUp();
    Close();
  }
  static bool SigPipeIgnored() {
    struct sigaction Now = {};
    sigaction(SIGPIPE, nullptr, &Now);
    return Now.sa_handler == SIG_IGN;
  }
};

TEST_F(HangUp, EndsTheKeysTypedOnesIncludedAndTheProgramGoesOn) {
  Type("k");
  EXPECT_EQ(plat::ReadKeyByte(), 'k');
  ASSERT_EQ(LFlags() & ICANON, 0u);
  Type("zz");
  EXPECT_FALSE(SigPipeIgnored());
  raise(SIGHUP);
  EXPECT_TRUE(plat::HupSeen());
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
  EXPECT_TRUE(plat::KbdAtEnd());
  plat::DiscardTypeAhead();
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
  // Handed back, and a write into a closed pipe no longer ends the process.
  EXPECT_TRUE(LFlags() & ICANON);
  EXPECT_TRUE(SigPipeIgnored());
  raise(SIGHUP);  // another one changes nothing
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
}

TEST_F(HangUp, EndsAWaitThatIsUnderWay) {
  Type("k");
  EXPECT_EQ(plat::ReadKeyByte(), 'k');
  const pthread_t Reader = pthread_self();
  std::thread Hup([Reader] {
    usleep(100 * 1000);  // the read below is waiting by then, or soon will be
    pthread_kill(Reader, SIGHUP);
  });
  EXPECT_EQ(plat::ReadKeyByte(), plat::KbdEndByte);
  Hup.join();
  EXPECT_TRUE(plat::KbdAtEnd());
}

TEST_F(HangUp, BeforeAnyKeyIsReadEndsTheProcess) {
  pid_t Pid = fork();
  ASSERT_GE(Pid, 0);
  if (Pid == 0) {
    raise(SIGHUP);
    _exit(0);
  }
  int St = 0;
  ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
  ASSERT_TRUE(WIFSIGNALED(St));
  EXPECT_EQ(WTERMSIG(St), SIGHUP);
}

}  // namespace
