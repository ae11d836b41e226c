// What one installation changed on the drives, kept so that a run that fails part-way can
// put every file and folder back as it found them.
#pragma once
#include <string>
#include <vector>

class TakeBack {
 public:
  TakeBack() = default;
  TakeBack(const TakeBack&) = delete;
  TakeBack& operator=(const TakeBack&) = delete;
  ~TakeBack() { Forget(); }

  // Before DosPath is written: the file there now is kept (a second name for it beside it,
  // or where no such name can be made, its bytes), or noted as not there. False when the
  // file there cannot be kept; it must then not be written.
  bool Keep(const char* DosPath);
  // A file this run made where none was: taking back removes it. A data file goes only
  // under its lock: one that an editor has open since stays with it.
  void Added(const char* DosPath, bool DataFile = false);
  // A folder this run made: taking back removes it once the files in it are gone.
  void MadeFolder(const char* DosPath);
  // The run is complete: the kept files are let go and nothing is taken back.
  void Forget();
  // Every file as it was and every folder made gone, the latest first. The DOS paths of
  // what could not be put back, none when all of it is.
  std::vector<std::string> Undo();

 private:
  struct Entry {
    std::string Path;
    bool Folder = false;  // made by this run
    bool Was = false;     // a file was there
    bool DataFile = false;
    std::string Second;  // the second name of the file that was there; "" when its bytes
    std::string Bytes;   // are kept here instead
  };
  bool PutBack(const Entry& E);
  std::vector<Entry> Entries;
};
