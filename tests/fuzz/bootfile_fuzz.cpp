// Fuzz target for the boot-file reader: any bytes as C:\AUTOEXEC.BAT go through the
// installer's boot-file step. The step succeeds, the backup holds the former file byte for
// byte, a boot file that had the check is left alone and any other runs it on a line of its
// own, no temporary file is left, and a second installation finds the check there and
// changes nothing.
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

// The text of a boot file as a DOS text stream gives it: up to the first Ctrl-Z, with the
// CR of each CR LF dropped.
std::string DosText(const std::string& Bytes) {
  std::string Text;
  for (size_t I = 0; I < Bytes.size() && Bytes[I] != '\x1a'; ++I)
    if (Bytes[I] != '\r' || I + 1 == Bytes.size() || Bytes[I + 1] != '\n') Text += Bytes[I];
  return Text;
}

bool IsCheckLine(const std::string& Text, size_t Start, size_t Len) {
  const std::string Want = "C:\\TAVO\\TAVOK CK C:\\TAVO\\\n";
  if (Len != Want.size()) return false;
  for (size_t I = 0; I < Len; ++I)
    if (std::toupper(static_cast<unsigned char>(Text[Start + I])) != Want[I]) return false;
  return true;
}

// One piece of the text, as the installer reads them (a line with its break, or the next
// 158 characters of a longer one), is the check line of C:\TAVO with its break.
bool HasCheckPiece(const std::string& Text) {
  for (size_t Start = 0; Start < Text.size();) {
    size_t Len = 0;
    while (Start + Len < Text.size() && Len < 158)
      if (Text[Start + Len++] == '\n') break;
    if (IsCheckLine(Text, Start, Len)) return true;
    Start += Len;
  }
  return false;
}

// A whole line of the text is that check line: the block the installer puts in.
bool HasCheckLine(const std::string& Text) {
  for (size_t Start = 0; Start < Text.size();) {
    size_t End = Text.find('\n', Start);
    if (End == std::string::npos) return false;  // the last line counts only with its break
    if (IsCheckLine(Text, Start, End + 1 - Start)) return true;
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
  // A boot file that has the check already is left as it was; any other gets it on a line
  // of its own.
  if (HasCheckPiece(DosText(Before)))
    TW_REQUIRE(Once == Before);
  else
    TW_REQUIRE(HasCheckLine(DosText(Once)));
  TW_REQUIRE(OnlyBootFiles(Drive));

  TW_REQUIRE(BootFileStep("C:\\TAVO") == 0);
  TW_REQUIRE(fuzzhost::ReadFile(Boot) == Once);
  TW_REQUIRE(fuzzhost::ReadFile(Back) == Once);
  TW_REQUIRE(OnlyBootFiles(Drive));
  plat::StdCaptureTake();
  return 0;
}
