// The command interpreter: runs one command line in the current folder and returns when it
// is done. copy (with wildcards and DOS paths, done in-process), batch files (echo off,
// echo on, rem, program lines) and programs named by a DOS path (found as .EXE or .BAT
// without regard to case). Anything else prints "Bad command or file name".
#pragma once

namespace plat {

int RunCommand(const char* CmdLine);  // 0 when the command ran, non-zero otherwise

}  // namespace plat
