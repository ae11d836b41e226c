// Fuzz target for the batch-file reader: any bytes as a batch file on drive C: run through
// the command interpreter without a crash. The run is confined to its drive: program lines
// start nothing and no path outside the drive's folder resolves, whatever the file says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"
#include "platform/StdOut.h"
#include "shell/CmdInterp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string& Drive = fuzzhost::RunFolder("batfuzz");
  fuzzhost::ConfineToDrive(Drive);
  fuzzhost::EmptyFolder(Drive);
  fuzzhost::PutFile(Drive + "/FUZZ.BAT", Data, Size);

  shell::ResetCmdInterp();
  plat::StdCaptureStart();
  shell::RunCommand("C:\\FUZZ.BAT");
  plat::StdCaptureTake();
  return 0;
}
