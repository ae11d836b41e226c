// The DOS file system tests' fixture: drive C: on a folder of the test's own, and the host
// files under it read and written directly.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos/DosFs.h"
#include "support/TempDrives.h"

class DosFsTest : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"dosfs"};
  std::string Root = Tmp.Map('C').string();

  void Put(const std::string& Rel, const std::string& Bytes) {
    std::filesystem::create_directories(std::filesystem::path(Root + "/" + Rel).parent_path());
    std::ofstream(Root + "/" + Rel, std::ios::binary) << Bytes;
  }
  std::string Get(const std::string& Rel) {
    std::ifstream In(Root + "/" + Rel, std::ios::binary);
    std::stringstream Ss;
    Ss << In.rdbuf();
    return Ss.str();
  }
  static std::string ReadAll(FILE* F) {
    std::string S;
    int C;
    while ((C = fgetc(F)) != EOF) S += static_cast<char>(C);
    return S;
  }
  int Mode(const std::string& Rel) {
    struct stat St {};
    EXPECT_EQ(stat((Root + "/" + Rel).c_str(), &St), 0) << Rel;
    return St.st_mode & 0777;
  }
};
