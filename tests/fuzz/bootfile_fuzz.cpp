// Fuzz target for the boot-file reader: any bytes as C:\AUTOEXEC.BAT go through the
// installer's boot-file step. The step succeeds, the backup holds the former file byte for
// byte, the new boot file runs the check on a line of its own, no temporary file is left,
// and a second installation finds the check there and changes nothing.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzHost.h"
#include "installer/BootFiles.h"
#include "platform/term/StdOut.h"
#include "shell/CmdInterp.h"

namespace {

// Nothing but the boot file and its backup: a temporary file left over means a step
// did not finish or clean up.
bool OnlyBootFiles(const std::string& Folder) {
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
    const std::string Name = Entry.path().filename().string();
    if (Name != "AUTOEXEC.BAT" && Name != "AUTOEXEC.REM") return false;
  }
  return true;
}

// A line of the text, as the installer reads it (CR LF or LF ending each line, without
// regard to case), that runs the check of C:\TAVO.
bool HasCheckLine(const std::string& Text) {
  const std::string Want = "C:\\TAVO\\TAVOK CK C:\\TAVO\\";
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string::npos) break;  // the last line counts only with its break
    std::string Line = Text.substr(Start, End - Start);
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    bool Same = Line.size() == Want.size();
    for (size_t I = 0; Same && I < Want.size(); ++I)
      Same = std::toupper(static_cast<unsigned char>(Line[I])) == Want[I];
    if (Same) return true;
    Start = End + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string& Drive = fuzzhost::RunFolder("bootfuzz");
  fuzzhost::ConfineToDrive(Drive);
  fuzzhost::EmptyFolder(Drive);
  const std::string Boot = Drive + "/AUTOEXEC.BAT";
  const std::string Back = Drive + "/AUTOEXEC.REM";
  fuzzhost::PutFile(Boot, Data, Size);
  const std::string Before(reinterpret_cast<const char*>(Data), Size);

  shell::ResetCmdInterp();
  plat::StdCaptureStart();
  TW_REQUIRE(BootFileStep("C:\\TAVO") == 0);
  TW_REQUIRE(fuzzhost::ReadFile(Back) == Before);
  const std::string Once = fuzzhost::ReadFile(Boot);
  TW_REQUIRE(HasCheckLine(Once));
  TW_REQUIRE(OnlyBootFiles(Drive));

  TW_REQUIRE(BootFileStep("C:\\TAVO") == 0);
  TW_REQUIRE(fuzzhost::ReadFile(Boot) == Once);
  TW_REQUIRE(fuzzhost::ReadFile(Back) == Once);
  TW_REQUIRE(OnlyBootFiles(Drive));
  plat::StdCaptureTake();
  return 0;
}
