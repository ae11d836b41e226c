// The batch language of boot files: small batch files with their exact output and the
// files they leave, the quiet boot mode, the command search, and bad input that must end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/term/StdOut.h"
#include "platform/term/Teletype.h"
#include "shell/CmdInterp.h"
#include "support/HostFiles.h"
#include "support/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

using twtest::Slurp;
using twtest::Spit;

class BatchTest : public twtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    shell::StartInDosDir();
  }
  // A host program: prints nothing, notes that it ran, ends with Code.
  void MakeProgram(const fs::path& P, const std::string& Body) {
    fs::create_directories(P.parent_path());
    Spit(P, "#!/bin/sh\n" + Body + "\n");
    fs::permissions(P, fs::perms(0755));
  }
};

struct BatchCase {
  const char* Name;
  const char* Text;  // the batch file C:\T.BAT
  const char* Args;
  const char* Output;
  std::map<std::string, std::string> Leaves;  // files under the drives' root, and bytes
};

TEST_F(BatchTest, SmallBatchFilesPrintAndLeaveWhatDosWould) {
  const BatchCase Cases[] = {
      {"goto skips, labels are 8 letters without case",
       "@echo off\r\ngoto Longlabel1\r\necho not shown\r\n:LONGLABE here\r\necho shown\r\n",
       "",
       "shown\n",
       {}},
      {"a missing label ends the batch file",
       "@echo off\r\ngoto nowhere\r\necho no\r\n",
       "",
       "Label not found\n",
       {}},
      {"variables, arguments and %%",
       "@echo off\r\nset Name=Value\r\necho [%name%] [%NONE%] 50%% %1 %2\r\nset name=\r\n"
       "echo [%name%] %0\r\n",
       "one two",
       "[Value] [] 50% one two\n[] C:\\T.BAT\n",
       {}},
      {"a lone % is dropped",
       "@echo off\r\necho 100% done\r\necho %unclosed\r\n",
       "",
       "100 done\nunclosed\n",
       {}},
      {"shift walks the arguments",
       "@echo off\r\n:loop\r\nif \"%1\"==\"\" goto end\r\necho %1\r\nshift\r\ngoto loop\r\n"
       ":end\r\n",
       "a b c",
       "a\nb\nc\n",
       {}},
      {"if: exist, strings, and an empty variable is a syntax error",
       "@echo off\r\nif exist C:\\T.BAT echo have\r\nif not exist C:\\NO.TXT echo none\r\n"
       "if exist C:\\DIR\\NUL echo folder\r\nif exist C:\\*.BAT echo wild\r\n"
       "if %CONFIG%==game goto game\r\nif a==a echo same\r\nif a==A echo nocase\r\n"
       "if not a==b echo differ\r\nif a==a\r\necho on to the end\r\n",
       "",
       "have\nnone\nfolder\nwild\nSyntax error\nsame\ndiffer\nSyntax error\non to the end\n",
       {}},
      {"echo on shows each line after the prompt of the current folder",
       "echo on\r\nrem x\r\n@rem y\r\ncd \\DIR\r\nrem %1\r\n",
       "z",
       "\nC:\\>echo on\n\nC:\\>rem x\n\nC:\\>cd \\DIR\n\nC:\\DIR>rem z\n",
       {}},
      {"echo's forms",
       "@echo off\r\necho.\r\necho\r\necho. dot\r\nECHO:colon\r\necho  two  \r\n",
       "",
       "\nECHO is off\n dot\ncolon\ntwo\n",
       {}},
      {"set lists the start environment and names in capitals",
       "@echo off\r\nset blaster=A220 I5\r\nset\r\nset noequals\r\n",
       "",
       "COMSPEC=C:\\COMMAND.COM\nPATH=C:\\DOS\nPROMPT=$p$g\nBLASTER=A220 I5\nSyntax error\n",
       {}},
      {"redirection writes DOS text",
       "@echo off\r\necho one> C:\\OUT.TXT\r\necho two >>C:\\OUT.TXT\r\ntype C:\\OUT.TXT\r\n"
       "echo @echo off > C:\\4START.BTM\r\nset > nul\r\n",
       "",
       "one\ntwo \n",
       {{"C/OUT.TXT", "one\r\ntwo \r\n"}, {"C/4START.BTM", "@echo off \r\n"}}},
      {"redirection to an unknown drive writes nothing",
       "@echo off\r\necho x > Q:\\X.TXT\r\ntype < Q:\\Y.TXT\r\necho after\r\n",
       "",
       "Invalid drive specification\nInvalid drive specification\nafter\n",
       {}},
      {"for, with wildcards over DOS paths",
       "@echo off\r\nfor %%f in (C:\\DIR\\*.TXT,x) do echo [%%f]\r\nfor %%f in (a) do\r\n",
       "",
       "[C:\\DIR\\A.TXT]\n[C:\\DIR\\B.TXT]\n[x]\nSyntax error\n",
       {}},
      {"call returns, a batch file named without call does not",
       "@echo off\r\ncall C:\\SUB first\r\necho back\r\nC:\\SUB second\r\necho never\r\n",
       "",
       "in sub first\nback\nin sub second\n",
       {}},
      {"md, ren, type, del and rd, and their messages",
       "@echo off\r\nmd C:\\NEW\r\necho x>C:\\NEW\\F.TXT\r\nren C:\\NEW\\F.TXT G.TXT\r\n"
       "type C:\\NEW\\G.TXT\r\ndel C:\\NEW\\G.TXT\r\nrd C:\\NEW\r\n"
       "if not exist C:\\NEW\\NUL echo gone\r\ntype C:\\NONE.TXT\r\ndel C:\\NONE.TXT\r\n"
       "cd C:\\NONE\r\nQ:\r\nren C:\\DIR\\A.TXT B.TXT\r\n",
       "",
       "x\ngone\nFile not found - C:\\NONE.TXT\nFile not found\nInvalid directory\n"
       "Invalid drive specification\nDuplicate file name or file not found\n",
       {{"C/DIR/A.TXT", "a\r\n"}}},
      {"the current drive and folder, then PATH, find a command",
       "@echo off\r\nD:\r\ncd \\TOOLS\r\ncall hello\r\ncd\r\nC:\r\ncd\r\ncall hello\r\n"
       "path D:\\TOOLS\r\npath\r\ncall hello\r\npath ;\r\npath\r\n",
       "",
       "hello from D\nD:\\TOOLS\nC:\\\nBad command or file name\nPATH=D:\\TOOLS\nhello from D\n"
       "No Path\n",
       {}},
      {"DOS programs are named, unknown commands are bad, LH runs the rest",
       "@echo off\r\nLH /L:0;1,4545 /S C:\\DIR\\MOUSE\r\nloadhigh C:\\DIR\\OLD.EXE\r\n"
       "nosuch\r\n",
       "",
       "C:\\DIR\\MOUSE.COM is a DOS program: DOS programs do not run on this host\n"
       "C:\\DIR\\OLD.EXE is a DOS program: DOS programs do not run on this host\n"
       "Bad command or file name\n",
       {}},
      {"pipes and redirection reach a program as its standard streams",
       "@echo off\r\necho piped | C:\\BIN\\CAT > C:\\P.TXT\r\n"
       "C:\\BIN\\CAT < C:\\DIR\\A.TXT >> C:\\P.TXT\r\n",
       "",
       "",
       {{"C/P.TXT", "piped\r\na\r\n"}}},
      {"error levels",
       "@echo off\r\nC:\\BIN\\RC3\r\nif errorlevel 3 echo ge3\r\n"
       "if errorlevel 4 echo ge4\r\nif not errorlevel 4 echo lt4\r\nif errorlevel x echo\r\n",
       "",
       "ge3\nlt4\nSyntax error\n",
       {}},
      {"copy and redirection in a batch file stay on the DOS drives",
       "@echo off\r\ncopy C:\\DIR\\A.TXT /TW-NOT-ON-THE-HOST\r\necho b>/TW-NOT-ON-THE-HOST.2\r\n"
       "cd \\DIR\r\necho c>..\\..\\..\\UP.TXT\r\n",
       "",
       "        1 file(s) copied\n",
       {{"C/TW-NOT-ON-THE-HOST", "a\r\n"},
        {"C/TW-NOT-ON-THE-HOST.2", "b\r\n"},
        {"C/UP.TXT", "c\r\n"}}},
      {"text ends at Ctrl-Z",
       "@echo off\r\necho before\r\n\x1a"
       "echo after\r\n",
       "",
       "before\n",
       {}},
      {"the blanks before a redirection are written, those that end a line are not",
       "@echo off\r\necho x > C:\\F.TXT\r\necho spaced   >> C:\\F.TXT\r\n"
       "echo tight>>C:\\F.TXT\r\nif a==a echo if > C:\\G.TXT\r\necho > C:\\H.TXT\r\n"
       "echo  end  \r\n",
       "",
       "end\n",
       {{"C/F.TXT", "x \r\nspaced   \r\ntight\r\n"},
        {"C/G.TXT", "if \r\n"},
        {"C/H.TXT", "ECHO is off\r\n"}}},
      {"set keeps the blanks at the end and every = after the first",
       "@echo off\r\nset X=abc  \r\necho [%X%]\r\nset X=a=b==c\r\necho [%X%]\r\n",
       "",
       "[abc  ]\n[a=b==c]\n",
       {}},
      {"%0 is the name as it was typed, and SHIFT moves %1 there",
       "@echo off\r\ncall NAME one\r\ncall name.bat\r\ncall SUB\\NAME.BAT x y\r\n",
       "",
       "[NAME] [one]\n[one]\n[name.bat] []\n[]\n[SUB\\NAME.BAT] [x]\n[x]\n",
       {}},
      {"call runs an internal command",
       "@echo off\r\ncall echo via call\r\ncall set Y=1\r\necho %Y%\r\ncall\r\n",
       "",
       "via call\n1\n",
       {}},
      {"a changed variable moves to the end, PATH and PROMPT too",
       "@echo off\r\nset A=1\r\nset B=2\r\nset A=3\r\nprompt $P$G\r\npath C:\\BIN\r\nset\r\n",
       "",
       "COMSPEC=C:\\COMMAND.COM\nB=2\nA=3\nPROMPT=$P$G\nPATH=C:\\BIN\n",
       {}},
      {"copy joins sources named with +, in ASCII mode unless /B",
       "@echo off\r\ncopy C:\\DIR\\A.TXT+C:\\DIR\\B.TXT C:\\C.TXT\r\n"
       "copy C:\\EOF.DAT + C:\\DIR\\A.TXT C:\\J.TXT\r\n"
       "copy /b C:\\EOF.DAT+C:\\DIR\\A.TXT C:\\K.TXT\r\n"
       "cd \\DIR\r\ncopy A.TXT+B.TXT\r\ncopy *.TXT+..\\EOF.DAT \\\r\n"
       "copy NO.TXT+NONE.TXT C:\\X.TXT\r\n",
       "",
       "C:\\DIR\\A.TXT\nC:\\DIR\\B.TXT\n        1 file(s) copied\n"
       "C:\\EOF.DAT\nC:\\DIR\\A.TXT\n        1 file(s) copied\n"
       "C:\\EOF.DAT\nC:\\DIR\\A.TXT\n        1 file(s) copied\n"
       "A.TXT\nB.TXT\n        1 file(s) copied\n"
       "A.TXT\nB.TXT\n..\\EOF.DAT\n        1 file(s) copied\n"
       "File not found - NO.TXT\n        0 file(s) copied\n",
       {{"C/C.TXT", "a\r\nb\r\n\x1a"},
        {"C/J.TXT", "z\r\na\r\n\x1a"},
        {"C/K.TXT",
         "z\r\n\x1a"
         "tail"
         "a\r\n"},
        {"C/DIR/A.TXT", "a\r\nb\r\n\x1a"},
        {"C/A.TXT", "a\r\nb\r\nb\r\nz\r\n\x1a"}}},
      {"ren with wildcards, by DOS's rule for * and ? in the new name",
       "@echo off\r\ncd \\DIR\r\nren *.TXT *.BAK\r\nren ?.BAK ?X.*\r\nren AX.BAK *Y.OLD\r\n"
       "ren *.OLD B*.BAK\r\nren *.NONE *.X\r\nren BX.BAK ??.\r\nif not exist A.TXT echo moved\r\n",
       "",
       "Duplicate file name or file not found\nDuplicate file name or file not found\nmoved\n",
       {{"C/DIR/AX.OLD", "a\r\n"}, {"C/DIR/BX", "b\r\n"}}},
      {"for shows each command it runs while echo is on",
       "echo on\r\nfor %%A in (1 2) do echo n%%A\r\n@for %%A in (3) do @echo quiet%%A\r\n"
       "@echo off\r\nfor %%A in (4) do echo off%%A\r\n",
       "",
       "\nC:\\>echo on\n\nC:\\>for %A in (1 2) do echo n%A\n\nC:\\>echo n1\nn1\n"
       "\nC:\\>echo n2\nn2\nquiet3\noff4\n",
       {}},
      {"each line sees what the lines and programs before it made, renamed and removed",
       "@echo off\r\nif exist C:\\NEW.TXT echo early\r\necho x > C:\\new.txt\r\n"
       "if exist C:\\NEW.TXT echo made\r\nren C:\\NEW.TXT OLD.TXT\r\n"
       "if not exist C:\\new.txt if exist c:\\old.txt echo renamed\r\n"
       "copy C:\\OLD.TXT C:\\DIR\\COPY.TXT > NUL\r\nif exist C:\\DIR\\COPY.TXT echo copied\r\n"
       "del C:\\OLD.TXT\r\nif not exist C:\\OLD.TXT echo removed\r\n"
       "if not exist C:\\MADE.TXT C:\\BIN\\MAKE\r\nif exist C:\\MADE.TXT echo by a program\r\n"
       "md C:\\DIR\\NEW\r\nif exist C:\\DIR\\NEW\\NUL echo folder\r\n",
       "",
       "made\nrenamed\ncopied\nremoved\nby a program\nfolder\n",
       {}},
      {"echo turned on in a CALLed batch file stays on after it",
       "@echo off\r\necho @echo on>C:\\ON.BAT\r\ncall C:\\ON\r\nrem shown\r\n",
       "",
       "\nC:\\>rem shown\n",
       {{"C/ON.BAT", "@echo on\r\n"}}},
  };
  for (const BatchCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    fs::remove_all(C);
    fs::remove_all(D);
    fs::create_directories(C / "DIR");
    fs::create_directories(D / "TOOLS");
    Spit(C / "DIR" / "A.TXT", "a\r\n");
    Spit(C / "DIR" / "B.TXT", "b\r\n");
    Spit(C / "DIR" / "MOUSE.COM", "\xb4\x09");
    Spit(C / "DIR" / "OLD.EXE", "MZ\x90");
    fs::permissions(C / "DIR" / "OLD.EXE", fs::perms(0755));
    Spit(C / "SUB.BAT", "@echo in sub %1\r\n");
    Spit(C / "NAME.BAT", "@echo [%0] [%1]\r\n@shift\r\n@echo [%0]\r\n");
    fs::create_directories(C / "SUB");
    Spit(C / "SUB" / "NAME.BAT", "@echo [%0] [%1]\r\n@shift\r\n@echo [%0]\r\n");
    Spit(C / "EOF.DAT",
         "z\r\n\x1a"
         "tail");
    Spit(D / "TOOLS" / "HELLO.BAT", "@echo hello from D\r\n");
    MakeProgram(C / "BIN" / "CAT.EXE", "tr -d '\\r'");
    MakeProgram(C / "BIN" / "RC3.EXE", "exit 3");
    MakeProgram(C / "BIN" / "MAKE.EXE", "touch '" + (C / "MADE.TXT").string() + "'");
    Spit(C / "T.BAT", K.Text);
    shell::ResetCmdInterp();
    shell::StartInDosDir();
    EXPECT_EQ(Run(std::string("C:\\T.BAT ") + K.Args), 0);
    EXPECT_EQ(Out, K.Output);
    for (const auto& [Path, Bytes] : K.Leaves) EXPECT_EQ(Slurp(Root / Path), Bytes) << Path;
  }
  EXPECT_TRUE(fs::is_empty(Here));  // nothing written in the host's current folder
  EXPECT_FALSE(fs::exists("/TW-NOT-ON-THE-HOST"));
  EXPECT_FALSE(fs::exists("/TW-NOT-ON-THE-HOST.2"));
  EXPECT_FALSE(fs::exists(Root / "UP.TXT"));
}

