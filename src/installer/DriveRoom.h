// Room on the drives for what an installation writes, asked before it writes anything.
#pragma once
#include <cstdint>

#include "platform/dos/DosFs.h"

// The room on a drive in bytes, and the size of its clusters.
struct DriveRoom {
  uint64_t Free = 0, Cluster = 0;
};

DriveRoom RoomFrom(const plat::dfree& Answer);
// False when the drive does not answer.
bool RoomOf(char Drive, DriveRoom& Room);
// The drive without room for all that an installation into the program folder Path (such
// as "D:\TAVO") writes on it, or 0 when both it and C: have it; Free then gets that
// drive's free bytes. Own is the free-space answer of Path's drive. Run in the
// distribution folder.
char DriveShortOfRoom(const char* Path, const plat::dfree& Own, uint64_t& Free);
