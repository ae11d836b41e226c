// Data files for the data-file benchmarks: 32,767 notes, written a record at a time so that
// making them costs no memory worth measuring.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "datafile/RemStore.h"
#include "platform/dos/DosFs.h"

namespace dfbench {

constexpr int32_t Notes = 32767;

// Shuffled: the dates of Sorted in an order of no rule (a fixed one), as a list imported
// in the order it was typed leaves the file.
enum class Shape { Sorted, SortedPlusOne, Reverse, Shuffled };

// Day I of N spread over the year, as MM/DD/93.
inline void DateFor(int32_t I, int32_t N, char* Out) {
  static const int Len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int Doy = static_cast<int>(static_cast<int64_t>(I) * 365 / N);
  int Mo = 0;
  while (Doy >= Len[Mo]) Doy -= Len[Mo++];
  int Day = Doy + 1;
  Mo += 1;
  const char Text[9] = {static_cast<char>('0' + Mo / 10),
                        static_cast<char>('0' + Mo % 10),
                        '/',
                        static_cast<char>('0' + Day / 10),
                        static_cast<char>('0' + Day % 10),
                        '/',
                        '9',
                        '3',
                        '\0'};
  std::memcpy(Out, Text, sizeof Text);
}

inline void WriteDataFile(const std::string& HostPath, Shape S, int32_t Count = Notes) {
  FILE* F = std::fopen(HostPath.c_str(), "wb");
  if (!F) std::abort();
  uint32_t Mix = 12345;  // a fixed order of no rule: the same file in every run
  for (int32_t I = 0; I < Count; ++I) {
    RemRecordInfo R;
    std::memset(&R, 0, sizeof R);
    int32_t Pos = S == Shape::Reverse ? Count - 1 - I : I;
    if (S == Shape::Shuffled) {
      Mix = Mix * 1103515245u + 12345u;
      Pos = static_cast<int32_t>((Mix >> 8) % static_cast<uint32_t>(Count));
    }
    if (S == Shape::SortedPlusOne && I == Count - 1)
      std::memcpy(R.Date, "07/01/93", 9);  // the note added in this run
    else
      DateFor(Pos, Count, R.Date);
    std::snprintf(R.Event, sizeof R.Event, "Note number %d about something", static_cast<int>(I));
    std::memcpy(R.AdvanceNotice, "7", 2);
    std::memcpy(R.RemindEveryYear, "Y", 2);
    std::fwrite(&R, sizeof R, 1, F);
  }
  // On the disk already, as a data file is when the editor starts: the timings then show
  // the operations' own writes, not this file's.
  std::fflush(F);
  fsync(fileno(F));
  std::fclose(F);
}

// A fresh folder as drive C: with the store pointed at C:\TAVOK.DAT.
struct Folder {
  std::string Dir;
  Folder() {
    // $TMPDIR or /tmp: the figures are those of the disk it is on.
    std::string Tmpl = (std::filesystem::temp_directory_path() / "tw-dfbench-XXXXXX").string();
    if (!mkdtemp(Tmpl.data())) std::abort();
    Dir = Tmpl;
    plat::SetDriveMap('C', Dir);
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
  }
  ~Folder() {
    ResetStoreGlobals();
    std::filesystem::remove_all(Dir);
  }
  std::string Dat() const { return Dir + "/TAVOK.DAT"; }
};

}  // namespace dfbench