// At login nothing of the interpreter's own is printed: no echoed line, no message for a
// line that cannot run here. What ECHO lines and programs print stays.
TEST_F(BatchTest, BootModeIsQuiet) {
  MakeProgram(C / "BIN" / "RC3.EXE", "exit 3");
  Spit(C / "MOUSE.EXE", "MZ\x90");
  Spit(C / "AUTOEXEC.BAT",
       "echo on\r\nrem a line DOS would echo\r\nfor %%a in (1 2) do rem %%a\r\n"
       "call rem\r\nC:\\MOUSE.EXE\r\nnosuch /x\r\ngoto nowhere\r\n");
  shell::SetBootMode(true);
  EXPECT_EQ(Run("C:\\AUTOEXEC.BAT"), 0);
  EXPECT_EQ(Out, "");

  Spit(C / "AUTOEXEC.BAT",
       "SET PATH=C:\\BIN\r\nif %CONFIG%==x goto x\r\nRC3\r\nif errorlevel 3 echo Welcome\r\n"
       "cd \\NONE\r\ncls\r\npause\r\n");
  EXPECT_EQ(Run("C:\\AUTOEXEC.BAT"), 0);
  EXPECT_EQ(Out, "Welcome\n");
  EXPECT_EQ(shell::CmdErrorLevel(), 3);

  EXPECT_NE(Run("C:\\NOBOOT.BAT"), 0);  // no boot file: not a word
  EXPECT_EQ(Out, "");
}

