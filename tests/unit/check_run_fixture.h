// The check's fixture: a drive C: of one test holding \TAVO\TAVOK.DAT, notes made from
// their four fields, and the check run as start-up runs it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "check/CkRem.h"
#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "platform/pc/SysDate.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Presenter.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"
#include "support/TempDrives.h"

namespace checktest {

namespace fs = std::filesystem;

// A text into a record field, cut to leave room for its NUL.
template <size_t N>
void PutField(char (&Field)[N], const char* Text) {
  const size_t Len = strnlen(Text, N - 1);
  std::memcpy(Field, Text, Len);
  Field[Len] = '\0';
}

RemRecordInfo Note(const char* Yearly, const char* Date, const char* Notice, const char* Event) {
  RemRecordInfo R;
  std::memset(&R, 0, sizeof R);
  PutField(R.Date, Date);
  PutField(R.AdvanceNotice, Notice);
  PutField(R.RemindEveryYear, Yearly);
  PutField(R.Event, Event);
  return R;
}

std::string Bytes(const RemRecordInfo& R) {
  return std::string(reinterpret_cast<const char*>(&R), sizeof R);
}

// The drive C: of one test: a fresh host folder holding \TAVO\TAVOK.DAT, and every global
// at its start state with today's date set.
class CheckRun : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"check-unit"};
  fs::path Root = Tmp.Root;
  fs::path DatFile = Root / "TAVO" / "TAVOK.DAT";

  void SetUp() override {
    fs::create_directory(Tmp.Map('C') / "TAVO");
    plat::ResetScreen();
    plat::ResetKeyboard();
    plat::EquipSetFake(2);  // 80 x 25 colour
    ResetWindowGlobals();
    ResetStoreGlobals();
    ResetDateGlobals();
  }
  void TearDown() override {
    ResetStoreGlobals();  // closes the data file
    plat::ResetKeyboard();
    plat::PresSetFakeTerm(0, 0);
    plat::EquipSetFake(-1);
    plat::ResetSysDate();
    Tmp.Empty();
  }

  void WriteFile(const std::string& Content) {
    std::ofstream(DatFile, std::ios::binary) << Content;
  }
  void WriteNotes(const std::vector<RemRecordInfo>& Notes) {
    std::string All;
    for (const RemRecordInfo& R : Notes) All += Bytes(R);
    WriteFile(All);
  }
  std::string ReadFile() {
    std::ifstream In(DatFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }

  // Start-up's part: today's date, the colours and the path, then the check.
  int16_t RunCheck(int Y, int M, int D, const std::string& Keys) {
    plat::ResetSysDate(Y, M, D);
    EXPECT_EQ(GetASCDate(), 1);
    EquipCk();
    std::strcpy(ProgPath, "C:\\TAVO\\");
    std::strcpy(DatPath, "C:\\TAVO\\TAVOK.DAT");
    plat::KbdSetScript(Keys);
    int16_t Result = CkReminders();
    FlushStr();
    return Result;
  }
};

}  // namespace checktest
