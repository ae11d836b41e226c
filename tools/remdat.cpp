// remdat: a reminder data file from a readable list of notes, and back.
//
//   remdat write NOTES.TXT TAVOK.DAT   make the data file (nothing is written on a bad line)
//   remdat print TAVOK.DAT             the data file as such a list, on standard output
//
// The list's form is that of datafile/NoteText.h.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafile/NoteText.h"
#include "datafile/RemRecord.h"
#include "host/HelpVersion.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/HostFile.h"

namespace {

// A lone --help or --version is answered here; any other command line is remdat's own.
const char RemdatUsage[] =
    "usage: remdat write NOTES.TXT DATAFILE   make the data file from a list of notes\n"
    "       remdat print DATAFILE             the data file as such a list\n"
    "\n"
    "Exit status: 0 done, 1 a bad line in the list (nothing written), 2 a failure or a\n"
    "wrong command line. The list's form is in tickwell-notes(5).\n";

// The whole of a file; false on a failure to open or read it, said on standard error.
bool ReadWholeFile(const char* Path, std::string& Bytes) {
  FILE* In = std::fopen(Path, "rb");
  if (!In) {
    std::fprintf(stderr, "remdat: %s: %s\n", Path, std::strerror(errno));
    return false;
  }
  char Buf[4096];
  size_t Got;
  while ((Got = std::fread(Buf, 1, sizeof Buf, In)) > 0) Bytes.append(Buf, Got);
  bool ReadErr = std::ferror(In) != 0;
  std::fclose(In);
  if (ReadErr) std::fprintf(stderr, "remdat: %s: read error\n", Path);
  return !ReadErr;
}

// ---------------------------------------------------------------- writing the data file

// Through a temporary file beside the target (or the file a link there leads to), made
// durable and renamed into place: the target is either the old file or the whole new one,
// with the mode and owner it had. A data file that this user may not write, as the editor
// may not, or whose owner a new file cannot be given, is refused and left as it is.
bool WriteFileAtomically(const std::string& Dest, const std::string& Bytes) {
  std::string Why;
  switch (plat::PutHostFile(Dest, Bytes, {.OnlyWritable = true}, Why)) {
    case plat::HostWrite::Done:
      return true;
    case plat::HostWrite::Unsynced:  // in place, and said to be so
      return false;
    case plat::HostWrite::Failed:
      break;
  }
  std::fprintf(stderr, "remdat: %s: %s; nothing written\n", Dest.c_str(), Why.c_str());
  return false;
}

// Only one run changes a data file at a time: an editor open on this file (or a check
// marking in it) holds the lock of its folder, and the new file would pull the notes away
// under it.
int WriteUnderLock(const char* DatFile, const std::string& Bytes) {
  int LockId = plat::TryLockData(DatFile);
  if (LockId < 0) {
    if (LockId == plat::LOCK_BUSY)
      std::fprintf(stderr,
                   "remdat: %s is open in the editor: close it and try again; "
                   "nothing written\n",
                   DatFile);
    else
      std::fprintf(stderr,
                   "remdat: %s: its folder cannot be locked (does it exist, may "
                   "you read it?); nothing written\n",
                   DatFile);
    return 2;
  }
  bool Ok = WriteFileAtomically(DatFile, Bytes);
  plat::UnlockData(LockId);
  return Ok ? 0 : 2;
}

int CmdWrite(const char* ListPath, const char* DatFile) {
  std::string Text, Frag;
  if (!ReadWholeFile(ListPath, Text)) return 2;
  std::vector<RemRecordInfo> Recs;
  std::vector<std::string> Errors;
  if (!ReadNoteList(Text, Recs, Frag, Errors)) {
    for (const std::string& Line : Errors)
      std::fprintf(stderr, "remdat: %s:%s\n", ListPath, Line.c_str());
    std::fprintf(stderr, "remdat: nothing written to %s\n", DatFile);
    return 1;
  }
  return WriteUnderLock(DatFile, JoinDataBytes(Recs, Frag));
}

// ---------------------------------------------------------------- printing

int CmdPrint(const char* DatFile) {
  std::string Bytes, Frag;
  if (!ReadWholeFile(DatFile, Bytes)) return 2;
  std::vector<RemRecordInfo> Recs;
  SplitDataBytes(Bytes, Recs, Frag);
  std::string Text = NoteListHeader(DatFile, Recs, Frag) + WriteNoteList(Recs, Frag);
  std::fwrite(Text.data(), 1, Text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 2;
}

int Usage() {
  std::fputs(
      "usage: remdat write NOTES.TXT DATAFILE\n"
      "       remdat print DATAFILE\n",
      stderr);
  return 2;
}

}  // namespace

int main(int Argc, char** Argv) {
  if (int Rc = host::AnswerHelpVersion(Argc, Argv, "remdat", RemdatUsage); Rc >= 0) return Rc;
  if (Argc == 4 && std::strcmp(Argv[1], "write") == 0) return CmdWrite(Argv[2], Argv[3]);
  if (Argc == 3 && std::strcmp(Argv[1], "print") == 0) return CmdPrint(Argv[2]);
  return Usage();
}