// A bare command is looked up on the DOS drives only: a program planted in the host's
// current folder never runs; a host program runs when named by a path from "/".
TEST_F(BatchTest, CommandSearchNeverUsesTheHostFolder) {
  MakeProgram(Here / "l1.exe", "touch '" + (Root / "planted-ran").string() + "'");
  MakeProgram(Here / "L1.EXE", "touch '" + (Root / "planted-ran").string() + "'");
  Spit(C / "T.BAT", "@echo off\r\nl1\r\nl1.exe\r\n");
  EXPECT_EQ(Run("l1"), 1);
  EXPECT_EQ(Out, "Bad command or file name\n");
  EXPECT_EQ(Run("C:\\T"), 0);
  EXPECT_EQ(Out, "Bad command or file name\nBad command or file name\n");
  EXPECT_FALSE(fs::exists(Root / "planted-ran"));

  EXPECT_EQ(Run((Here / "l1.exe").string()), 0);
  EXPECT_TRUE(fs::exists(Root / "planted-ran"));
}

TEST_F(BatchTest, LongLinesAndStrayPercentsEnd) {
  std::string Long(200000, 'A');
  Spit(C / "T.BAT", "@echo off\r\necho " + Long + "\r\necho %" + Long + "\r\nset V=" + Long +
                        "\r\necho %V%%V%%V%%V%%V%%V%%V%%V%%V%\r\necho end %\r\n");
  EXPECT_EQ(Run("C:\\T"), 0);
  EXPECT_LT(Out.size(), 40000u);
  EXPECT_EQ(Out.substr(Out.size() - 4), "end\n");
}

