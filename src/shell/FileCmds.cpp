// CD, MD, RD, TYPE, DEL, REN and COPY on DOS paths of the mapped drives. A command that
// makes, removes or renames a name drops the folder readings that the lookups keep
// (FolderListings.h) before it starts: the lines after it see what it did.
#include <cstdio>
#include <cstring>

#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/FolderListings.h"
#include "platform/term/Teletype.h"
#include "shell/CmdState.h"
#include "shell/Commands.h"

namespace shell {

namespace {

// At least Count paths were given; else DOS's message.
bool HasParams(const std::vector<std::string>& Paths, size_t Count) {
  if (Paths.size() >= Count) return true;
  CmdMsg("Required parameter missing\n");
  return false;
}

// One part of a new name (the name or the extension) by the pattern of a REN, as DOS
// makes it: "?" keeps the old name's character at its place, "*" the rest of the old
// part, any other character stands for itself. What follows a "*" counts for nothing.
std::string RenamedPart(const std::string& Pattern, const std::string& Old) {
  std::string New;
  for (size_t i = 0; i < Pattern.size(); ++i) {
    if (Pattern[i] == '*') {
      if (i < Old.size()) New += Old.substr(i);
      break;
    }
    if (Pattern[i] != '?')
      New += Pattern[i];
    else if (i < Old.size())
      New += Old[i];
  }
  return New;
}

std::string RenamedBy(const std::string& Pattern, const std::string& Old) {
  auto Split = [](const std::string& Name, std::string& Base, std::string& Ext) {
    size_t Dot = Name.rfind('.');
    Base = Name.substr(0, Dot);
    Ext = Dot == std::string::npos ? std::string() : Name.substr(Dot + 1);
  };
  std::string PBase, PExt, OBase, OExt;
  Split(Pattern, PBase, PExt);
  Split(Old, OBase, OExt);
  std::string Base = RenamedPart(PBase, OBase);
  std::string Ext = RenamedPart(PExt, OExt);
  if (Base.empty()) return std::string();
  return Ext.empty() ? Base : Base + "." + Ext;
}

// A path of a batch line that leads off the drives: DOS's words for a file that may not be
// used (each command's own, as COMMAND.COM says them).
bool Denied(bool Allowed, const std::string& Message) {
  if (Allowed) return false;
  CmdMsg(Message);
  return true;
}

// A file renamed, unless its new name is taken (by a folder too).
bool RenameToFree(const std::string& From, const std::string& To) {
  plat::ffblk Found;
  return plat::FindFirst(To.c_str(), Found, plat::FA_DIREC) != 0 &&
         plat::DosRename(From.c_str(), To.c_str()) == 0;
}

// REN with "*" or "?": every file that matches, each by the new name's pattern. A name
// that is taken, or that the pattern leaves empty, is passed over; the others go on.
int RenameMatches(const std::string& From, const std::string& NewName) {
  const std::string Folder = From.substr(0, NameStart(From));
  bool AllOk = true;
  std::vector<std::string> Names = plat::FindAll(From.c_str());  // all first: none twice
  for (const std::string& Old : Names) {
    std::string New = RenamedBy(NewName, Old);
    if (EqNoCase(New, Old.c_str())) continue;  // the name it has
    if (New.empty() || !RenameToFree(Folder + Old, Folder + New)) AllOk = false;
  }
  if (Names.empty() || !AllOk) {
    CmdMsg("Duplicate file name or file not found\n");
    return 1;
  }
  return 0;
}

}  // namespace

int CmdCd(const std::string&, const std::string& Args) { return ChangeDir(ArgText(Args)); }

int CmdMd(const std::string&, const std::string& Args) {
  plat::ForgetFolderListings();
  std::vector<std::string> Paths = PathWords(Args);
  if (!HasParams(Paths, 1)) return 1;
  const std::string Abs = AbsPath(Paths[0]);
  if (!MayReachName(Abs) || plat::DosMkdir(Abs.c_str()) != 0) {
    CmdMsg("Unable to create directory\n");
    return 1;
  }
  return 0;
}

int CmdRd(const std::string&, const std::string& Args) {
  plat::ForgetFolderListings();
  std::vector<std::string> Paths = PathWords(Args);
  if (!HasParams(Paths, 1)) return 1;
  std::string Abs = AbsPath(Paths[0]);
  if (St().DosCwd && EqNoCase(Abs, CurDirText(Abs[0]).c_str())) {
    CmdMsg("Attempt to remove current directory - " + Paths[0] + "\n");
    return 1;
  }
  if (!MayReachName(Abs) || plat::DosRmdir(Abs.c_str()) != 0) {
    CmdMsg("Invalid path, not directory,\nor directory not empty\n");
    return 1;
  }
  return 0;
}

int CmdType(const std::string&, const std::string& Args) {
  std::vector<std::string> Paths = PathWords(Args);
  if (!HasParams(Paths, 1)) return 1;
  const std::string Abs = AbsPath(Paths[0]);
  if (!HasWildcard(Paths[0]) && Denied(MayReach(Abs), "Access denied - " + Paths[0] + "\n"))
    return 1;
  FILE* In = HasWildcard(Paths[0]) ? nullptr : plat::DosOpen(Abs.c_str(), "rt");
  if (!In) {
    CmdMsg("File not found - " + Paths[0] + "\n");
    return 1;
  }
  char Buf[16384];
  size_t N;
  while ((N = fread(Buf, 1, sizeof Buf, In)) > 0) {
    const char* End = static_cast<const char*>(memchr(Buf, 0x1a, N));
    CmdOut(std::string(Buf, End ? static_cast<size_t>(End - Buf) : N));
    if (End) break;  // the text ends at Ctrl-Z
  }
  fclose(In);
  return 0;
}

int CmdDel(const std::string&, const std::string& Args) {
  plat::ForgetFolderListings();
  std::vector<std::string> Paths = PathWords(Args);
  if (!HasParams(Paths, 1)) return 1;
  std::string Abs = AbsPath(Paths[0]);
  if (plat::DosIsDir(Abs.c_str())) Abs += "\\*.*";
  if (Denied(MayReachName(Abs), "Access denied\n")) return 1;
  std::string Folder = Abs.substr(0, NameStart(Abs));
  std::string Name = Abs.substr(NameStart(Abs));
  std::vector<std::string> Names;
  if (HasWildcard(Name))
    Names = plat::FindAll(Abs.c_str());
  else if (plat::DosIsFile(Abs.c_str()))
    Names.push_back(Name);
  if (Names.empty()) {
    CmdMsg("File not found\n");
    return 1;
  }
  if (Name == "*.*" || Name == "*") {
    // Every file of a folder: DOS asks first, and with nobody to answer nothing goes (at
    // login without a word).
    if (St().BootMode && !plat::TeleInIsTerm()) return 1;
    CmdTell("All files in directory will be deleted!\nAre you sure (Y/N)?");
    int Key = CmdAskKey();
    CmdTell(Key > ' ' && Key < 127 ? std::string(1, static_cast<char>(Key)) + "\n" : "\n");
    if (Key != 'y' && Key != 'Y') return 1;
  }
  for (const std::string& N : Names) {
    if (plat::DosRemove((Folder + N).c_str()) != 0) {
      CmdMsg("Access denied\n");
      return 1;
    }
  }
  return 0;
}

int CmdRen(const std::string&, const std::string& Args) {
  plat::ForgetFolderListings();
  std::vector<std::string> Paths = PathWords(Args);
  if (!HasParams(Paths, 2)) return 1;
  std::string From = AbsPath(Paths[0]);
  const std::string& NewName = Paths[1];
  if (NameStart(NewName) != 0) {
    CmdMsg("Invalid parameter\n");
    return 1;
  }
  if (Denied(MayReachName(From), "Access denied\n")) return 1;
  if (HasWildcard(From) || HasWildcard(NewName)) return RenameMatches(From, NewName);
  if (!plat::DosIsFile(From.c_str()) ||
      !RenameToFree(From, From.substr(0, NameStart(From)) + NewName)) {
    CmdMsg("Duplicate file name or file not found\n");
    return 1;
  }
  return 0;
}

int CmdCopy(const std::string&, const std::string& Args) {
  plat::ForgetFolderListings();
  if (!BatchMayGoOn(100)) return 1;
  return DoCopy(ArgText(Args));
}

}  // namespace shell
