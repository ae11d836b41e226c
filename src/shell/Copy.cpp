// copy, done in-process. The destination is written whole (plat::FileReplacement): into a
// fresh temporary file, renamed into place only when complete, so an interrupted copy never
// leaves a cut-off file under the real name (and never a cut-off data file or boot-file
// backup). A destination that is a link to a file stays a link: the file it leads to is
// replaced.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"
#include "shell/CmdState.h"

namespace shell {

namespace {

std::string CopiedLine(int Count) {
  char Line[40];
  snprintf(Line, sizeof Line, "%9d file(s) copied\n", Count);
  return Line;
}

// Says why nothing was copied, and that nothing was.
int NoneCopied(const std::string& Message) {
  CmdMsg(Message + "\n");
  CmdOut(CopiedLine(0));
  return 1;
}

const char* SpaceOrOther(const char* Other) {
  return (errno == ENOSPC || errno == EDQUOT) ? "Insufficient disk space" : Other;
}

struct CopySource {
  std::string Shown;  // as the user named it, for the lines copy prints
  std::string Path;
  bool Ascii = false;  // read up to its first Ctrl-Z
};

// The files a source names: the one file, or with "*" or "?" in its name each that
// matches. A source that is not there names none.
void AddSources(const std::string& Src, bool HostOk, bool Ascii, std::vector<CopySource>& Out) {
  std::string Abs = AbsPath(Src, HostOk);
  if (!HasWildcard(Src.substr(NameStart(Src)))) {
    if (plat::DosIsFile(Abs.c_str())) Out.push_back({Src, Abs, Ascii});
    return;
  }
  for (const std::string& Name : plat::FindAll(Abs.c_str()))
    Out.push_back(
        {Src.substr(0, NameStart(Src)) + Name, Abs.substr(0, NameStart(Abs)) + Name, Ascii});
}

// The message for the first source that a batch file may not read (a link takes it off
// the drives), or "".
std::string DeniedSource(const std::vector<CopySource>& Sources) {
  for (const CopySource& S : Sources)
    if (!MayReach(S.Path)) return "Access denied - " + S.Shown;
  return "";
}

// A destination named on the line as a path, or the message that refuses it.
const char* DestError(const std::string& Dest, bool HostOk, std::string& Abs) {
  if (HasWildcard(Dest)) return "File creation error";
  Abs = AbsPath(Dest, HostOk);
  return plat::DosHostPath(Abs.c_str()).empty() ? "Invalid drive" : nullptr;
}

// The source's own name in a folder.
std::string InFolder(const std::string& Folder, const std::string& Source) {
  return Folder + (EndsWithSep(Folder) ? "" : "\\") + Source.substr(NameStart(Source));
}

struct CopyTarget {
  std::string DosPath;
  std::string LastSource;
  // The copy keeps the mode it is given here, not the mode of a file it replaces.
  plat::FileReplacement File;
  const char* Error = nullptr;  // the DOS message when something failed
};

bool TargetOpen(CopyTarget& T) {
  if (T.File.Begin(T.DosPath.c_str(), {.KeepMode = false})) return true;
  T.Error = SpaceOrOther("File creation error");
  return false;
}

// Appends the source's bytes: all of them, or in ASCII mode those before its first Ctrl-Z.
bool TargetAppend(CopyTarget& T, const std::string& Source, bool Ascii = false) {
  FILE* In = plat::DosOpen(Source.c_str(), "rb");
  if (!In) {
    T.Error = "Read error";
    return false;
  }
  T.LastSource = Source;
  char Buf[16384];
  bool Ok = true;
  bool AtEnd = false;
  size_t N;
  while (Ok && !AtEnd && (N = fread(Buf, 1, sizeof Buf, In)) > 0) {
    if (const void* Eof = Ascii ? memchr(Buf, 0x1a, N) : nullptr) {
      N = static_cast<size_t>(static_cast<const char*>(Eof) - Buf);
      AtEnd = true;
    }
    if (fwrite(Buf, 1, N, T.File.Stream()) != N) {
      T.Error = SpaceOrOther("Write error");
      Ok = false;
    }
  }
  if (Ok && ferror(In)) {
    T.Error = "Read error";
    Ok = false;
  }
  fclose(In);
  return Ok;
}

bool TargetFinish(CopyTarget& T, bool Ok) {
  if (Ok && !T.File.Commit()) {
    T.Error = "Insufficient disk space";
    Ok = false;
  }
  if (Ok && plat::DosSetCopyMode(T.File.TempPath().c_str(), T.LastSource.c_str()) != 0) Ok = false;
  // A destination that is a link keeps it, and the file it leads to is replaced, as at
  // every name; a device or a FIFO there is never replaced.
  if (Ok && !T.File.PutInPlace()) Ok = false;
  if (!Ok) {
    T.File.Abandon();
    if (!T.Error) T.Error = "File creation error";
    return false;
  }
  return true;
}

bool CopyOne(CopyTarget& T, const std::vector<CopySource>& Sources) {
  if (!TargetOpen(T)) return false;
  bool Ok = true;
  for (size_t i = 0; Ok && i < Sources.size(); ++i)
    Ok = TargetAppend(T, Sources[i].Path, Sources[i].Ascii);
  return TargetFinish(T, Ok);
}

bool IsCopySwitch(const std::string& Word) {
  return Word.size() == 2 && Word[0] == '/' && std::strchr("ABVYabvy", Word[1]) != nullptr;
}

// ---------------------------------------------------------------- COPY A+B+... [C] ---

struct JoinSource {
  std::string Name;   // as written
  bool Ascii = true;  // read up to its first Ctrl-Z
};

struct JoinLine {
  std::vector<JoinSource> Sources;
  std::string Dest;       // empty: the first source is added to
  bool DestAscii = true;  // a Ctrl-Z ends what is written
  std::string TooMany;    // a name after the destination
};

// The words of a joining copy: names, "+" between sources, switches. A host path keeps a
// "+" of its name; "/A" and "/B" hold for the name before them and for those after,
// until the next one. Without either, a joining copy is in ASCII mode.
JoinLine ParseJoin(const std::string& Text) {
  std::vector<std::string> Words;
  for (const std::string& W : SplitWords(Text)) {
    if (W[0] == '/') {
      Words.push_back(W);
      continue;
    }
    std::string Cur;
    for (char Ch : W) {
      if (Ch != '+') {
        Cur += Ch;
        continue;
      }
      if (!Cur.empty()) Words.push_back(Cur);
      Words.emplace_back("+");
      Cur.clear();
    }
    if (!Cur.empty()) Words.push_back(Cur);
  }
  JoinLine J;
  bool Ascii = true;
  bool Joined = false;  // the next name is one more source
  bool HaveDest = false;
  for (const std::string& W : Words) {
    if (W == "+") {
      Joined = true;
    } else if (IsCopySwitch(W)) {
      char Which = Upper(W[1]);
      if (Which != 'A' && Which != 'B') continue;  // /V and /Y change nothing here
      Ascii = Which == 'A';
      if (HaveDest)
        J.DestAscii = Ascii;
      else if (!J.Sources.empty())
        J.Sources.back().Ascii = Ascii;
    } else if (HaveDest) {
      if (J.TooMany.empty()) J.TooMany = W;
    } else if (J.Sources.empty() || Joined) {
      J.Sources.push_back({W, Ascii});
      Joined = false;
    } else {
      J.Dest = W;
      J.DestAscii = Ascii;
      HaveDest = true;
    }
  }
  return J;
}

int CopyJoined(const std::string& Text) {
  JoinLine J = ParseJoin(Text);
  if (J.Sources.empty()) {
    CmdMsg("Required parameter missing\n");
    return 1;
  }
  if (!J.TooMany.empty()) {
    CmdMsg("Too many parameters - " + J.TooMany + "\n");
    return 1;
  }
  const bool HostOk = !InBatch();
  std::vector<CopySource> Files;
  // A source that is not there is passed over, as DOS does.
  for (const JoinSource& Src : J.Sources) AddSources(Src.Name, HostOk, Src.Ascii, Files);
  if (Files.empty()) return NoneCopied("File not found - " + J.Sources[0].Name);
  if (std::string Denied = DeniedSource(Files); !Denied.empty()) return NoneCopied(Denied);

  // The destination: the file named, the first source's name in a folder named, or, with
  // none, the first source itself, which the others are added to.
  std::string Dest;
  if (J.Dest.empty()) {
    if (HasWildcard(J.Sources[0].Name)) return NoneCopied("File creation error");
    Dest = AbsPath(J.Sources[0].Name, HostOk);
  } else {
    if (const char* Error = DestError(J.Dest, HostOk, Dest)) return NoneCopied(Error);
    if (EndsWithSep(J.Dest) || plat::DosIsDir(Dest.c_str())) Dest = InFolder(Dest, Files[0].Path);
  }
  if (!MayReach(Dest)) return NoneCopied("Access denied");
  // Only the first source may be the destination (it is added to); a later one would be
  // gone before it was read.
  for (size_t i = 1; i < Files.size(); ++i)
    if (plat::DosSameFile(Files[i].Path.c_str(), Dest.c_str()))
      return NoneCopied("Content of destination lost before copy");

  CopyTarget T;
  T.DosPath = Dest;
  const bool Open = TargetOpen(T);
  bool Ok = Open;
  for (size_t i = 0; Ok && i < Files.size(); ++i) {
    CmdOut(Files[i].Shown + "\n");
    Ok = TargetAppend(T, Files[i].Path, Files[i].Ascii);
  }
  if (Ok && J.DestAscii && fputc(0x1a, T.File.Stream()) == EOF) {
    T.Error = SpaceOrOther("Write error");
    Ok = false;
  }
  if (Open) Ok = TargetFinish(T, Ok);
  if (!Ok) return NoneCopied(T.Error ? T.Error : "File creation error");
  CmdOut(CopiedLine(1));
  return 0;
}

// Each source into a file of its own name, as many as can be; the count copied. AllOk is
// cleared when one is not.
int CopyEach(const std::vector<CopySource>& Sources, const std::vector<std::string>& Targets,
             bool Wild, bool& AllOk) {
  int Copied = 0;
  for (size_t i = 0; i < Sources.size(); ++i) {
    const CopySource& S = Sources[i];
    if (Wild) CmdOut(S.Shown + "\n");
    CopyTarget T;
    T.DosPath = Targets[i];
    if (plat::DosSameFile(S.Path.c_str(), T.DosPath.c_str())) {
      CmdMsg("File cannot be copied onto itself\n");
      AllOk = false;
      continue;
    }
    if (!CopyOne(T, {S})) {
      CmdMsg(std::string(T.Error) + "\n");
      AllOk = false;
      break;
    }
    ++Copied;
  }
  return Copied;
}

// Several sources and one file: DOS combines them, one after the other.
bool CopyCombined(const std::vector<CopySource>& Sources, const std::string& DestAbs, bool Wild) {
  bool Ok = true;
  for (const CopySource& S : Sources) {
    if (plat::DosSameFile(S.Path.c_str(), DestAbs.c_str())) {
      CmdMsg(Wild ? "Content of destination lost before copy\n"
                  : "File cannot be copied onto itself\n");
      Ok = false;
    }
  }
  if (!Ok) return false;
  if (Wild)
    for (const CopySource& S : Sources) CmdOut(S.Shown + "\n");
  CopyTarget T;
  T.DosPath = DestAbs;
  if (CopyOne(T, Sources)) return true;
  CmdMsg(std::string(T.Error) + "\n");
  return false;
}

}  // namespace

int DoCopy(const std::string& ArgText) {
  std::vector<std::string> Args;
  for (const std::string& W : SplitWords(ArgText)) {
    // Sources joined by "+" are copied one after the other into one file.
    if (W[0] != '/' && W.find('+') != std::string::npos) return CopyJoined(ArgText);
    // /A /B /V /Y change nothing here; any other word is a path, a host one included.
    if (!IsCopySwitch(W)) Args.push_back(W);
  }
  if (Args.empty()) {
    CmdMsg("Required parameter missing\n");
    return 1;
  }
  if (Args.size() > 2) {
    CmdMsg("Too many parameters - " + Args[2] + "\n");
    return 1;
  }
  const std::string& Src = Args[0];
  std::string Dest = Args.size() > 1 ? Args[1] : std::string();

  // A command line given by hand may name host paths; a batch file (a boot file from a DOS
  // drive) works on the mapped drives only, and there "/" is a DOS separator.
  const bool HostOk = !InBatch();
  bool Wild = HasWildcard(Src.substr(NameStart(Src)));
  std::vector<CopySource> Sources;
  AddSources(Src, HostOk, false, Sources);
  if (Sources.empty()) return NoneCopied("File not found - " + Src);
  if (std::string Denied = DeniedSource(Sources); !Denied.empty()) return NoneCopied(Denied);

  // The destination: a folder (each file keeps its name) or one file.
  std::string DestAbs;
  if (!Dest.empty())
    if (const char* Error = DestError(Dest, HostOk, DestAbs)) return NoneCopied(Error);
  bool ToFolder = Dest.empty() || EndsWithSep(Dest) || plat::DosIsDir(DestAbs.c_str());
  std::vector<std::string> Targets;
  for (const CopySource& S : Sources) {
    if (!ToFolder)
      Targets.push_back(DestAbs);
    else
      Targets.push_back(Dest.empty() ? AbsPath(S.Path.substr(NameStart(S.Path)))
                                     : InFolder(DestAbs, S.Path));
  }
  // Every file it would write is on the drives, or none is written.
  for (const std::string& Target : Targets)
    if (!MayReach(Target)) return NoneCopied("Access denied");

  int Copied = 0;
  bool AllOk = true;
  if (ToFolder) {
    Copied = CopyEach(Sources, Targets, Wild, AllOk);
  } else {
    AllOk = CopyCombined(Sources, DestAbs, Wild);
    Copied = AllOk ? 1 : 0;
  }
  CmdOut(CopiedLine(Copied));
  return (AllOk && Copied > 0) ? 0 : 1;
}

}  // namespace shell
