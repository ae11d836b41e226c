// The editor's quit after one added note, the 32,767th, the most a data file holds: the
// session runs in-process on the platform's fakes (keys from a script, the tick counter advancing
// at once, standard output captured) against a real folder, and what is timed is the quit alone,
// from the main menu's F5 to the end of the run: compaction, sorting, the backup, and their writes
// and syncs. The data file is on the disk before the session starts, as it is when a user opens the
// editor.
//
//   bench_quit [runs] [sorted|shuffled]
//                         prints one line per run: the quit's time in ms and the data
//                         file's size in bytes afterwards. The file is sorted before the
//                         addition, or in an order of no rule (as right after an import).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/Windows.h"
#include "datafile_work.h"
#include "dates/DateStr.h"
#include "editor/EdLoop.h"
#include "platform/pc/SysDate.h"
#include "platform/pc/Ticks.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"
#include "support/EditorStart.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

Clock::time_point LastMenu;
void OnWait(int Where) {
  if (Where == EdWaitMainMenu) LastMenu = Clock::now();
}

}  // namespace

int main(int argc, char** argv) {
  const int Runs = argc > 1 ? std::atoi(argv[1]) : 1;
  const bool Shuffled = argc > 2 && std::string(argv[2]) == "shuffled";
  const std::string F1{'\0', 59}, F2{'\0', 60}, F4{'\0', 62}, F5{'\0', 63};
  for (int R = 0; R < Runs; ++R) {
    dfbench::Folder F;  // drive C: is the folder, the data file C:\TAVOK.DAT
    dfbench::WriteDataFile(F.Dat(), Shuffled ? dfbench::Shape::Shuffled : dfbench::Shape::Sorted,
                           dfbench::Notes - 1);
    twtest::StartEditorRun(1993, 6, 15, "", "C:\\TAVOK.DAT");  // the folder's data file
    EdWaitHook = OnWait;
    plat::KbdSetScript(F1 + F1 + "\r" + "n" + F2 + "Bench note\r" + F4 + F5);
    plat::StdCaptureStart();
    RunEditor();
    const Clock::time_point End = Clock::now();
    std::string Out = plat::StdCaptureTake();
    if (Out.find("Finished") == std::string::npos) {
      std::fprintf(stderr, "the quit did not finish: %s\n", Out.c_str());
      return 1;
    }
    std::printf("%.3f %ju\n", std::chrono::duration<double, std::milli>(End - LastMenu).count(),
                static_cast<uintmax_t>(fs::file_size(F.Dat())));
  }
  return 0;
}
