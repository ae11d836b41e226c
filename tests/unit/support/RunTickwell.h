// The front command run in the test's own process, as "tickwell WORDS...", with what it
// writes to standard output and standard error caught.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Cli.h"

namespace twtest {

inline int RunTickwellCaught(std::vector<std::string> Words, std::string& Out, std::string& Err) {
  Words.insert(Words.begin(), "tickwell");
  std::vector<char*> Argv;
  for (std::string& W : Words) Argv.push_back(W.data());
  Argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int Rc = cli::RunTickwell(static_cast<int>(Words.size()), Argv.data());
  Out = testing::internal::GetCapturedStdout();
  Err = testing::internal::GetCapturedStderr();
  return Rc;
}

}  // namespace twtest
