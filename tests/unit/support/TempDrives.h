// A folder of one test's own under /tmp, with DOS drive letters mapped into it: made when
// the fixture is made, taken away with all it holds when the fixture goes, and the DOS file
// system's mappings back at their start state at both ends.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos/DosFs.h"

namespace twtest {

struct TempDrives {
  std::filesystem::path Root;

  explicit TempDrives(const std::string& Tag) {
    std::string Templ = "/tmp/tw-" + Tag + "-XXXXXX";
    if (mkdtemp(Templ.data()) == nullptr) ADD_FAILURE() << "no temporary folder for " << Tag;
    Root = Templ;
    plat::ResetDosFs();
  }
  ~TempDrives() {
    plat::ResetDosFs();
    std::error_code Ec;
    std::filesystem::remove_all(Root, Ec);
  }
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  // Maps Letter onto the folder Sub of Root (Root itself when Sub is empty), made first.
  std::filesystem::path Map(char Letter, const std::string& Sub = "") {
    const std::filesystem::path Folder = Sub.empty() ? Root : Root / Sub;
    std::filesystem::create_directories(Folder);
    plat::SetDriveMap(Letter, Folder.string());
    return Folder;
  }
};

}  // namespace twtest
