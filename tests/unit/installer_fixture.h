// The installer tests' fixture: drives C: to K: as folders of one test's own, a fake
// free-space query that gives each drive its own room, a distribution folder to start in,
// and a login script of a user of our own.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "host/LoginHook.h"
#include "installer/Install.h"
#include "platform/dos/DosFs.h"
#include "platform/term/Keyboard.h"
#include "platform/term/StdOut.h"
#include "shell/CmdInterp.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

// The fake free-space query: drives C: onwards answer, each with its own free bytes.
struct FakeDrive {
  uint16_t Avail, SecPerClus, BytesPerSec;
};
inline int FakeCount = 0;
inline FakeDrive FakeDrives[26];
inline int FakeQueries = 0;

inline int FakeQuery(int Drive, plat::dfree& Out) {
  ++FakeQueries;
  int i = Drive - 3;
  if (i < 0 || i >= FakeCount) return -1;
  Out.df_total = 65535;
  Out.df_avail = FakeDrives[i].Avail;
  Out.df_sclus = FakeDrives[i].SecPerClus;
  Out.df_bsec = FakeDrives[i].BytesPerSec;
  return 0;
}

constexpr FakeDrive Plenty = {4000, 4, 512};    // 8,192,000 bytes
constexpr FakeDrive Exactly = {55000, 2, 1};    // 110,000 bytes
constexpr FakeDrive JustShort = {317, 347, 1};  // 109,999 bytes

inline const std::string Title =
    "     Tickwell  Installation\n\nPlease wait a moment while we check out your PC ...\n\n";
inline const std::string Success =
    "Success. The installation is complete....\n"
    "You can type C:\\REMADD to look over the reminder file or.\n"
    "you can type C:\\REMCK to manually check for a reminder.\n"
    "Each time you start up your PC, the reminders will be checked\n"
    "automatically.\n\n";
inline const std::string AskCD = "\nWhich drive do you wish to install on? C D  \n";

inline std::string Confirm(char Ltr, char Ans) {
  return std::string("You have selected to install on Drive ") + Ltr +
         ". Is this selection\ncorrect (Y or N) ? " + Ans + "\n";
}

class InstallTest : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"install"};
  fs::path Root = Tmp.Root, Dist = Root / "dist", Home = Root / "home";
  host::LoginHookHost Host;
  fs::path Drv[26];
  fs::path Cwd;
  std::string Out;

  void SetUp() override {
    fs::create_directories(Dist);
    twtest::Spit(Dist / "TAVOK.EXE", "the program");
    fs::permissions(Dist / "TAVOK.EXE", fs::perms(0755));
    twtest::Spit(Dist / "TAVSETUP.EXE", "the installer");
    twtest::Spit(Dist / "TAVOK.DAT", "starting notes");
    fs::permissions(Dist / "TAVOK.DAT", fs::perms(0644));
    for (char L = 'C'; L <= 'K'; ++L) Drv[L - 'A'] = Tmp.Map(L, std::string(1, L));
    plat::DiskFreeSetFake(FakeQuery);
    FakeCount = 0;
    FakeQueries = 0;
    shell::ResetCmdInterp();
    ResetInstall();
    // The login script of a user of our own, never the real one.
    fs::create_directories(Home);
    Host = {Home.string(), "/bin/sh", "", (Dist / "tickwell-cmd").string(), "", "", ""};
    host::LoginHookSetHost(&Host);
    Cwd = fs::current_path();
    fs::current_path(Dist);
  }
  // The installer's last line after a success.
  std::string HookLine() {
    return "The check runs from " + (Home / ".profile").string() +
           " at every login; to take it out: tickwell login off (or tickwell-cmd --login off).\n";
  }
  bool HookAdded() { return fs::exists(Home / ".profile"); }
  void TearDown() override {
    fs::current_path(Cwd);
    host::LoginHookSetHost(nullptr);
    plat::ResetKeyboard();
  }
  void Drives(std::initializer_list<FakeDrive> List) {
    FakeCount = 0;
    for (const FakeDrive& D : List) FakeDrives[FakeCount++] = D;
  }
  int Run(const std::string& Keys) {
    plat::KbdSetScript(Keys);
    plat::StdCaptureStart();
    int Code = InstallMain();
    Out = plat::StdCaptureTake();
    return Code;
  }
  const fs::path& D(char L) { return Drv[L - 'A']; }
  bool NothingWritten() {
    for (char L = 'C'; L <= 'K'; ++L)
      if (!fs::is_empty(D(L))) return false;
    return true;
  }
};
