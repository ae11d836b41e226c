// remdat: a reminder data file from a readable list of notes, and back.
//
//   remdat write NOTES.TXT TAVOK.DAT   make the data file (nothing is written on a bad line)
//   remdat print TAVOK.DAT             the data file as such a list, on standard output
//
// One record a line; blank lines and lines starting with '#' are skipped:
//
//   Y 01/01/93 7 New Year's Day       RemindEveryYear, Date, AdvanceNotice, Event to the end
//   id=<text> lmd=<text> N ...        leading tokens set ID and LastModDate
//   raw Y 13/45/93 7 ...              a note as it stands, even one the editor could not
//                                     have stored (without "raw" such a line is refused)
//   deleted                           zero bytes and the three "////////" markers
//   fragment <bytes>                  last line only: bytes behind the last whole record
//
// A field written "-" is empty. Bytes may be escaped \xHH and \\. A field's text is all of
// its stored bytes up to the last one that is not zero, so a terminator inside it shows as
// \x00 and whatever stands behind it comes after: print always gives back the exact bytes
// when its list is written again. A field takes at most its width in bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafile/RemRecord.h"
#include "dates/DateStr.h"
#include "platform/DataLock.h"

namespace {

struct FieldRef {
  const char* Name;
  size_t Offset;
  size_t Width;
};

const FieldRef IdField{"ID", offsetof(RemRecordInfo, ID), sizeof RemRecordInfo::ID};
const FieldRef DateField{"Date", offsetof(RemRecordInfo, Date), sizeof RemRecordInfo::Date};
const FieldRef EventField{"Event", offsetof(RemRecordInfo, Event), sizeof RemRecordInfo::Event};
const FieldRef AdvField{"AdvanceNotice", offsetof(RemRecordInfo, AdvanceNotice),
                        sizeof RemRecordInfo::AdvanceNotice};
const FieldRef YearField{"RemindEveryYear", offsetof(RemRecordInfo, RemindEveryYear),
                         sizeof RemRecordInfo::RemindEveryYear};
const FieldRef LmdField{"LastModDate", offsetof(RemRecordInfo, LastModDate),
                        sizeof RemRecordInfo::LastModDate};

RemRecordInfo DeletedRecord() {
  RemRecordInfo Rec;
  std::memset(&Rec, 0, sizeof Rec);
  std::memcpy(Rec.ID, DelStr, sizeof DelStr);
  std::memcpy(Rec.Date, DelStr, sizeof DelStr);
  std::memcpy(Rec.Event, DelStr, sizeof DelStr);
  return Rec;
}

// ---------------------------------------------------------------- reading the list

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

int HexVal(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// The bytes a token stands for; false with Why set on a bad escape.
bool Unescape(const std::string& Tok, std::string& Out, std::string& Why) {
  Out.clear();
  if (Tok == "-") return true;
  for (size_t I = 0; I < Tok.size(); ++I) {
    if (Tok[I] != '\\') {
      Out += Tok[I];
      continue;
    }
    if (I + 1 < Tok.size() && Tok[I + 1] == '\\') {
      Out += '\\';
      ++I;
    } else if (I + 3 < Tok.size() && Tok[I + 1] == 'x' && HexVal(Tok[I + 2]) >= 0 &&
               HexVal(Tok[I + 3]) >= 0) {
      Out += static_cast<char>(HexVal(Tok[I + 2]) * 16 + HexVal(Tok[I + 3]));
      I += 3;
    } else {
      Why = "bad escape (only \\xHH and \\\\ are known)";
      return false;
    }
  }
  return true;
}

bool SetField(RemRecordInfo& Rec, const FieldRef& F, const std::string& Tok, std::string& Why) {
  std::string Bytes;
  if (!Unescape(Tok, Bytes, Why)) {
    Why = std::string(F.Name) + ": " + Why;
    return false;
  }
  if (Bytes.size() > F.Width) {
    Why = std::string(F.Name) + " takes at most " + std::to_string(F.Width) + " bytes, not " +
          std::to_string(Bytes.size());
    return false;
  }
  std::memcpy(reinterpret_cast<char*>(&Rec) + F.Offset, Bytes.data(), Bytes.size());
  return true;
}

// Splits off the next blank-separated token; empty at the end of the line.
std::string NextToken(const std::string& Line, size_t& Pos) {
  while (Pos < Line.size() && IsBlank(Line[Pos])) ++Pos;
  size_t Start = Pos;
  while (Pos < Line.size() && !IsBlank(Line[Pos])) ++Pos;
  return Line.substr(Start, Pos - Start);
}

// One line of the list: a record, a fragment, or nothing (blank or comment).
enum class LineKind { Skip, Record, Fragment, Bad };

// Why a live note is not one the editor could have stored, or null when it is. Values are
// read up to their terminators: bytes behind them are whatever an earlier value left.
const char* NoteProblem(const RemRecordInfo& Rec) {
  if (RecIsDeleted(Rec)) return nullptr;
  auto Value = [](const char* Field, size_t Width) {
    return std::string(Field, FieldLen(Field, Width));
  };
  const std::string Yr = Value(Rec.RemindEveryYear, sizeof Rec.RemindEveryYear);
  if (Yr != "Y" && Yr != "N") return "the yearly flag must be Y or N";
  const std::string Date = Value(Rec.Date, sizeof Rec.Date);
  if (Date.size() != 8 || ValidDateCk(Date.c_str()) < 0)
    return "the date must be MM/DD/YY, with a month of 1 to 12 and a day of 1 to 31";
  for (char C : Value(Rec.AdvanceNotice, sizeof Rec.AdvanceNotice))
    if (C < '0' || C > '9') return "the days of notice must be digits";
  for (char C : Value(Rec.Event, sizeof Rec.Event))
    if (static_cast<unsigned char>(C) < 32 || static_cast<unsigned char>(C) > 125)
      return "the event may hold only the characters from the blank to }";
  return nullptr;
}

LineKind ParseLine(const std::string& Line, RemRecordInfo& Rec, std::string& Frag,
                   std::string& Why) {
  size_t Pos = 0;
  std::string Tok = NextToken(Line, Pos);
  if (Tok.empty() || Tok[0] == '#') return LineKind::Skip;
  std::memset(&Rec, 0, sizeof Rec);

  if (Tok == "deleted" || Tok == "fragment") {
    std::string Rest = NextToken(Line, Pos);
    std::string More = NextToken(Line, Pos);
    if (Tok == "deleted") {
      if (!Rest.empty()) {
        Why = "\"deleted\" stands alone (write id=//////// and the fields for other bytes)";
        return LineKind::Bad;
      }
      Rec = DeletedRecord();
      return LineKind::Record;
    }
    if (Rest.empty() || !More.empty()) {
      Why = "\"fragment\" takes one token of bytes";
      return LineKind::Bad;
    }
    if (!Unescape(Rest, Frag, Why)) return LineKind::Bad;
    if (Frag.empty() || Frag.size() >= static_cast<size_t>(RemRecSize)) {
      Why = "a fragment holds 1 to 114 bytes";
      return LineKind::Bad;
    }
    return LineKind::Fragment;
  }

  const bool Raw = Tok == "raw";
  if (Raw) Tok = NextToken(Line, Pos);
  bool HaveId = false, HaveLmd = false;
  while (true) {
    bool IsId = Tok.rfind("id=", 0) == 0, IsLmd = Tok.rfind("lmd=", 0) == 0;
    if (!IsId && !IsLmd) break;
    if ((IsId && HaveId) || (IsLmd && HaveLmd)) {
      Why = std::string(IsId ? "id=" : "lmd=") + " given twice";
      return LineKind::Bad;
    }
    if (!SetField(Rec, IsId ? IdField : LmdField, Tok.substr(IsId ? 3 : 4), Why))
      return LineKind::Bad;
    (IsId ? HaveId : HaveLmd) = true;
    Tok = NextToken(Line, Pos);
  }

  std::string Date = NextToken(Line, Pos), Adv = NextToken(Line, Pos);
  while (Pos < Line.size() && IsBlank(Line[Pos])) ++Pos;
  std::string Event = Line.substr(Pos);
  if (Tok.empty() || Date.empty() || Adv.empty() || Event.empty()) {
    Why = "expected: Y|N DATE DAYS EVENT (\"-\" for an empty field)";
    return LineKind::Bad;
  }
  if (!SetField(Rec, YearField, Tok, Why) || !SetField(Rec, DateField, Date, Why) ||
      !SetField(Rec, AdvField, Adv, Why) || !SetField(Rec, EventField, Event, Why))
    return LineKind::Bad;
  if (const char* Problem = Raw ? nullptr : NoteProblem(Rec)) {
    Why = std::string(Problem) + " (begin the line with \"raw\" to write it as it stands)";
    return LineKind::Bad;
  }
  return LineKind::Record;
}

// ---------------------------------------------------------------- writing the data file

// Through a temporary file beside the target, made durable and renamed into place: the
// target is either the old file or the whole new one.
bool WriteFileAtomically(const std::string& Dest, const std::string& Bytes) {
  std::string Tmp = Dest + ".XXXXXX";
  std::vector<char> Name(Tmp.begin(), Tmp.end());
  Name.push_back('\0');
  int Fd = mkstemp(Name.data());  // created for its owner only
  if (Fd < 0) {
    std::fprintf(stderr, "remdat: %s: %s\n", Dest.c_str(), std::strerror(errno));
    return false;
  }
  size_t Done = 0;
  bool Ok = true;
  while (Ok && Done < Bytes.size()) {
    ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    Ok = N > 0;
    if (Ok) Done += static_cast<size_t>(N);
  }
  Ok = Ok && ::fsync(Fd) == 0;
  int SavedErr = errno;
  Ok = ::close(Fd) == 0 && Ok;
  if (Ok && std::rename(Name.data(), Dest.c_str()) == 0) return true;
  if (!Ok) errno = SavedErr;
  std::fprintf(stderr, "remdat: %s: %s\n", Dest.c_str(), std::strerror(errno));
  ::unlink(Name.data());
  return false;
}

// Only one run changes a data file at a time: an editor open on this file (or a check
// marking in it) holds the lock of its folder, and the new file would pull the notes away
// under it.
int WriteUnderLock(const char* DatFile, const std::string& Bytes) {
  int LockId = plat::TryLockData(DatFile);
  if (LockId < 0) {
    if (LockId == plat::LOCK_BUSY)
      std::fprintf(stderr, "remdat: %s is open in the editor: close it and try again; "
                   "nothing written\n", DatFile);
    else
      std::fprintf(stderr, "remdat: %s: its folder cannot be locked (does it exist, may "
                   "you read it?); nothing written\n", DatFile);
    return 2;
  }
  bool Ok = WriteFileAtomically(DatFile, Bytes);
  plat::UnlockData(LockId);
  return Ok ? 0 : 2;
}

int CmdWrite(const char* ListPath, const char* DatFile) {
  FILE* In = std::fopen(ListPath, "rb");
  if (!In) {
    std::fprintf(stderr, "remdat: %s: %s\n", ListPath, std::strerror(errno));
    return 2;
  }
  std::string Out, Line, Frag;
  bool Bad = false, FragSeen = false;
  long LineNo = 0;
  int C;
  bool More = true;
  while (More) {
    Line.clear();
    while ((C = std::fgetc(In)) != EOF && C != '\n') Line += static_cast<char>(C);
    More = C != EOF;
    if (!More && Line.empty()) break;
    ++LineNo;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    RemRecordInfo Rec;
    std::string Why;
    LineKind Kind = ParseLine(Line, Rec, Frag, Why);
    if (Kind == LineKind::Skip) continue;
    if (Kind != LineKind::Bad && FragSeen) {
      Kind = LineKind::Bad;
      Why = "nothing may follow the fragment";
    }
    if (Kind == LineKind::Bad) {
      std::fprintf(stderr, "remdat: %s:%ld: %s\n", ListPath, LineNo, Why.c_str());
      Bad = true;
      continue;
    }
    if (Kind == LineKind::Fragment) {
      FragSeen = true;
      Out += Frag;
    } else {
      Out.append(reinterpret_cast<const char*>(&Rec), sizeof Rec);
    }
  }
  bool ReadErr = std::ferror(In) != 0;
  std::fclose(In);
  if (ReadErr) {
    std::fprintf(stderr, "remdat: %s: read error\n", ListPath);
    return 2;
  }
  if (Bad) {
    std::fprintf(stderr, "remdat: nothing written to %s\n", DatFile);
    return 1;
  }
  return WriteUnderLock(DatFile, Out);
}

// ---------------------------------------------------------------- printing

enum class Place { Token, First, Event };

std::string Escape(const char* Bytes, size_t Len, Place Where) {
  std::string Out;
  for (size_t I = 0; I < Len; ++I) {
    unsigned char B = static_cast<unsigned char>(Bytes[I]);
    bool Edge = I == 0 || I + 1 == Len;
    bool Plain = B > 0x20 && B < 0x7F && B != '\\';
    if (B == ' ' && Where == Place::Event && !Edge) Plain = true;
    if (B == '#' && I == 0 && Where == Place::First) Plain = false;
    if (Plain) {
      Out += static_cast<char>(B);
    } else if (B == '\\') {
      Out += "\\\\";
    } else {
      char Hex[5];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", B);
      Out += Hex;
    }
  }
  if (Out == "-") Out = "\\x2D";
  return Out;
}

// A field as stored: every byte up to the last one that is not zero.
std::string FieldText(const RemRecordInfo& Rec, const FieldRef& F, Place Where) {
  const char* P = reinterpret_cast<const char*>(&Rec) + F.Offset;
  size_t Len = F.Width;
  while (Len > 0 && P[Len - 1] == '\0') --Len;
  return Len == 0 ? "-" : Escape(P, Len, Where);
}

int CmdPrint(const char* DatFile) {
  FILE* In = std::fopen(DatFile, "rb");
  if (!In) {
    std::fprintf(stderr, "remdat: %s: %s\n", DatFile, std::strerror(errno));
    return 2;
  }
  std::vector<RemRecordInfo> Recs;
  RemRecordInfo Rec;
  size_t Got;
  while ((Got = std::fread(&Rec, 1, sizeof Rec, In)) == sizeof Rec) Recs.push_back(Rec);
  bool ReadErr = std::ferror(In) != 0;
  std::fclose(In);
  if (ReadErr) {
    std::fprintf(stderr, "remdat: %s: read error\n", DatFile);
    return 2;
  }
  long Deleted = 0;
  for (const RemRecordInfo& R : Recs) Deleted += RecIsDeleted(R) ? 1 : 0;
  std::printf("# %s: %zu records, %ld deleted%s\n", DatFile, Recs.size(), Deleted,
              Got ? ", and a fragment" : "");
  const RemRecordInfo Marked = DeletedRecord();
  for (const RemRecordInfo& R : Recs) {
    if (std::memcmp(&R, &Marked, sizeof R) == 0) {
      std::puts("deleted");
      continue;
    }
    std::string Line = NoteProblem(R) ? "raw " : "";
    bool First = Line.empty();
    auto Lead = [&](const char* Tag, const FieldRef& F) {
      if (FieldText(R, F, Place::Token) == "-") return;
      Line += std::string(Tag) + FieldText(R, F, Place::Token) + " ";
      First = false;
    };
    Lead("id=", IdField);
    Lead("lmd=", LmdField);
    Line += FieldText(R, YearField, First ? Place::First : Place::Token) + " ";
    Line += FieldText(R, DateField, Place::Token) + " ";
    Line += FieldText(R, AdvField, Place::Token) + " ";
    Line += FieldText(R, EventField, Place::Event);
    std::puts(Line.c_str());
  }
  if (Got) std::printf("fragment %s\n", Escape(reinterpret_cast<const char*>(&Rec), Got,
                                               Place::Token).c_str());
  return std::fflush(stdout) == 0 ? 0 : 2;
}

int Usage() {
  std::fputs("usage: remdat write NOTES.TXT DATAFILE\n"
             "       remdat print DATAFILE\n", stderr);
  return 2;
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc == 4 && std::strcmp(Argv[1], "write") == 0) return CmdWrite(Argv[2], Argv[3]);
  if (Argc == 3 && std::strcmp(Argv[1], "print") == 0) return CmdPrint(Argv[2]);
  return Usage();
}
