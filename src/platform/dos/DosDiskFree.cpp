// Free space of a drive's host folder, in DOS units.
#include "platform/dos/DosDiskFree.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <string>

#include "platform/dos/DosPaths.h"

namespace plat {

namespace {

int (*FakeDiskFree)(int Drive, dfree& Out) = nullptr;

}  // namespace

void ConvBytesToDosFree(uint64_t TotalBytes, uint64_t AvailBytes, dfree& Out) {
  // 512-byte sectors and at most 64 of them to a cluster: the largest DOS disk, 65535
  // clusters of 32 KB, holds 2,147,450,880 bytes. A bigger host disk looks like that one.
  const uint64_t BytesPerSec = 512;
  uint64_t SecPerClus = 1;
  while (SecPerClus < 64 && TotalBytes / (SecPerClus * BytesPerSec) > 65535) SecPerClus *= 2;
  uint64_t ClusBytes = SecPerClus * BytesPerSec;
  uint64_t Total = std::min<uint64_t>(TotalBytes / ClusBytes, 65535);
  uint64_t Avail = std::min<uint64_t>(AvailBytes / ClusBytes, Total);
  Out.df_total = static_cast<uint16_t>(Total);
  Out.df_avail = static_cast<uint16_t>(Avail);
  Out.df_sclus = static_cast<uint16_t>(SecPerClus);
  Out.df_bsec = static_cast<uint16_t>(BytesPerSec);
}

int GetDiskFree(int Drive, dfree& Out) {
  if (FakeDiskFree != nullptr) return FakeDiskFree(Drive, Out);
  if (Drive < 1 || Drive > 26) return -1;
  std::string Folder = DriveFolder(static_cast<char>('A' + Drive - 1));
  if (Folder.empty()) return -1;
  struct stat St {};
  if (stat(Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) return -1;
  struct statvfs Vfs {};
  if (statvfs(Folder.c_str(), &Vfs) != 0) return -1;
  uint64_t Frag = Vfs.f_frsize != 0 ? Vfs.f_frsize : Vfs.f_bsize;
  ConvBytesToDosFree(static_cast<uint64_t>(Vfs.f_blocks) * Frag,
                     static_cast<uint64_t>(Vfs.f_bavail) * Frag, Out);
  return 0;
}

void DiskFreeSetFake(int (*Query)(int Drive, dfree& Out)) { FakeDiskFree = Query; }

}  // namespace plat
