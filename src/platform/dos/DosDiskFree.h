// The free space of a drive, in the units and within the limits DOS reports it in.
#pragma once
#include <cstdint>

namespace plat {

struct dfree {
  uint16_t df_total = 0;  // total clusters
  uint16_t df_avail = 0;  // available clusters
  uint16_t df_sclus = 0;  // sectors per cluster
  uint16_t df_bsec = 0;   // bytes per sector
};

// Free space of a drive (1 is A:): 0 and Out filled for a mapped drive whose folder exists,
// -1 otherwise. Within DOS limits: avail x sectors x bytes never exceeds 2,147,450,880.
int GetDiskFree(int Drive, dfree& Out);
// The DOS form of a host disk's size: 512-byte sectors, at most 64 to a cluster, at most
// 65535 clusters (what GetDiskFree reports for the host's numbers).
void ConvBytesToDosFree(uint64_t TotalBytes, uint64_t AvailBytes, dfree& Out);

// Test seam.
void DiskFreeSetFake(int (*Query)(int Drive, dfree& Out));  // nullptr: the host answers

}  // namespace plat
