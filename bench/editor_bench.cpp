// The editor on a data file of 32,767 notes: how long a browse step (F4 Search) takes from
// the key to the screen drawn, and how long the quit after one added note takes
// (compaction and sorting). The session runs in-process on the platform's fakes: keys from
// a script, the tick counter advancing at once, standard output captured, so what is timed
// is the editor's own work and its file access.
//
//   editor_bench [steps] [quits]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console/Windows.h"
#include "datafile/RemRecord.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "editor/EdLoop.h"
#include "platform/dos/DosFs.h"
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

constexpr int32_t NumNotes = 32767;

std::vector<Clock::time_point> MenuTimes;
void OnWait(int Where) {
  if (Where == EdWaitMainMenu) MenuTimes.push_back(Clock::now());
}

void MakeFile(const fs::path& P) {
  std::mt19937 Rng(1993);
  std::ofstream Out(P, std::ios::binary);
  for (int32_t I = 0; I < NumNotes; ++I) {
    RemRecordInfo R;
    std::memset(&R, 0, sizeof R);
    if (I % 8 == 7) {  // one note in eight deleted, as a file between two quits has them
      std::memcpy(R.ID, DelStr, sizeof DelStr);
      std::memcpy(R.Date, DelStr, sizeof DelStr);
      std::memcpy(R.Event, DelStr, sizeof DelStr);
    } else {
      std::snprintf(R.Date, sizeof R.Date, "%02u/%02u/%02u", unsigned(Rng() % 12 + 1),
                    unsigned(Rng() % 28 + 1), unsigned(Rng() % 10 + 90));
      std::snprintf(R.Event, sizeof R.Event, "Note number %d about something to remember", I);
      std::snprintf(R.AdvanceNotice, sizeof R.AdvanceNotice, "%u", unsigned(Rng() % 30));
      std::snprintf(R.RemindEveryYear, sizeof R.RemindEveryYear, "%s", Rng() % 2 ? "Y" : "N");
    }
    Out.write(reinterpret_cast<const char*>(&R), sizeof R);
  }
}

void StartSession(const fs::path& Dir, int Month = 6, int Day = 15) {
  plat::SetDriveMap('C', Dir.string());
  twtest::StartEditorRun(1993, Month, Day, "C:\\TAVO\\", "C:\\TAVO\\TAVOK.DAT");
  EdWaitHook = OnWait;
  MenuTimes.clear();
}

double Ms(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

void Report(const char* What, std::vector<double> V) {
  std::sort(V.begin(), V.end());
  std::printf("%-34s n=%-4zu median %8.3f ms   p95 %8.3f ms   max %8.3f ms\n", What, V.size(),
              V[V.size() / 2], V[std::min(V.size() - 1, V.size() * 95 / 100)], V.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int Steps = argc > 1 ? std::atoi(argv[1]) : 200;
  const int Quits = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string F1{'\0', 59}, F2{'\0', 60}, F4{'\0', 62}, F5{'\0', 63};

  fs::path Dir =
      fs::temp_directory_path() / ("tw-edbench-" + std::to_string(std::random_device()()));
  fs::create_directories(Dir / "TAVO");
  const fs::path Dat = Dir / "TAVO" / "TAVOK.DAT";

  // ---- browse steps
  MakeFile(Dat);
  StartSession(Dir);
  std::string Keys;
  for (int I = 0; I < Steps; ++I) Keys += F4;
  plat::KbdSetScript(Keys + F5);
  plat::StdCaptureStart();
  RunEditor();
  plat::StdCaptureTake();
  std::vector<double> StepMs;
  for (size_t I = 2; I < MenuTimes.size(); ++I)
    StepMs.push_back(Ms(MenuTimes[I] - MenuTimes[I - 1]));
  std::printf("data file: %d notes, %ju bytes\n", NumNotes,
              static_cast<uintmax_t>(fs::file_size(Dat)));
  std::printf("%-34s %8.3f ms\n", "first browse step (finds the start)",
              Ms(MenuTimes[1] - MenuTimes[0]));
  Report("browse step (F4 Search)", StepMs);

  // ---- the first step when no note comes after today: the start is looked for through
  // the whole file before the search wraps to its first record
  StartSession(Dir, 12, 31);
  plat::KbdSetScript(F4 + F5);
  plat::StdCaptureStart();
  RunEditor();
  plat::StdCaptureTake();
  std::printf("%-34s %8.3f ms\n", "first step, no note after today",
              Ms(MenuTimes[1] - MenuTimes[0]));

  // ---- the quit after one added note
  std::vector<double> QuitMs;
  for (int Q = 0; Q < Quits; ++Q) {
    fs::remove(Dir / "TAVO" / "TAVOK.BAK");
    MakeFile(Dat);
    StartSession(Dir);
    plat::KbdSetScript(F1 + F1 + "\r" + "n" + F2 + "Bench note\r" + F4 + F5);
    plat::StdCaptureStart();
    RunEditor();
    const Clock::time_point End = Clock::now();
    plat::StdCaptureTake();
    QuitMs.push_back(Ms(End - MenuTimes.back()));
  }
  Report("quit after one addition", QuitMs);

  ResetStoreGlobals();
  std::error_code Ec;
  fs::remove_all(Dir, Ec);
  return 0;
}
