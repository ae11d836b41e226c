// The login hook on a home folder of the test's own: which script gets the line, once
// only, taken out exactly, the former script kept, links kept, the autostart entry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "host/LoginDamage.h"
#include "host/LoginHook.h"
#include "platform/dos/DosFs.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;
using twtest::Slurp;
using twtest::Spit;

namespace {

class LoginHookTest : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"loginhook"};
  fs::path Root = Tmp.Root, Home = Root / "home";
  host::LoginHookHost Host;
  host::LoginHookInfo Info;

  void SetUp() override {
    fs::create_directories(Home);
    Tmp.Map('C', "it's C");
    Host = {Home.string(), "/bin/bash", "", "/opt/tickwell/bin/tickwell-cmd", "", "", ""};
    host::LoginHookSetHost(&Host);
  }
  void TearDown() override { host::LoginHookSetHost(nullptr); }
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
    ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
    EXPECT_EQ(std::string(Info.Script), (Home / K.Want).string());
    EXPECT_EQ(Lines(Slurp(Home / K.Want), "tickwell-login-check"), 1);
  }
}

TEST_F(LoginHookTest, OnTwiceLeavesOneLineAndOffTakesOutExactlyIt) {
  const std::string Mine = "# my profile\nexport PATH=$HOME/bin:$PATH\nalias x=y";  // no last break
  Spit(Home / ".profile", Mine);
  fs::permissions(Home / ".profile", fs::perms(0640));
  ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
  EXPECT_EQ(std::string(Info.Backup), (Home / ".profile.tickwell-bak").string());
  EXPECT_EQ(Slurp(Home / ".profile.tickwell-bak"), Mine);
  const std::string Once = Slurp(Home / ".profile");
  EXPECT_EQ(Once.substr(0, Mine.size() + 1), Mine + "\n");
  EXPECT_NE(Once.find("else TICKWELL_DRIVE_C='" + Root.string() +
                      "/it'\\''s C' "
                      "'/opt/tickwell/bin/tickwell-cmd' --boot 'C:\\AUTOEXEC.BAT'; fi;; esac"),
            std::string::npos);

  ASSERT_EQ(host::LoginHookOn(Info), 0);
  EXPECT_FALSE(Info.Changed);
  EXPECT_EQ(Slurp(Home / ".profile"), Once);

  // A new place for the program: still one line, the new one, where the old one stood.
  Spit(Home / ".profile", Slurp(Home / ".profile") + "alias z=w\n");
  Host.CmdPath = "/usr/local/bin/tickwell-cmd";
  ASSERT_EQ(host::LoginHookOn(Info), 0);
  const std::string Moved = Slurp(Home / ".profile");
  EXPECT_EQ(Lines(Moved, "tickwell-login-check"), 1);
  EXPECT_EQ(Lines(Moved, "'/usr/local/bin/tickwell-cmd' --boot"), 1);
  EXPECT_LT(Moved.find("tickwell-login-check"), Moved.find("alias z=w"));
  Spit(Home / ".profile", Moved.substr(0, Moved.find("alias z=w")));

  // The shell changed to bash with a .bash_profile: the line moves, never doubles.
  Spit(Home / ".bash_profile", ". ~/.profile\n");
  ASSERT_EQ(host::LoginHookOn(Info), 0);
  EXPECT_EQ(Lines(Slurp(Home / ".profile") + Slurp(Home / ".bash_profile"), "tickwell-login-check"),
            1);

  host::LoginHookStatus(Info);
  EXPECT_TRUE(Info.InScript);
  EXPECT_TRUE(Info.HasAutostart);
  ASSERT_EQ(host::LoginHookOff(Info), 0);
  EXPECT_EQ(Slurp(Home / ".profile"), Mine + "\n");
  EXPECT_EQ(Slurp(Home / ".bash_profile"), ". ~/.profile\n");
  EXPECT_EQ(fs::status(Home / ".profile").permissions(), fs::perms(0640));
  EXPECT_FALSE(fs::exists(Home / ".config/autostart/tickwell.desktop"));
  host::LoginHookStatus(Info);
  EXPECT_FALSE(Info.InScript);
  EXPECT_FALSE(Info.HasAutostart);
  ASSERT_EQ(host::LoginHookOff(Info), 0);
  EXPECT_FALSE(Info.Changed);
}

