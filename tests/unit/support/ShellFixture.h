// The command interpreter on C: and D: mapped into a folder of the test's own, started
// from a host folder "here" of its own (where no bare command name may reach), with no
// terminal: nobody to answer, nothing to wait for. Run gives a line's result and output.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/term/StdOut.h"
#include "platform/term/Teletype.h"
#include "shell/CmdInterp.h"
#include "support/TempDrives.h"

namespace twtest {

class ShellTest : public ::testing::Test {
 protected:
  TempDrives Tmp{"shell"};
  std::filesystem::path Root = Tmp.Root;
  std::filesystem::path C = Tmp.Map('C', "C");
  std::filesystem::path D = Tmp.Map('D', "D");
  std::filesystem::path Here = Root / "here";
  std::filesystem::path Cwd;
  std::string Out;

  void SetUp() override {
    std::filesystem::create_directories(Here);
    shell::ResetCmdInterp();
    plat::TeleSetFake(false, "");
    Cwd = std::filesystem::current_path();
    std::filesystem::current_path(Here);
  }
  void TearDown() override {
    std::filesystem::current_path(Cwd);
    shell::ResetCmdInterp();
    plat::ResetTeletype();
  }
  int Run(const std::string& Line) {
    plat::StdCaptureStart();
    int Res = shell::RunCommand(Line.c_str());
    Out = plat::StdCaptureTake();
    return Res;
  }
};

}  // namespace twtest