// Without a terminal nobody can press Ctrl-C, and at login nobody thinks of it: a loop is
// stopped, and says so.
TEST_F(BatchTest, LoopsWithoutATerminalAreStopped) {
  struct Setting {
    bool AtTerminal, Boot;
    const char* Said;
  };
  for (const Setting& K : {Setting{false, false, "with no terminal to stop it, it ran past"},
                           Setting{false, true, "with no terminal to stop it, it ran past"},
                           Setting{true, true, "at login, it ran past"}}) {
    for (const char* Text : {"@echo off\r\n:top\r\ngoto top\r\n", "@C:\\T\r\n",
                             "@echo off\r\n:a\r\nfor %%f in (1 2) do goto a\r\n"}) {
      SCOPED_TRACE(std::string(K.Said) + " " + Text);
      plat::TeleSetFake(K.AtTerminal, "");
      shell::SetBootMode(K.Boot);
      Spit(C / "T.BAT", Text);
      EXPECT_EQ(Run("C:\\T.BAT"), 0);
      // The bound it names is the one it keeps.
      EXPECT_NE(Out.find(std::string("Batch job stopped: ") + K.Said + " 100,000 lines"),
                std::string::npos);
      EXPECT_LT(Out.size(), 200u);
    }
  }
  shell::SetBootMode(false);
  plat::TeleSetFake(false, "");
  Spit(C / "R.BAT", "@echo x > C:\\R.TXT\r\n@call C:\\R\r\n");
  EXPECT_EQ(Run("C:\\R.BAT"), 0);
  EXPECT_EQ(Out, "Batch files nested too deep\n");
}