TEST_F(LoginHookTest, ALinkedScriptKeepsItsLinkAndOthersEntriesStay) {
  fs::create_directories(Root / "dotfiles");
  Spit(Root / "dotfiles" / "profile", "# managed elsewhere\n");
  fs::create_symlink(Root / "dotfiles" / "profile", Home / ".profile");
  Host.ConfigHome = (Root / "cfg").string();
  ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
  EXPECT_TRUE(fs::is_symlink(Home / ".profile"));
  EXPECT_EQ(Lines(Slurp(Root / "dotfiles" / "profile"), "tickwell-login-check"), 1);
  const std::string Entry = Slurp(Root / "cfg" / "autostart" / "tickwell.desktop");
  EXPECT_NE(Entry.find("Exec=env \"TICKWELL_DRIVE_C=" + Root.string() +
                       "/it's C\" \"/opt/tickwell/bin/tickwell-cmd\" --daily "
                       "\"C:\\\\\\\\AUTOEXEC.BAT\"\n"),
            std::string::npos);

  // An entry of the same name that is not ours stays.
  Spit(Root / "cfg" / "autostart" / "tickwell.desktop", "[Desktop Entry]\nExec=mine\n");
  ASSERT_EQ(host::LoginHookOff(Info), 0);
  EXPECT_TRUE(fs::is_symlink(Home / ".profile"));
  EXPECT_EQ(Slurp(Root / "dotfiles" / "profile"), "# managed elsewhere\n");
  EXPECT_EQ(Slurp(Root / "cfg" / "autostart" / "tickwell.desktop"), "[Desktop Entry]\nExec=mine\n");
}

