// Fuzz target for the text reader of remdat and tickwell import: any bytes, read as a notes
// list, are refused line by line or give records that write back to a list reading as the
// very same records. And any bytes, taken as a data file, write to a list that reads back
// to exactly those bytes: a readable backup never loses or changes one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "datafile/NoteText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);

  // The bytes as a list somebody wrote.
  std::vector<RemRecordInfo> Recs;
  std::string Fragment;
  std::vector<std::string> Errors;
  if (ReadNoteList(Bytes, Recs, Fragment, Errors)) {
    TW_REQUIRE(Errors.empty());
    const std::string Written = WriteNoteList(Recs, Fragment);
    std::vector<RemRecordInfo> Again;
    std::string AgainFragment;
    TW_REQUIRE(ReadNoteList(Written, Again, AgainFragment, Errors));
    TW_REQUIRE(fuzzhost::SameRecords(Again, Recs) && AgainFragment == Fragment);
    TW_REQUIRE(WriteNoteList(Again, AgainFragment) == Written);
  } else {
    TW_REQUIRE(!Errors.empty());
  }

  // The bytes as a data file, through its readable form and back.
  std::vector<RemRecordInfo> FileRecs;
  std::string FileFragment;
  SplitDataBytes(Bytes, FileRecs, FileFragment);
  TW_REQUIRE(JoinDataBytes(FileRecs, FileFragment) == Bytes);
  const std::string List =
      NoteListHeader("TAVOK.DAT", FileRecs, FileFragment) + WriteNoteList(FileRecs, FileFragment);
  std::vector<RemRecordInfo> Back;
  std::string BackFragment;
  Errors.clear();
  TW_REQUIRE(ReadNoteList(List, Back, BackFragment, Errors));
  TW_REQUIRE(JoinDataBytes(Back, BackFragment) == Bytes);
  return 0;
}
