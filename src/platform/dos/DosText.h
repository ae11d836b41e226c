// Streams on host descriptors, binary or DOS text, for the DOS file system's opens and
// temporary files. Within the platform only: callers open streams with DosOpen.
#pragma once
#include <cstdio>

namespace plat {

// The stream of an open descriptor, binary or DOS text (every line break written as CR LF;
// on reading the CR before an LF dropped, and the text ended at a Ctrl-Z). Kind is fopen's
// 'r', 'w' or 'a', Plus its "+". The descriptor is closed when no stream can be made.
FILE* StreamOnFd(int Fd, char Kind, bool Plus, bool Text);
// The host descriptor under a stream, binary or DOS text; -1 when there is none.
int StreamFd(FILE* Stream);

}  // namespace plat
