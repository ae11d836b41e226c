// The boot file C:\AUTOEXEC.BAT and the command files C:\REMCK.BAT and C:\REMADD.BAT.
//
// Every file here is written whole (plat::DosWriteWhole): into a fresh temporary file of our
// own (never a name someone could have planted a link at), then put over the old one in one
// step, so a crash or a full disk leaves either the former file or the new one, never half
// of either. The replaced file keeps its mode and owner, and a boot file that is a symlink
// keeps its link. The boot file is rebuilt from its own content; C:\AUTOEXEC.REM is only the
// user's copy of the former file, and it must be that before we touch the boot file at all.
#include "installer/BootFiles.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/StrHelp.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/FixedText.h"
#include "shell/CmdInterp.h"

namespace {

const char BootName[] = "C:\\AUTOEXEC.BAT";
const char BootBackName[] = "C:\\AUTOEXEC.REM";
constexpr char CtrlZ = 0x1A;

bool FormerBootFile = false;

// A line read from the boot file comes in pieces of at most this many characters (a read
// with room for 159 including the terminator).
constexpr int16_t PieceMax = 158;

// ---------------------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------------------

// "<Path>\TAVOK <Keyword> <Path>\", cut to fit Room-1 characters.
void MkComLine(char* Dest, size_t Room, const char* Path, const char* Keyword) {
  snprintf(Dest, Room, "%s\\TAVOK %s %s\\", Path, Keyword, Path);
}

// One piece of a text stream, as a line read with a limit of 159 returns it: up to and
// including the next line break, or the next 158 characters of a longer line. The length
// is returned so that a stray NUL byte in the file is copied like any other byte.
int16_t ReadPiece(FILE* Stream, char* Buf) {
  int16_t Len = 0;
  while (Len < PieceMax) {
    int Ch = getc(Stream);
    if (Ch == EOF) break;
    Buf[Len++] = static_cast<char>(Ch);
    if (Ch == '\n') break;
  }
  Buf[Len] = '\0';
  return Len;
}

bool SameNoCase(const char* Piece, int16_t Len, const char* Text) {
  if (static_cast<size_t>(Len) != strlen(Text)) return false;
  for (int16_t i = 0; i < Len; ++i) {
    if (toupper(static_cast<unsigned char>(Piece[i])) !=
        toupper(static_cast<unsigned char>(Text[i])))
      return false;
  }
  return true;
}

// True when both files exist and hold the same bytes.
bool SameFileBytes(const char* DosA, const char* DosB) {
  FILE* A = plat::DosOpen(DosA, "rb");
  if (!A) return false;
  FILE* B = plat::DosOpen(DosB, "rb");
  if (!B) {
    fclose(A);
    return false;
  }
  bool Same = true;
  char BufA[512];
  char BufB[512];
  for (;;) {
    size_t NA = fread(BufA, 1, sizeof BufA, A);
    size_t NB = fread(BufB, 1, sizeof BufB, B);
    if (NA != NB || memcmp(BufA, BufB, NA) != 0) {
      Same = false;
      break;
    }
    if (NA == 0) break;
  }
  if (ferror(A) || ferror(B)) Same = false;
  fclose(A);
  fclose(B);
  return Same;
}

// A three-line command file: "echo off", the command line, "echo on".
int WriteComFile(const char* DosPath, const char* ComStr) {
  const auto Write = [ComStr](FILE* Out) {
    return fputs("echo off\n", Out) >= 0 && fputs(ComStr, Out) >= 0 && fputs("\n", Out) >= 0 &&
           fputs("echo on\n", Out) >= 0;
  };
  return plat::DosWriteWhole(DosPath, Write, {.Text = true});
}

// Text bytes into a binary stream as a DOS text stream writes them: LF as CR LF.
bool PutText(FILE* Out, const char* Text, size_t Len) {
  for (size_t i = 0; i < Len; ++i) {
    if (Text[i] == '\n' && putc('\r', Out) == EOF) return false;
    if (putc(Text[i], Out) == EOF) return false;
  }
  return true;
}

// Counts Len more bytes read of the boot file: true, and said once, when they take it past
// the bound (its size was not what it holds, or it grows as it is read).
bool ReadPastBound(size_t& Read, int16_t Len) {
  Read += static_cast<size_t>(Len);
  if (Read <= plat::MaxFixedTextBytes) return false;
  plat::DosSayPastBound(BootName, -1);
  return true;
}

// Every byte of a file from its first Ctrl-Z on (nothing when it has none): the text ends
// there, and the rest is kept as it stands.
bool ReadFromCtrlZ(const char* DosPath, std::string& Tail) {
  Tail.clear();
  FILE* In = plat::DosOpen(DosPath, "rb");
  if (!In) return false;
  bool Seen = false;
  bool Past = false;
  size_t Read = 0;
  int Ch;
  while (!Past && (Ch = getc(In)) != EOF) {
    if (Ch == CtrlZ) Seen = true;
    if (Seen) Tail += static_cast<char>(Ch);
    Past = ReadPastBound(Read, 1);
  }
  bool Ok = !ferror(In) && !Past;
  fclose(In);
  return Ok;
}

}  // namespace

// =======================================================================================
// The boot-file step of the installation
// =======================================================================================

