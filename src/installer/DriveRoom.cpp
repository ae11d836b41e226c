// Sizes are known before anything is written: the distribution's files, the boot file as it
// stands, and the command files, whose lines depend on the program folder alone.
#include "installer/DriveRoom.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"

DriveRoom RoomFrom(const plat::dfree& Answer) {
  DriveRoom Room;
  Room.Cluster = static_cast<uint64_t>(Answer.df_sclus) * Answer.df_bsec;
  Room.Free = Answer.df_avail * Room.Cluster;
  return Room;
}

bool RoomOf(char Drive, DriveRoom& Room) {
  plat::dfree Answer;
  if (plat::GetDiskFree(Drive - 64, Answer) != 0) return false;
  Room = RoomFrom(Answer);
  return true;
}

namespace {

// A file takes whole clusters.
uint64_t OnDisk(uint64_t Size, uint64_t Cluster) {
  return Cluster == 0 ? Size : (Size + Cluster - 1) / Cluster * Cluster;
}

uint64_t SizeOf(const char* DosPath) {
  plat::ffblk Found;
  return plat::FindFirst(DosPath, Found, plat::FA_NORMAL) == 0 ? Found.ff_fsize : 0;
}

// A command file, or the block the boot file gets: "echo off", the line, "echo on".
uint64_t ComFileSize(const char* Path, const char* Keyword) {
  char Line[80];
  snprintf(Line, sizeof Line, "%s\\TAVOK %s %s\\", Path, Keyword, Path);
  return strlen("echo off\r\n") + strlen(Line) + strlen("\r\n") + strlen("echo on\r\n");
}

}  // namespace

// Each file is counted whole, and none that it replaces is taken off: the new file is
// written beside the old one before it takes its place, and the old one is kept till the
// run ends. The boot file may double, as every line break of it is written as CR LF. A new
// folder takes a cluster.
char DriveShortOfRoom(const char* Path, const plat::dfree& OwnAnswer, uint64_t& Free) {
  const char Own = Path[0];
  const DriveRoom OnOwn = RoomFrom(OwnAnswer);
  DriveRoom OnC = OnOwn;
  if (Own != 'C' && !RoomOf('C', OnC)) return 0;  // the steps will tell
  const uint64_t Block = ComFileSize(Path, "CK");
  uint64_t NeedC = OnDisk(ComFileSize(Path, "CK"), OnC.Cluster) +
                   OnDisk(ComFileSize(Path, "ADDDEL"), OnC.Cluster);
  if (plat::DosIsFile("C:\\AUTOEXEC.BAT")) {
    const uint64_t Boot = SizeOf("C:\\AUTOEXEC.BAT");
    NeedC += OnDisk(Boot, OnC.Cluster) + OnDisk(2 * Boot + Block, OnC.Cluster);
  } else {
    NeedC += OnDisk(Block, OnC.Cluster);
  }
  uint64_t NeedOwn = plat::DosIsDir(Path) ? 0 : OnOwn.Cluster;
  for (const std::string& Program : plat::FindAll("TAVO*.EXE"))
    NeedOwn += OnDisk(SizeOf(Program.c_str()), OnOwn.Cluster);
  const std::string DatPath = std::string(Path) + "\\TAVOK.DAT";
  if (!plat::DosIsFile(DatPath.c_str())) NeedOwn += OnDisk(SizeOf("TAVOK.DAT"), OnOwn.Cluster);
  if (Own == 'C') NeedOwn += NeedC;
  if (NeedOwn > OnOwn.Free) {
    Free = OnOwn.Free;
    return Own;
  }
  if (Own != 'C' && NeedC > OnC.Free) {
    Free = OnC.Free;
    return 'C';
  }
  return 0;
}