// At a terminal Ctrl-C stops a batch file, as DOS asks; "N" goes on, "Y" ends it.
TEST_F(BatchTest, CtrlCAtATerminalAsksToTerminate) {
  Spit(C / "T.BAT", "@echo off\r\necho one\r\n:top\r\ngoto top\r\n");
  plat::TeleSetFake(true, "xy");
  plat::TeleMarkBreak();
  EXPECT_EQ(Run("C:\\T"), 0);
  EXPECT_EQ(Out, "\nTerminate batch job (Y/N)? y\n");

  Spit(C / "T.BAT", "@echo off\r\npause\r\necho two\r\npause\r\necho three\r\n");
  plat::TeleSetFake(true, std::string(" \x03n", 3));
  EXPECT_EQ(Run("C:\\T"), 0);
  EXPECT_EQ(Out,
            "Press any key to continue . . .\ntwo\nPress any key to continue . . .\n"
            "\nTerminate batch job (Y/N)? n\nthree\n");
}

// The entry for text given as it stands (for fuzzing): nothing outside the mapped drives.
TEST_F(BatchTest, BatchTextRunsLikeAFile) {
  shell::ResetCmdInterp();  // not told to work from C:\ : the entry does so itself
  plat::StdCaptureStart();
  shell::RunBatchText("@echo off\r\necho %1>OUT.TXT\r\ncd \\\r\ndel *.*\r\n", "word");
  Out = plat::StdCaptureTake();
  EXPECT_EQ(Slurp(C / "OUT.TXT"), "word\r\n");  // DEL *.* asked, and nobody said yes
  EXPECT_TRUE(fs::is_empty(Here));
  EXPECT_EQ(Out, "All files in directory will be deleted!\nAre you sure (Y/N)?\n");

  fs::create_directories(C / "SUB");
  Spit(C / "SUB" / "X.BAT", "@echo off\r\necho %0 %1\r\n");
  plat::StdCaptureStart();
  shell::RunBatchFile("C:\\SUB\\X.BAT", "arg");
  EXPECT_EQ(plat::StdCaptureTake(), "C:\\SUB\\X.BAT arg\n");
}

