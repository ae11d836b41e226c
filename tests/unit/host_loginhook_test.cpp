// The login hook on a home folder of the test's own: which script gets the line, once
// only, taken out exactly, the former script kept, links kept, the autostart entry.
#include "host/LoginHook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/DosFs.h"
#include "support/HostFiles.h"

namespace fs = std::filesystem;
using twtest::Slurp;
using twtest::Spit;

namespace {

class LoginHookTest : public ::testing::Test {
 protected:
  fs::path Root, Home;
  plat::LoginHookHost Host;
  plat::LoginHookInfo Info;

  void SetUp() override {
    char Templ[] = "/tmp/tw-loginhook-XXXXXX";
    Root = mkdtemp(Templ);
    Home = Root / "home";
    fs::create_directories(Home);
    fs::create_directories(Root / "it's C");
    plat::ResetDosFs();
    plat::SetDriveMap('C', (Root / "it's C").string());
    Host = {Home.string(), "/bin/bash", "", "/opt/tickwell/bin/tickwell-cmd", "", "", ""};
    plat::LoginHookSetHost(&Host);
  }
  void TearDown() override {
    plat::LoginHookSetHost(nullptr);
    plat::ResetDosFs();
    fs::remove_all(Root);
  }
  static int Lines(const std::string& Text, const std::string& Part) {
    int N = 0;
    for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
    return N;
  }
};

TEST_F(LoginHookTest, TheScriptIsTheOneTheLoginShellReads) {
  struct Case {
    const char* Shell;
    std::vector<const char*> Present;
    const char* Want;
  };
  const Case Cases[] = {
      {"/bin/bash", {}, ".profile"},
      {"/bin/bash", {".profile", ".bash_login"}, ".bash_login"},
      {"/usr/bin/bash", {".bash_login", ".bash_profile"}, ".bash_profile"},
      {"/bin/sh", {".bash_profile"}, ".profile"},
      {"/bin/dash", {}, ".profile"},
      {"/usr/bin/zsh", {".profile"}, ".zprofile"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::string(K.Shell) + " " + K.Want);
    fs::remove_all(Home);
    fs::create_directories(Home);
    for (const char* F : K.Present) Spit(Home / F, "# mine\n");
    Host.Shell = K.Shell;
    ASSERT_EQ(plat::LoginHookOn(Info), 0) << Info.Why;
    EXPECT_EQ(std::string(Info.Script), (Home / K.Want).string());
    EXPECT_EQ(Lines(Slurp(Home / K.Want), "tickwell-login-check"), 1);
  }
}

TEST_F(LoginHookTest, OnTwiceLeavesOneLineAndOffTakesOutExactlyIt) {
  const std::string Mine = "# my profile\nexport PATH=$HOME/bin:$PATH\nalias x=y";  // no last break
  Spit(Home / ".profile", Mine);
  fs::permissions(Home / ".profile", fs::perms(0640));
  ASSERT_EQ(plat::LoginHookOn(Info), 0) << Info.Why;
  EXPECT_EQ(std::string(Info.Backup), (Home / ".profile.tickwell-bak").string());
  EXPECT_EQ(Slurp(Home / ".profile.tickwell-bak"), Mine);
  const std::string Once = Slurp(Home / ".profile");
  EXPECT_EQ(Once.substr(0, Mine.size() + 1), Mine + "\n");
  EXPECT_NE(Once.find("else TICKWELL_DRIVE_C='" + Root.string() + "/it'\\''s C' "
                      "'/opt/tickwell/bin/tickwell-cmd' --boot 'C:\\AUTOEXEC.BAT'; fi;; esac"),
            std::string::npos);

  ASSERT_EQ(plat::LoginHookOn(Info), 0);
  EXPECT_FALSE(Info.Changed);
  EXPECT_EQ(Slurp(Home / ".profile"), Once);

  // A new place for the program: still one line, the new one, where the old one stood.
  Spit(Home / ".profile", Slurp(Home / ".profile") + "alias z=w\n");
  Host.CmdPath = "/usr/local/bin/tickwell-cmd";
  ASSERT_EQ(plat::LoginHookOn(Info), 0);
  const std::string Moved = Slurp(Home / ".profile");
  EXPECT_EQ(Lines(Moved, "tickwell-login-check"), 1);
  EXPECT_EQ(Lines(Moved, "'/usr/local/bin/tickwell-cmd' --boot"), 1);
  EXPECT_LT(Moved.find("tickwell-login-check"), Moved.find("alias z=w"));
  Spit(Home / ".profile", Moved.substr(0, Moved.find("alias z=w")));

  // The shell changed to bash with a .bash_profile: the line moves, never doubles.
  Spit(Home / ".bash_profile", ". ~/.profile\n");
  ASSERT_EQ(plat::LoginHookOn(Info), 0);
  EXPECT_EQ(Lines(Slurp(Home / ".profile") + Slurp(Home / ".bash_profile"), "tickwell-login-check"),
            1);

  plat::LoginHookStatus(Info);
  EXPECT_TRUE(Info.InScript);
  EXPECT_TRUE(Info.HasAutostart);
  ASSERT_EQ(plat::LoginHookOff(Info), 0);
  EXPECT_EQ(Slurp(Home / ".profile"), Mine + "\n");
  EXPECT_EQ(Slurp(Home / ".bash_profile"), ". ~/.profile\n");
  EXPECT_EQ(fs::status(Home / ".profile").permissions(), fs::perms(0640));
  EXPECT_FALSE(fs::exists(Home / ".config/autostart/tickwell.desktop"));
  plat::LoginHookStatus(Info);
  EXPECT_FALSE(Info.InScript);
  EXPECT_FALSE(Info.HasAutostart);
  ASSERT_EQ(plat::LoginHookOff(Info), 0);
  EXPECT_FALSE(Info.Changed);
}

TEST_F(LoginHookTest, ALinkedScriptKeepsItsLinkAndOthersEntriesStay) {
  fs::create_directories(Root / "dotfiles");
  Spit(Root / "dotfiles" / "profile", "# managed elsewhere\n");
  fs::create_symlink(Root / "dotfiles" / "profile", Home / ".profile");
  Host.ConfigHome = (Root / "cfg").string();
  ASSERT_EQ(plat::LoginHookOn(Info), 0) << Info.Why;
  EXPECT_TRUE(fs::is_symlink(Home / ".profile"));
  EXPECT_EQ(Lines(Slurp(Root / "dotfiles" / "profile"), "tickwell-login-check"), 1);
  const std::string Entry = Slurp(Root / "cfg" / "autostart" / "tickwell.desktop");
  EXPECT_NE(Entry.find("Exec=env \"TICKWELL_DRIVE_C=" + Root.string() +
                       "/it's C\" \"/opt/tickwell/bin/tickwell-cmd\" --boot "
                       "\"C:\\\\\\\\AUTOEXEC.BAT\"\n"),
            std::string::npos);

  // An entry of the same name that is not ours stays.
  Spit(Root / "cfg" / "autostart" / "tickwell.desktop", "[Desktop Entry]\nExec=mine\n");
  ASSERT_EQ(plat::LoginHookOff(Info), 0);
  EXPECT_TRUE(fs::is_symlink(Home / ".profile"));
  EXPECT_EQ(Slurp(Root / "dotfiles" / "profile"), "# managed elsewhere\n");
  EXPECT_EQ(Slurp(Root / "cfg" / "autostart" / "tickwell.desktop"), "[Desktop Entry]\nExec=mine\n");
}

TEST_F(LoginHookTest, RefusesWhatCannotBeOneLine) {
  Host.CmdPath = "/opt/odd\nname/tickwell-cmd";
  EXPECT_EQ(plat::LoginHookOn(Info), -1);
  EXPECT_STREQ(Info.Why, "the path of tickwell-cmd holds a line break");
  EXPECT_FALSE(fs::exists(Home / ".profile"));
  Host.CmdPath = "/opt/tickwell-cmd";
  Host.Home = "";
  EXPECT_EQ(plat::LoginHookCanDo(Info), -1);
}

}  // namespace
