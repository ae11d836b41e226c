// Whether a DOS path really stays on the mapped drives: links inside a drive are followed
// wherever they lead, names not made yet count where they would be made, and a drive's own
// folder may be a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/dos/FolderListings.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace {

TEST(DriveBounds, LinksCountWhereTheyLead) {
  twtest::TempDrives Tmp{"bounds"};
  const fs::path C = Tmp.Map('C', "C");
  const fs::path Out = Tmp.Root / "out";
  fs::create_directories(C / "DIR");
  fs::create_directories(Out / "SUB");
  twtest::Spit(Out / "victim.txt", "secret");
  fs::create_directories(Tmp.Root / "D-real");
  fs::create_directory_symlink(Tmp.Root / "D-real", Tmp.Root / "D-link");
  plat::SetDriveMap('D', (Tmp.Root / "D-link").string());  // a drive that is a link itself
  fs::create_directory_symlink(Out, C / "OUTLINK");
  fs::create_symlink(Out / "victim.txt", C / "VLINK.TXT");
  fs::create_symlink(Out / "new.txt", C / "DANGLE");  // a file written here is made outside
  fs::create_symlink("DIR/NEW.TXT", C / "INDANGLE");  // ... and this one inside
  fs::create_directory_symlink(C / "DIR", C / "INLINK");
  fs::create_directory_symlink(Tmp.Root / "D-real", C / "TOD");
  fs::create_symlink("LOOP", C / "LOOP");
  fs::create_symlink("../../out/victim.txt", C / "DIR" / "UP.TXT");

  struct Case {
    const char* Path;
    bool Reaches;  // DosPathInsideDrives
    bool Names;    // DosNameInsideDrives
  };
  twtest::Spit(C / "DIR" / "Here.txt", "x");
  const Case Cases[] = {
      {"c:\\dir\\here.txt", true, true},       // there, and no link on the way
      {"C:\\INLINK\\HERE.TXT", true, true},    // there, through a link inside
      {"C:\\OUTLINK\\SUB", false, false},      // there, through a link out
      {"C:\\DIR\\A.TXT", true, true},          // not there yet, in a real folder
      {"C:\\NEW\\DEEPER\\X.TXT", true, true},  // nor its folders
      {"c:\\inlink\\a.txt", true, true},       // a link to a folder of the drive
      {"C:\\TOD\\X.TXT", true, true},          // a link to another drive's folder
      {"D:\\X.TXT", true, true},               // on a drive whose folder is a link
      {"C:\\INDANGLE", true, true},
      {"C:\\OUTLINK", false, true},  // the link itself may go; what it leads to may not
      {"C:\\OUTLINK\\VICTIM.TXT", false, false},
      {"C:\\OUTLINK\\SUB\\NEW\\X.TXT", false, false},
      {"C:\\OUTLINK\\..\\DIR\\A.TXT", true, true},  // ".." as DOS takes it, on the name
      {"C:\\VLINK.TXT", false, true},
      {"C:\\DANGLE", false, true},
      {"C:\\DIR\\UP.TXT", false, true},
      {"C:\\LOOP", false, true},
      {"C:\\LOOP\\X", false, false},
      {"Q:\\X.TXT", false, false},   // no such drive
      {"DIR\\A.TXT", false, false},  // no drive: a host path, not one of the drives
  };
  // Alike when the names are looked up in the folders' kept readings, as the interpreter's
  // lookups do.
  for (const bool Listed : {false, true}) {
    plat::ForgetFolderListings();
    std::optional<plat::ListedLookups> Scope;
    if (Listed) Scope.emplace();
    for (const Case& K : Cases) {
      SCOPED_TRACE(std::string(K.Path) + (Listed ? " (listed)" : ""));
      EXPECT_EQ(plat::DosPathInsideDrives(K.Path), K.Reaches);
      EXPECT_EQ(plat::DosNameInsideDrives(K.Path), K.Names);
    }
  }
  plat::ForgetFolderListings();
  EXPECT_FALSE(fs::exists(Out / "new.txt"));  // a question only: nothing is made
}

}  // namespace