// A batch file that is there but cannot be read fails the whole run, at any depth, with
// DOS's words for it; the lines after the CALL still run. One that is not there at all is a
// command not found, as a missing program is.
TEST_F(BatchTest, ABatchFileThatCannotBeReadFailsTheRun) {
  Spit(C / "T.BAT", "@echo off\r\ncall C:\\IN\r\necho after\r\n");
  struct {
    const char* Name;
    int Opens;           // DosOpen calls that succeed before the rest fail (-1: all do)
    uintmax_t InSize;    // of C:\IN.BAT, 0 for none
    const char* Output;  // after IN.BAT's own line, if any
    bool Fails;
  } Cases[] = {
      {"not there", -1, 0, "Bad command or file name\nafter\n", false},
      {"cannot be opened", 1, 1, "Batch file missing\nafter\n", true},
      {"too large", -1, (1u << 20) + 16, "after\n", true},
      {"read, after runs that failed", -1, 1, "in\nafter\n", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    fs::remove(C / "IN.BAT");
    if (Case.InSize > 0) {
      Spit(C / "IN.BAT", "@echo in\r\n");
      if (Case.InSize > 1) fs::resize_file(C / "IN.BAT", Case.InSize);
    }
    plat::SetDosOpenLimit(Case.Opens);
    const int Res = Run("C:\\T");
    plat::SetDosOpenLimit(-1);
    EXPECT_EQ(Out, Case.Output);
    EXPECT_EQ(Res != 0, Case.Fails);
    plat::SetDosOpenLimit(Case.Opens);
    EXPECT_EQ(shell::RunBatchFile("C:\\T.BAT") != 0, Case.Fails);
    plat::SetDosOpenLimit(-1);
  }
}

}  // namespace
