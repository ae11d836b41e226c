// File operations of the data-file module and the fault seam that tests drive.
#include "datafile/DfIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "datafile/RemStore.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostMessage.h"

static DfFaultHookFn FaultHook = nullptr;
static int32_t FaultOpNo = 0;

void SetDfFaultHook(DfFaultHookFn Hook) {
  FaultHook = Hook;
  FaultOpNo = 0;
}

// True when the test hook wants the next operation to fail.
static bool FaultNow() {
  if (!FaultHook) return false;
  return FaultHook(++FaultOpNo);
}

FILE* DfOpen(const char* DosPath, const char* Mode) {
  if (FaultNow()) {
    errno = EIO;
    return nullptr;
  }
  return plat::DosOpen(DosPath, Mode, true);
}

bool DfWrite(const void* Buf, size_t Len, FILE* Fp, bool Flush) {
  if (FaultNow()) {
    // A full disk takes part of a block: write half and report the failure, so that the
    // callers meet the fragment a real one leaves.
    std::fwrite(Buf, 1, Len / 2, Fp);
    std::fflush(Fp);
    return false;
  }
  if (std::fwrite(Buf, 1, Len, Fp) != Len) return false;
  return !Flush || std::fflush(Fp) == 0;
}

bool DfWriteAt(FILE* Fp, int64_t Pos, const void* Buf, size_t Len) {
  if (FaultNow()) {
    plat::WriteStreamAt(Fp, Pos, Buf, Len / 2);  // as a full disk leaves it
    errno = ENOSPC;
    return false;
  }
  return plat::WriteStreamAt(Fp, Pos, Buf, Len) == 0;
}

bool DfCopyRanges(FILE* From, const plat::FileRange* Ranges, size_t Count, FILE* To) {
  if (FaultNow()) {
    // As a full disk leaves it: the first half of the bytes there, the rest missing.
    int64_t Left = 0;
    for (size_t I = 0; I < Count; ++I) Left += Ranges[I].Len;
    Left /= 2;
    std::vector<plat::FileRange> Half;
    for (size_t I = 0; I < Count && Left > 0; ++I) {
      Half.push_back({Ranges[I].From, std::min(Ranges[I].Len, Left)});
      Left -= Half.back().Len;
    }
    plat::CopyStreamRanges(From, Half.data(), Half.size(), To);
    return false;
  }
  return plat::CopyStreamRanges(From, Ranges, Count, To) == 0;
}

bool DfCopyRecords(const plat::MappedStream& From, const int32_t* At, size_t Count,
                   plat::FileRange Tail, FILE* To) {
  if (FaultNow()) {
    From.CopyBlocks(RemRecSize, At, Count / 2, To);  // as a full disk leaves it
    return false;
  }
  return From.CopyBlocks(RemRecSize, At, Count, To) == 0 &&
         (Tail.Len == 0 || From.CopyRanges(&Tail, 1, To) == 0);
}

bool DfBeginReplace(plat::FileReplacement& New, const char* Target) {
  if (FaultNow()) {
    New.Abandon();
    return false;
  }
  const bool Notes = std::strcmp(Target, DatPath) == 0;
  if (New.Begin(
          Target,
          {.KeepMode = Notes, .KeepOwner = Notes, .SyncFolder = false, .OnlyWritable = Notes}))
    return true;
  if (!New.Refusal().empty())
    plat::HostMessage(std::string(Target) + " (" + plat::DosHostPath(Target) + ") " +
                      New.Refusal() + ": it is left as it is");
  return false;
}

bool DfCommit(plat::FileReplacement& New) {
  if (FaultNow()) {
    New.Abandon();
    return false;
  }
  return New.Commit();
}

bool DfCommit(FILE* Fp) {
  if (FaultNow()) return false;
  return plat::CommitStream(Fp) == 0;
}

bool DfPutInPlace(plat::FileReplacement& New) {
  if (FaultNow()) {
    New.Abandon();
    return false;
  }
  return New.PutInPlace();
}

bool DfSyncFolder(const char* Target) {
  if (FaultNow()) {
    // The platform's own sync failing, so that what it says is what a user would read.
    const plat::ReplaceFaultHook Was = plat::SetReplaceFaultHook(
        [](plat::ReplaceStep S) { return S == plat::ReplaceStep::SyncFolder; });
    plat::SyncFolderOf(Target);
    plat::SetReplaceFaultHook(Was);
    return false;
  }
  return plat::SyncFolderOf(Target);
}

bool DfLinkTemp(const char* Source, std::string& TmpPath) {
  TmpPath.clear();
  if (FaultNow()) return false;
  return plat::DosLinkTemp(Source, TmpPath) == 0;
}

bool DfReplace(const std::string& TmpPath, const char* Target, bool KeepMode) {
  if (FaultNow()) return false;
  return plat::DosReplaceFile(TmpPath.c_str(), Target, KeepMode) == 0;
}

void MakeSidePath(char* Out, const char* Ext) {
  constexpr size_t Cap = 30;
  size_t Len = FieldLen(DatPath, Cap - 1);
  std::memcpy(Out, DatPath, Len);
  Out[Len] = '\0';
  // Back to the last ".", as the backup name has always been made.
  size_t Keep = Len;
  while (Keep > 0 && Out[Keep - 1] != '.') --Keep;
  if (Keep == 0) {
    // No extension at all: add one rather than lose the whole name.
    Keep = Len;
    if (Keep < Cap - 1) Out[Keep++] = '.';
  }
  size_t ExtLen = std::strlen(Ext);
  if (ExtLen > Cap - 1 - Keep) ExtLen = Cap - 1 - Keep;
  std::memcpy(Out + Keep, Ext, ExtLen);
  Out[Keep + ExtLen] = '\0';
}
