// The DOS file system on host folders, for the programs above the platform: paths and
// drives (DosPaths.h), finding files (DosFind.h), streams (DosStreams.h, StreamRanges.h),
// temporary files and replacement in one step (DosReplace.h) and free space
// (DosDiskFree.h). Each part is declared in its own header; this one gathers them.
#pragma once
#include "platform/dos/DosDiskFree.h"
#include "platform/dos/DosFind.h"
#include "platform/dos/DosPaths.h"
#include "platform/dos/DosReplace.h"
#include "platform/dos/DosStreams.h"
#include "platform/dos/StreamRanges.h"