int BootFileStep(const char* Path) {
  plat::ffblk Found;
  FormerBootFile = plat::FindFirst("c:\\autoexec.bat", Found, plat::FA_NORMAL) == 0;
  if (FormerBootFile) {
    // One past the bound is never copied (the installation has refused one already; this
    // one has grown since).
    if (const int64_t Size = plat::DosSizePastBound(BootName); Size >= 0) {
      plat::DosSayPastBound(BootName, Size);
      return -1;
    }
    // The backup is refreshed on every installation, even when the check line is there.
    if (shell::RunCommand("Copy c:\\autoexec.bat c:\\autoexec.rem") != 0) return -1;
    return ModAuto(Path) < 0 ? -1 : 0;
  }
  return MakeAuto(Path) < 0 ? -1 : 0;
}

bool BootFileHadFormer() { return FormerBootFile; }

// =======================================================================================
// ModAuto: put the check block before the last line of an existing boot file
// =======================================================================================

int ModAuto(const char* Path) {
  char ComLine[80];
  char ComPlusLine[80];
  char CurLine[162];
  int32_t LineCnt = 0;
  int16_t ExFlag = 0;
  int16_t IFlag = 0;
  int32_t Cnt = 0;
  // Pieces in front of the piece that starts the last line: the block goes there, so that
  // it never lands inside a line longer than one piece.
  int32_t LastLineAt = 0;

  MkComLine(ComLine, sizeof ComLine - 1, Path, "CK");  // room left for the line break
  snprintf(ComPlusLine, sizeof ComPlusLine, "%s", ComLine);
  StrCatChar(ComPlusLine, 10);

  // Opening for update also tells us whether we may change the file at all.
  FILE* Boot = plat::DosOpen(BootName, "r+t");
  if (!Boot) return -1;
  // A boot file past the bound is left as it is.
  if (const int64_t Size = plat::DosSizePastBound(BootName); Size >= 0) {
    plat::DosSayPastBound(BootName, Size);
    fclose(Boot);
    return -1;
  }

  bool AtLineStart = true;
  size_t Read = 0;
  while (IFlag == 0) {
    int16_t Len = ReadPiece(Boot, CurLine);
    if (Len == 0) {
      IFlag = -1;
      break;
    }
    if (ReadPastBound(Read, Len)) {
      fclose(Boot);
      return -1;
    }
    if (AtLineStart) LastLineAt = LineCnt;
    // Every piece is compared, the later pieces of a long line too: the boot file has the
    // check as soon as one piece read is the check line with its line break.
    if (SameNoCase(CurLine, Len, ComPlusLine)) {
      ExFlag = 1;
      IFlag = -1;
    }
    ++LineCnt;
    AtLineStart = CurLine[Len - 1] == '\n';
  }
  if (ExFlag == 1) {
    fclose(Boot);
    return 1;
  }
  if (ferror(Boot)) {
    fclose(Boot);
    return -1;
  }

  // The user's former boot file must be safe in the backup before we replace it.
  if (!SameFileBytes(BootName, BootBackName)) {
    fclose(Boot);
    return -1;
  }

  std::string Tail;
  if (!ReadFromCtrlZ(BootName, Tail)) {
    fclose(Boot);
    return -1;
  }
  // Binary, with the text's line breaks written as DOS text does, so that the bytes from
  // a Ctrl-Z on go back exactly as they were.
  const auto Write = [&](FILE* Out) {
    rewind(Boot);
    bool Ok = true;
    for (Cnt = 0; Cnt < LastLineAt && Ok; ++Cnt) {
      int16_t Len = ReadPiece(Boot, CurLine);
      Ok = PutText(Out, CurLine, static_cast<size_t>(Len));
    }
    const char EchoOff[] = "echo off\n";
    const char EchoOn[] = "echo on\n";
    Ok = Ok && PutText(Out, EchoOff, sizeof EchoOff - 1) &&
         PutText(Out, ComPlusLine, strlen(ComPlusLine)) && PutText(Out, EchoOn, sizeof EchoOn - 1);
    // The former last line, every piece of it, with or without its line break.
    size_t Again = 0;
    while (Ok) {
      int16_t Len = ReadPiece(Boot, CurLine);
      if (Len == 0) break;
      Ok = !ReadPastBound(Again, Len) && PutText(Out, CurLine, static_cast<size_t>(Len));
    }
    if (ferror(Boot)) Ok = false;
    return Ok && fwrite(Tail.data(), 1, Tail.size(), Out) == Tail.size();
  };
  const int Res = plat::DosWriteWhole(BootName, Write);
  fclose(Boot);
  return Res;
}

// =======================================================================================
// MakeAuto: a new boot file holding only the check block
// =======================================================================================

int MakeAuto(const char* Path) {
  char ComLine[80];
  MkComLine(ComLine, sizeof ComLine, Path, "CK");
  return WriteComFile(BootName, ComLine) == 0 ? 1 : -1;
}

// =======================================================================================
// MkRemBat: C:\REMCK.BAT and C:\REMADD.BAT
// =======================================================================================

int MkRemBat(const char* Path) {
  char ComStrCk[60];
  char ComStrAdd[60];
  char RemCk[40];
  char RemAdd[40];
  MkComLine(ComStrCk, sizeof ComStrCk, Path, "CK");
  MkComLine(ComStrAdd, sizeof ComStrAdd, Path, "ADDDEL");
  snprintf(RemCk, sizeof RemCk, "%s", "C:\\REMCK.BAT");
  snprintf(RemAdd, sizeof RemAdd, "%s", "C:\\REMADD.BAT");

  if (WriteComFile(RemCk, ComStrCk) != 0) return -1;
  if (WriteComFile(RemAdd, ComStrAdd) != 0) return -1;
  return 1;
}
