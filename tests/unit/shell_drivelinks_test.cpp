// A batch file stays on the drives: a link inside a drive that leads to a host folder
// outside them gives each command DOS's words for a file it may not use, and the folder
// outside is left as it was. The installation's fixed names keep their link rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/HostFiles.h"
#include "support/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

using twtest::Slurp;
using twtest::Spit;

// Every file and folder under Top, with the bytes of each file.
std::map<std::string, std::string> Snapshot(const fs::path& Top) {
  std::map<std::string, std::string> Seen;
  for (const fs::directory_entry& E : fs::recursive_directory_iterator(Top))
    Seen[fs::relative(E.path(), Top).string()] = E.is_directory() ? "<folder>" : Slurp(E.path());
  return Seen;
}

class DriveLinks : public twtest::ShellTest {
 protected:
  fs::path Outside = Root / "outside";

  // C: with a link to the folder outside, one to a file there, one to a name not made
  // there yet; the notes and the check's command file are links to files outside.
  void MakeDrives() {
    fs::remove_all(C);
    fs::remove_all(Outside);
    fs::remove_all(Root / "ran");
    fs::create_directories(C / "DIR");
    fs::create_directories(C / "TAVO");
    fs::create_directories(Outside / "SUB");
    Spit(C / "DIR" / "A.TXT", "a\r\n");
    Spit(Outside / "VICTIM.TXT", "secret\r\n");
    Spit(Outside / "SUB.BAT", "@echo the batch file outside ran\r\n");
    Spit(Outside / "PROG.EXE", "#!/bin/sh\ntouch '" + (Root / "ran").string() + "'\n");
    fs::permissions(Outside / "PROG.EXE", fs::perms(0755));
    Spit(Outside / "notes.dat", "notes\r\n");
    Spit(Outside / "remck.bat", "@echo checked\r\n");
    fs::create_directory_symlink(Outside, C / "OUTLINK");
    fs::create_symlink(Outside / "VICTIM.TXT", C / "VLINK.TXT");
    fs::create_symlink(Outside / "NEW.TXT", C / "DANGLE");
    fs::create_directory_symlink(C / "DIR", C / "INLINK");
    fs::create_symlink(Outside / "notes.dat", C / "TAVO" / "TAVOK.DAT");
    fs::create_symlink(Outside / "remck.bat", C / "REMCK.BAT");
  }
};

struct LinkCase {
  const char* Name;
  const char* Lines;  // after "@echo off"
  const char* Output;
  std::vector<const char*> NotMade;  // names under C: the lines must not leave
};

