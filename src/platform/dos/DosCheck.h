// Questions asked before a program writes anything, so that it can refuse at once rather
// than stop half way.
#pragma once

namespace plat {

// A folder: files can be made in it. A file: it can be written, and replaced in one step
// (its folder, or a symlink's target's folder, takes a new file). A name that does not
// exist: its folder takes a new file. False when the drive is not mapped.
bool DosCanWrite(const char* DosPath);

}  // namespace plat