// Every file and folder under the home, with a symlink's target: what a user would see.
std::vector<std::string> Tree(const fs::path& Top) {
  std::vector<std::string> Out;
  for (const auto& E : fs::recursive_directory_iterator(Top)) {
    std::string Name = fs::relative(E.path(), Top).string();
    if (E.is_symlink()) Name += " -> " + fs::read_symlink(E.path()).string();
    Out.push_back(Name);
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

// A shell is installed when it is the login shell, on the PATH, or in the host's list of
// login shells (as a program that is there); each installed one gets its script.
TEST_F(LoginHookTest, EachInstalledShellGetsTheLine) {
  const fs::path Bin = Root / "bin", Other = Root / "other";
  fs::create_directories(Bin);
  fs::create_directories(Other);
  auto Program = [](const fs::path& P) {
    Spit(P, "#!/bin/sh\n");
    fs::permissions(P, fs::perms::owner_all);
  };
  Program(Bin / "zsh");
  Program(Other / "fish");
  Spit(Bin / "bash", "not a program");  // not executable: not there
  Spit(Root / "shells", "# /etc/shells\n/bin/sh\n" + (Other / "fish").string() + "\n" +
                            (Root / "gone" / "bash").string() + "\n");
  struct Case {
    const char* Shell;
    std::string Path, EtcShells;
    std::vector<std::string> Want;  // shell and script, in the order status names them
  };
  const std::string Fish = ".config/fish/conf.d/tickwell.fish";
  const Case Cases[] = {
      {"/bin/bash", "", "", {"bash .profile"}},
      {"/bin/dash", "", "", {"sh .profile"}},
      {"/bin/bash", Bin.string(), "", {"bash .profile", "zsh .zprofile"}},
      {"/usr/bin/zsh", "/nowhere::relative:" + Bin.string(), "", {"zsh .zprofile"}},
      {"/bin/sh",
       Bin.string(),
       (Root / "shells").string(),
       {"zsh .zprofile", "sh .profile", "fish " + Fish}},
      {"/usr/bin/fish", "", "", {"fish " + Fish}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::string(K.Shell) + " PATH=" + K.Path);
    fs::remove_all(Home);
    fs::create_directories(Home);
    Host.Shell = K.Shell;
    Host.Path = K.Path;
    Host.EtcShells = K.EtcShells;
    ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
    std::vector<std::string> Got;
    for (int i = 0; i < Info.NScripts; ++i) {
      Got.push_back(std::string(Info.Scripts[i].Shell) + " " +
                    fs::relative(Info.Scripts[i].Path, Home).string());
      EXPECT_TRUE(Info.Scripts[i].HasLine) << Info.Scripts[i].Path;
      EXPECT_EQ(Lines(Slurp(Info.Scripts[i].Path), "tickwell-login-check"), 1);
    }
    EXPECT_EQ(Got, K.Want);
    EXPECT_TRUE(Info.InScript);
  }
}

// Off leaves the home as on found it: the files and folders on made go, the user's stay
// byte for byte, and no backup is left, least of all one that holds a login line.
TEST_F(LoginHookTest, OffLeavesTheHomeAsOnFoundIt) {
  fs::create_directories(Root / "bin");
  Spit(Root / "bin" / "zsh", "#!/bin/sh\n");
  fs::permissions(Root / "bin" / "zsh", fs::perms::owner_all);
  Host.Path = (Root / "bin").string();

  // An empty home: everything on makes goes again.
  ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
  EXPECT_TRUE(fs::exists(Home / ".zprofile"));
  EXPECT_TRUE(
      fs::is_symlink(Home / ".config/systemd/user/timers.target.wants/tickwell-check.timer"));
  Host.CmdPath = "/usr/local/bin/tickwell-cmd";  // on again, the line changed: still made by us
  ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
  ASSERT_EQ(host::LoginHookOff(Info), 0) << Info.Why;
  EXPECT_EQ(Tree(Home), std::vector<std::string>{});

  // A home of the user's own, with an older installation's backup that holds a line.
  fs::create_directories(Home / ".config" / "autostart");
  Spit(Home / ".config" / "autostart" / "other.desktop", "[Desktop Entry]\n");
  Spit(Home / ".profile", "export MINE=1\n");
  Spit(Home / ".zprofile", "");  // empty, but the user's
  const std::vector<std::string> Before = Tree(Home);
  ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
  EXPECT_EQ(std::string(Info.Backup), (Home / ".profile.tickwell-bak").string() + " and " +
                                          (Home / ".zprofile.tickwell-bak").string());
  Spit(Home / ".profile.tickwell-bak", Slurp(Home / ".profile"));  // as an older "on" left it
  ASSERT_EQ(host::LoginHookOff(Info), 0) << Info.Why;
  EXPECT_EQ(Tree(Home), Before);
  EXPECT_EQ(Slurp(Home / ".profile"), "export MINE=1\n");
  EXPECT_EQ(Slurp(Home / ".zprofile"), "");

  // A script changed since on: its backup holds what the script no longer does, so it stays,
  // without the line.
  ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
  Spit(Home / ".profile.tickwell-bak", "export OLD=1\n" + Slurp(Home / ".profile"));
  ASSERT_EQ(host::LoginHookOff(Info), 0) << Info.Why;
  EXPECT_EQ(Slurp(Home / ".profile.tickwell-bak"), "export OLD=1\nexport MINE=1\n");
}

// The daily timer: both units, the link systemctl enable makes, and a user instance told
// when one answers (a systemctl of the test's own that notes what it is asked).
TEST_F(LoginHookTest, TheDailyTimerIsEnabledAndToldToAUserInstance) {
  const fs::path Ctl = Root / "systemctl", Calls = Root / "calls";
  Spit(Ctl, "#!/bin/sh\necho \"$*\" >>'" + Calls.string() +
                "'\n"
                "[ \"$2\" = show ] && echo 'Fri 1993-12-24 00:00:00 UTC'\nexit 0\n");
  fs::permissions(Ctl, fs::perms::owner_all);
  const fs::path Units = Home / ".config/systemd/user";

  ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;  // no user instance
  EXPECT_EQ(fs::read_symlink(Units / "timers.target.wants/tickwell-check.timer"),
            Units / "tickwell-check.timer");
  const std::string Service = Slurp(Units / "tickwell-check.service");
  EXPECT_NE(Service.find("\nEnvironment=\"TICKWELL_DRIVE_C=" + Root.string() +
                         "/it's C\"\n"
                         "ExecStart=\"/opt/tickwell/bin/tickwell-cmd\" --daily "
                         "\"C:\\\\AUTOEXEC.BAT\"\n"),
            std::string::npos)
      << Service;
  const std::string Timer = Slurp(Units / "tickwell-check.timer");
  EXPECT_NE(Timer.find("\nOnCalendar=*-*-* 09:00:00\nPersistent=true\n"), std::string::npos)
      << Timer;
  EXPECT_NE(Timer.find("\nWantedBy=timers.target\n"), std::string::npos) << Timer;
  host::LoginHookStatus(Info);
  EXPECT_TRUE(Info.TimerEnabled);
  EXPECT_FALSE(Info.UserManager);
  EXPECT_STREQ(Info.TimerAt, "09:00");
  EXPECT_FALSE(fs::exists(Calls));

  // A time of the user's, kept when the check is put in again; the midnight of an older
  // unit of ours becomes the waking hour.
  ASSERT_EQ(host::LoginHookOn(Info, "18:30"), 0) << Info.Why;
  EXPECT_NE(Slurp(Units / "tickwell-check.timer").find("\nOnCalendar=*-*-* 18:30:00\n"),
            std::string::npos);
  ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
  EXPECT_STREQ(Info.TimerAt, "18:30");
  std::string Older = Slurp(Units / "tickwell-check.timer");
  Older.replace(Older.find("*-*-* 18:30:00"), 14, "daily");
  Spit(Units / "tickwell-check.timer", Older);
  host::LoginHookStatus(Info);
  EXPECT_STREQ(Info.TimerAt, "");
  ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
  EXPECT_STREQ(Info.TimerAt, "09:00");

  Host.Systemctl = Ctl.string();
  fs::remove(Units / "tickwell-check.timer");  // half gone: on puts it back
  ASSERT_EQ(host::LoginHookOn(Info), 0) << Info.Why;
  host::LoginHookStatus(Info);
  EXPECT_TRUE(Info.TimerEnabled);
  EXPECT_TRUE(Info.UserManager);
  EXPECT_STREQ(Info.NextRun, "Fri 1993-12-24 00:00:00 UTC");
  ASSERT_EQ(host::LoginHookOff(Info), 0) << Info.Why;
  EXPECT_FALSE(fs::exists(Units));
  EXPECT_EQ(Slurp(Calls),
            "--user daemon-reload\n--user start tickwell-check.timer\n"
            "--user show --property=NextElapseUSecRealtime --value "
            "tickwell-check.timer\n"
            "--user stop tickwell-check.timer\n--user daemon-reload\n");

  // A unit of the same name that is not ours is neither replaced nor removed.
  fs::create_directories(Units);
  Spit(Units / "tickwell-check.timer", "[Timer]\nOnCalendar=weekly\n");
  EXPECT_EQ(host::LoginHookOn(Info), -1);
  EXPECT_NE(std::string(Info.Why).find("is not Tickwell's own"), std::string::npos) << Info.Why;
  ASSERT_EQ(host::LoginHookOff(Info), 0) << Info.Why;
  EXPECT_EQ(Slurp(Units / "tickwell-check.timer"), "[Timer]\nOnCalendar=weekly\n");
}

// What the login looks at before the boot file runs: each piece of the installation that
// would stop the check is named in one line with its mend; a boot file its owner made
// without the check, or with junk after its end, is left to run.
TEST_F(LoginHookTest, ADamagedInstallationIsNamedInOneLine) {
  const fs::path C = Root / "it's C", Tavo = C / "TAVO";
  const std::string At = C.string();
  const std::string Cannot = "the login check cannot run: ";
  const std::string Boot = "C:\\AUTOEXEC.BAT (" + At + "/AUTOEXEC.BAT)";
  const std::string Exe = "C:\\TAVO\\TAVOK.EXE (" + At + "/TAVO/TAVOK.EXE)";
  const std::string Dat = "C:\\TAVO\\TAVOK.DAT (" + At + "/TAVO/TAVOK.DAT)";
  const std::string Check = "echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n";
  const std::string Junk("\177ELF\2\1\1\0\0\0\32\3", 12);  // a program's first bytes
  struct Case {
    const char* Label;
    std::function<void()> Damage;
    std::string Want;  // "" for a login that runs the boot file
  };
  const Case Cases[] = {
      {"whole", [] {}, ""},
      {"the check taken out by its owner", [&] { Spit(C / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n"); },
       ""},
      {"junk after the end", [&] { Spit(C / "AUTOEXEC.BAT", Check + "\x1a" + Junk); }, ""},
      {"the boot file gone", [&] { fs::remove(C / "AUTOEXEC.BAT"); },
       Boot + " is missing; run tickwell install to mend it"},
      {"a FIFO",
       [&] {
         fs::remove(C / "AUTOEXEC.BAT");
         mkfifo((C / "AUTOEXEC.BAT").c_str(), 0600);
       },
       Boot + " is a FIFO, not a file; move it away and run tickwell install"},
      {"a folder",
       [&] {
         fs::remove(C / "AUTOEXEC.BAT");
         fs::create_directory(C / "AUTOEXEC.BAT");
       },
       Boot + " is a folder, not a file; move it away and run tickwell install"},
      {"3 GB", [&] { fs::resize_file(C / "AUTOEXEC.BAT", 3ull << 30); },
       Boot + " is 3,221,225,472 bytes, past the 1 MB a boot file may hold; shorten it, or "
              "move it away and run tickwell install"},
      {"a program's bytes", [&] { Spit(C / "AUTOEXEC.BAT", Junk + "\r\n"); },
       Boot + " is not a text file; move it away and run tickwell install"},
      {"the program folder gone", [&] { fs::remove_all(Tavo); },
       "the program folder C:\\TAVO (" + At + "/TAVO) is missing; run tickwell install to mend it"},
      {"the program gone", [&] { fs::remove(Tavo / "TAVOK.EXE"); },
       Exe + " is missing; run tickwell install to mend it"},
      {"the program's bytes replaced",
       [&] { Spit(Tavo / "TAVOK.EXE", std::string("\x93\x11\0\xfe\x1a\x7f", 6)); },
       Exe + " is not a program; run tickwell install to mend it"},
      {"the data file gone", [&] { fs::remove(Tavo / "TAVOK.DAT"); },
       Dat + " is missing; run tickwell install to put the starting notes there, or add one "
             "with tickwell add DATE TEXT"},
      {"the data file empty", [&] { Spit(Tavo / "TAVOK.DAT", ""); },
       Dat + " holds no notes; add one with tickwell add DATE TEXT"},
      {"a drive not mapped", [&] { Spit(C / "AUTOEXEC.BAT", "D:\\TAVO\\TAVOK CK D:\\TAVO\\\r\n"); },
       "C:\\AUTOEXEC.BAT checks reminders in D:\\TAVO\\, but drive D: is not there; run "
       "tickwell install to mend it"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Label);
    fs::remove_all(C);
    fs::create_directories(Tavo);
    Spit(C / "AUTOEXEC.BAT", Check);
    Spit(Tavo / "TAVOK.EXE", "#!/bin/sh\n");
    fs::permissions(Tavo / "TAVOK.EXE", fs::perms::owner_all);
    Spit(Tavo / "TAVOK.DAT", std::string(115, 'x'));
    K.Damage();
    EXPECT_EQ(host::LoginDamage("C:\\AUTOEXEC.BAT"), K.Want.empty() ? "" : Cannot + K.Want);
  }
}

TEST_F(LoginHookTest, RefusesWhatCannotBeOneLine) {
  Host.CmdPath = "/opt/odd\nname/tickwell-cmd";
  EXPECT_EQ(host::LoginHookOn(Info), -1);
  EXPECT_STREQ(Info.Why, "the path of tickwell-cmd holds a line break");
  EXPECT_FALSE(fs::exists(Home / ".profile"));
  Host.CmdPath = "/opt/tickwell-cmd";
  Host.Home = "";
  EXPECT_EQ(host::LoginHookCanDo(Info), -1);
}

}  // namespace
