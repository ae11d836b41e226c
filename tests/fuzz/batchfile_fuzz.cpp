// Fuzz target for the batch-file reader: any bytes as a batch file on drive C: run through
// the command interpreter without a crash. The run is confined to its drive: program lines
// start nothing and no path outside the drive's folder resolves, whatever the file says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"
#include "platform/dos/DosFs.h"
#include "platform/term/StdOut.h"
#include "shell/CmdInterp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string& Drive = fuzzhost::RunFolder("batfuzz");
  fuzzhost::ConfineToDrive(Drive);
  fuzzhost::EmptyFolder(Drive);
  fuzzhost::PutFile(Drive + "/FUZZ.BAT", Data, Size);

  shell::ResetCmdInterp();
  plat::StdCaptureStart();
  // A batch file that names itself twice runs 2^16 times before the nesting limit stops
  // it, and one that loops never ends, on DOS too. Batch files and copies are opened
  // through DosOpen, so a budget of opens bounds each run without changing what it does
  // until the budget is spent.
  plat::SetDosOpenLimit(200);
  shell::RunCommand("C:\\FUZZ.BAT");
  plat::SetDosOpenLimit(-1);
  plat::StdCaptureTake();
  return 0;
}
