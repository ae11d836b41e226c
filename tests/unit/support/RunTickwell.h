// The front command run in the test's own process, as "tickwell WORDS...", with what it
// writes to standard output and standard error caught.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "datafile/NoteText.h"
#include "platform/dos/DosFs.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace twtest {

inline int RunTickwellCaught(std::vector<std::string> Words, std::string& Out, std::string& Err) {
  Words.insert(Words.begin(), "tickwell");
  std::vector<char*> Argv;
  for (std::string& W : Words) Argv.push_back(W.data());
  Argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int Rc = cli::RunTickwell(static_cast<int>(Words.size()), Argv.data());
  Out = testing::internal::GetCapturedStdout();
  Err = testing::internal::GetCapturedStderr();
  return Rc;
}

// A drive C: under a fresh temporary folder with an installation's C:\REMCK.BAT, for the
// commands that find the notes through it; TAVOK.DAT is left to the test.
class InstalledDrive : public ::testing::Test {
 protected:
  TempDrives Tmp{"cli"};
  std::filesystem::path Root = Tmp.Root;
  std::filesystem::path Dat = Root / "C" / "TAVO" / "TAVOK.DAT";
  std::filesystem::path Bak = Root / "C" / "TAVO" / "TAVOK.BAK";
  std::string Out, Err;

  void SetUp() override {
    std::filesystem::create_directories(Tmp.Map('C', "C") / "TAVO");
    Spit(Root / "C" / "REMCK.BAT", "echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n");
  }

  int Tickwell(std::vector<std::string> Words) {
    return RunTickwellCaught(std::move(Words), Out, Err);
  }

  // TAVOK.DAT made of a notes list (the form of tickwell export).
  void PutNotes(const std::string& List) {
    std::vector<RemRecordInfo> Recs;
    std::string Frag;
    std::vector<std::string> Errors;
    ASSERT_TRUE(ReadNoteList(List, Recs, Frag, Errors)) << Errors.front();
    Spit(Dat, JoinDataBytes(Recs, Frag));
  }
};

}  // namespace twtest
