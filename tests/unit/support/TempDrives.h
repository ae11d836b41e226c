// The one place the tests get folders of their own and DOS drives in them.
//
// TempFolder: a fresh folder under /tmp (or another parent), taken away with all it holds
// when the object goes. TempDrives: such a folder with DOS drive letters mapped into it,
// and the DOS file system's mappings and fakes (a path marked read-only among them) back at
// their start state at both ends.
// A fixture holds one as a member; a fixture whose SetUp runs again for each case of a
// table calls Empty from its TearDown, so that every case starts on an empty drive.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"

namespace twtest {

struct TempFolder {
  std::filesystem::path Root;

  // Parent/tw-Tag-XXXXXX, made at once.
  explicit TempFolder(const std::string& Tag, const std::string& Parent = "/tmp") {
    std::string Templ = Parent + "/tw-" + Tag + "-XXXXXX";
    if (mkdtemp(Templ.data()) == nullptr) ADD_FAILURE() << "no temporary folder in " << Parent;
    Root = Templ;
  }
  ~TempFolder() {
    std::error_code Ec;
    std::filesystem::remove_all(Root, Ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Takes away all that Root holds; Root stays.
  void Empty() const {
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(Root, Ec))
      std::filesystem::remove_all(E.path(), Ec);
  }
};

struct TempDrives : TempFolder {
  explicit TempDrives(const std::string& Tag) : TempFolder(Tag) { Reset(); }
  ~TempDrives() { Reset(); }

  // Maps Letter onto the folder Sub of Root (Root itself when Sub is empty), made first.
  std::filesystem::path Map(char Letter, const std::string& Sub = "") const {
    const std::filesystem::path Folder = Sub.empty() ? Root : Root / Sub;
    std::filesystem::create_directories(Folder);
    plat::SetDriveMap(Letter, Folder.string());
    return Folder;
  }

  // An empty folder with no drive mapped into it, as when it was made.
  void Empty() const {
    TempFolder::Empty();
    Reset();
  }

 private:
  static void Reset() {
    plat::ResetDosFs();
    plat::SetHostPathReadOnly("");
  }
};

}  // namespace twtest
