// Questions about files and folders on DOS paths, and the few changes the command
// interpreter makes to them beyond the streams of DosStreams.h: what a DOS program asks of
// the file system through its own calls.
#pragma once

namespace plat {

bool DosIsDir(const char* DosPath);                    // an existing folder
bool DosIsFile(const char* DosPath);                   // an existing regular file
bool DosSameFile(const char* DosA, const char* DosB);  // both name one existing file
int DosRmdir(const char* DosPath);                     // 0, or -1 (not there, not empty)
// The host file at HostPath is the file of DosPath itself, by whatever name it is reached.
bool DosIsHostFile(const char* DosPath, const char* HostPath);
// Makes a copy's file owner-only, keeping the owner's execute bit of the file it was
// copied from (a program stays a program). 0 or -1.
int DosSetCopyMode(const char* DosCopy, const char* DosFrom);

}  // namespace plat
