// The datafile tests' fixture: a fresh host folder mapped to C:, the data file at
// C:\TAVOK.DAT, and helpers that build records and look at the host files directly.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datafile/RemSort.h"
#include "datafile/RemStore.h"
#include "platform/dos/DosFs.h"
#include "support/TempDrives.h"

// A live record; Tail bytes go behind the Event's terminator, as an earlier longer text
// leaves them.
// Copies at most Width - 1 bytes of Text into a zeroed field.
inline void SetText(char* Field, size_t Width, const char* Text) {
  size_t Len = std::strlen(Text);
  std::memcpy(Field, Text, Len < Width ? Len : Width - 1);
}

inline RemRecordInfo MakeRec(const char* Date, const char* Event, const char* Adv = "7",
                             const char* Yearly = "Y", const char* Tail = "") {
  RemRecordInfo R;
  std::memset(&R, 0, sizeof R);
  SetText(R.Date, sizeof R.Date, Date);
  SetText(R.Event, sizeof R.Event, Event);
  size_t Len = std::strlen(R.Event);
  if (Len + 2 < sizeof R.Event) SetText(R.Event + Len + 1, sizeof R.Event - Len - 1, Tail);
  SetText(R.AdvanceNotice, sizeof R.AdvanceNotice, Adv);
  SetText(R.RemindEveryYear, sizeof R.RemindEveryYear, Yearly);
  return R;
}

// A record deleted the way the store deletes: the three markers over what the write buffer
// held (Leftover), the rest of it kept.
inline RemRecordInfo MakeDeleted(const RemRecordInfo* Leftover = nullptr) {
  RemRecordInfo R;
  if (Leftover)
    R = *Leftover;
  else
    std::memset(&R, 0, sizeof R);
  std::memcpy(R.ID, DelStr, 9);
  std::memcpy(R.Date, DelStr, 9);
  std::memcpy(R.Event, DelStr, 9);
  return R;
}

inline std::string RecBytes(const std::vector<RemRecordInfo>& Recs) {
  std::string S;
  for (const RemRecordInfo& R : Recs) S.append(reinterpret_cast<const char*>(&R), sizeof R);
  return S;
}

class DataFile : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"datafile"};
  std::string Dir = Tmp.Map('C').string();

  void SetUp() override {
    ResetStoreGlobals();
    std::strcpy(ProgPath, "C:\\");
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
  }
  void TearDown() override { ResetStoreGlobals(); }

  std::string Host(const char* Name) const { return Dir + "/" + Name; }
  bool Exists(const char* Name) const { return std::filesystem::exists(Host(Name)); }
  std::string Slurp(const char* Name) const {
    std::ifstream In(Host(Name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }
  void Put(const char* Name, const std::string& Bytes) const {
    std::ofstream(Host(Name), std::ios::binary | std::ios::trunc) << Bytes;
  }
  void PutRecs(const std::vector<RemRecordInfo>& Recs, const std::string& Extra = "") const {
    Put("TAVOK.DAT", RecBytes(Recs) + Extra);
  }
  // Temporary files of the program's own ("TW" and six letters or digits, ".$$$") still in
  // the folder.
  std::vector<std::string> TempsLeft() const {
    std::vector<std::string> Out;
    for (const auto& E : std::filesystem::directory_iterator(Dir)) {
      std::string Name = E.path().filename().string();
      if (Name.size() == 12 && Name.rfind("TW", 0) == 0 && Name.substr(8) == ".$$$")
        Out.push_back(Name);
    }
    return Out;
  }
  // Two names of one file: a change to either would show in both.
  bool SameFile(const char* A, const char* B) const {
    struct stat Sa {
    }, Sb{};
    return stat(Host(A).c_str(), &Sa) == 0 && stat(Host(B).c_str(), &Sb) == 0 &&
           Sa.st_dev == Sb.st_dev && Sa.st_ino == Sb.st_ino;
  }
  unsigned Mode(const char* Name) const {
    struct stat St {};
    return stat(Host(Name).c_str(), &St) == 0 ? (St.st_mode & 0777) : 0;
  }
};