TEST_F(DriveLinks, EveryCommandIsRefusedOffTheDrives) {
  const LinkCase Cases[] = {
      {"TYPE",
       "type C:\\OUTLINK\\VICTIM.TXT\r\ntype C:\\VLINK.TXT\r\n",
       "Access denied - C:\\OUTLINK\\VICTIM.TXT\nAccess denied - C:\\VLINK.TXT\n",
       {}},
      {"COPY from",
       "copy C:\\OUTLINK\\VICTIM.TXT C:\\IN.TXT\r\ncopy C:\\OUTLINK\\*.TXT C:\\DIR\r\n"
       "copy C:\\DIR\\A.TXT+C:\\VLINK.TXT C:\\J.TXT\r\n",
       "Access denied - C:\\OUTLINK\\VICTIM.TXT\n        0 file(s) copied\n"
       "Access denied - C:\\OUTLINK\\VICTIM.TXT\n        0 file(s) copied\n"
       "Access denied - C:\\VLINK.TXT\n        0 file(s) copied\n",
       {"IN.TXT", "J.TXT", "DIR/VICTIM.TXT"}},
      {"COPY to",
       "copy C:\\DIR\\A.TXT C:\\OUTLINK\\NEW.TXT\r\ncopy C:\\DIR\\A.TXT C:\\OUTLINK\r\n"
       "copy C:\\DIR\\A.TXT C:\\VLINK.TXT\r\ncopy C:\\DIR\\*.TXT C:\\DANGLE\r\n"
       "copy C:\\DIR\\A.TXT+C:\\DIR\\A.TXT C:\\OUTLINK\\\r\n",
       "Access denied\n        0 file(s) copied\nAccess denied\n        0 file(s) copied\n"
       "Access denied\n        0 file(s) copied\nAccess denied\n        0 file(s) copied\n"
       "Access denied\n        0 file(s) copied\n",
       {}},
      {"DEL",
       "del C:\\OUTLINK\\VICTIM.TXT\r\ndel C:\\OUTLINK\r\ndel C:\\OUTLINK\\*.TXT\r\n",
       "Access denied\nAccess denied\nAccess denied\n",
       {}},
      {"REN",
       "ren C:\\OUTLINK\\VICTIM.TXT V2.TXT\r\nren C:\\OUTLINK\\*.TXT *.OLD\r\n",
       "Access denied\nAccess denied\n",
       {}},
      {"MD", "md C:\\OUTLINK\\NEW\r\n", "Unable to create directory\n", {}},
      {"RD",
       "rd C:\\OUTLINK\\SUB\r\n",
       "Invalid path, not directory,\nor directory not empty\n",
       {}},
      {"> and >> and <",
       "echo x > C:\\OUTLINK\\NEW.TXT\r\necho x >> C:\\VLINK.TXT\r\necho x > C:\\DANGLE\r\n"
       "rem < C:\\VLINK.TXT\r\n",
       "Access denied\nAccess denied\nAccess denied\nAccess denied\n",
       {}},
      {"a program or batch file through the link, by path or along PATH",
       "C:\\OUTLINK\\PROG\r\ncall C:\\OUTLINK\\SUB\r\npath C:\\OUTLINK\r\nPROG\r\n",
       "Access denied\nAccess denied\nAccess denied\n",
       {}},
      {"a current folder inside the link",
       "cd \\OUTLINK\r\ndel VICTIM.TXT\r\ntype VICTIM.TXT\r\necho x > NEW.TXT\r\nPROG\r\n",
       "Access denied\nAccess denied - VICTIM.TXT\nAccess denied\nAccess denied\n",
       {}},
      // A link within the drives is followed; a link itself is a name on the drive, and
      // DEL takes it away, never the file it leads to.
      {"what stays on the drives",
       "type C:\\INLINK\\A.TXT\r\necho b>>C:\\INLINK\\A.TXT\r\ndel C:\\VLINK.TXT\r\n",
       "a\n",
       {"VLINK.TXT"}},
      // The notes and the command files may be links to files kept anywhere.
      {"the fixed names keep their link rule",
       "type C:\\TAVO\\TAVOK.DAT\r\ncopy C:\\TAVO\\TAVOK.DAT C:\\TAVO\\TAVOK.BAK\r\n"
       "call C:\\REMCK.BAT\r\n",
       "notes\n        1 file(s) copied\nchecked\n",
       {}},
  };
  for (const LinkCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    MakeDrives();
    const auto Before = Snapshot(Outside);
    Spit(C / "T.BAT", std::string("@echo off\r\n") + K.Lines);
    shell::ResetCmdInterp();
    shell::StartInDosDir();
    EXPECT_EQ(Run("C:\\T.BAT"), 0);
    EXPECT_EQ(Out, K.Output);
    EXPECT_EQ(Snapshot(Outside), Before);
    EXPECT_FALSE(fs::exists(Root / "ran"));
    for (const char* Name : K.NotMade)
      EXPECT_FALSE(fs::exists(fs::symlink_status(C / Name))) << Name;
  }
}

// A line given by hand is the user's own: the drives do not hold it.
TEST_F(DriveLinks, ALineGivenByHandIsNotHeld) {
  MakeDrives();
  shell::StartInDosDir();
  EXPECT_EQ(Run("type C:\\VLINK.TXT"), 0);
  EXPECT_EQ(Out, "secret\n");
}

}  // namespace
