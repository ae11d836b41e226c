// Scripted editor sessions: a start file, the keys, and what the screen, standard output
// and the data file show afterwards. Screens are taken as each menu or message waits.
// The sessions are grouped by the main menu's keys, editor_loop_<menu>_test.cpp each.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/Windows.h"
#include "datafile/RemRecord.h"
#include "datafile/RemStore.h"
#include "datafile_fixture.h"
#include "dates/DateStr.h"
#include "editor/EdLoop.h"
#include "platform/dos/DosFs.h"
#include "platform/pc/SysDate.h"
#include "platform/pc/Ticks.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"
#include "support/EditorStart.h"
#include "support/TempDrives.h"

// ---------------------------------------------------------------------------------------
// Keys, records, screens
// ---------------------------------------------------------------------------------------

inline std::string FKey(int N) { return std::string{'\0', static_cast<char>(58 + N)}; }
inline const std::string F1 = FKey(1), F2 = FKey(2), F3 = FKey(3), F4 = FKey(4), F5 = FKey(5);
inline const std::string Esc = "\x1b", Ent = "\r", Bs = "\b";
inline const std::string Bell = "\a";

// The order of the text form: yearly flag, date, days of notice, event.
inline RemRecordInfo Note(const char* Yearly, const char* Date, const char* Days,
                          const char* Event) {
  return MakeRec(Date, Event, Days, Yearly);
}

struct Snap {
  int Where;
  std::vector<plat::ScrCell> Cells;
  const plat::ScrCell& At(int Col, int Row) const { return Cells[(Row - 1) * 80 + (Col - 1)]; }
  std::string Text(int Row, int From = 1, int To = 80) const {
    std::string S;
    for (int C = From; C <= To; ++C) S += static_cast<char>(At(C, Row).Ch);
    return S;
  }
  int Fg(int Col, int Row) const { return At(Col, Row).Attr & 0x0F; }
  // Fields of the data window in screen cells: window 1 starts at column 5, row 6.
  std::string DateField() const { return Text(7, 6, 15); }
  std::string EventRow1() const { return Text(10, 6, 45); }
  std::string MenuLine() const { return Text(16, 5, 75); }
  std::string MsgLine(int N) const { return Text(15 + N, 5, 75); }
  bool ModifyDeleteGreyed() const { return Fg(14, 16) == DarkGrey && Fg(25, 16) == DarkGrey; }
};

inline std::vector<Snap> Snaps;
inline std::function<void(int Where, size_t Index)> OnWait;

inline void TakeSnap(int Where) {
  Snap S{Where, {}};
  for (int R = 1; R <= 25; ++R)
    for (int C = 1; C <= 80; ++C) S.Cells.push_back(plat::GetScrCell(C, R));
  Snaps.push_back(S);
  if (OnWait) OnWait(Where, Snaps.size() - 1);
}

inline std::string Padded(const std::string& Text, size_t Width) {
  std::string S = Text;
  S.resize(Width, ' ');
  return S;
}

// ---------------------------------------------------------------------------------------
// Fixture: a temporary drive C: with C:\TAVO\, today 06/15/93, the colour table
// ---------------------------------------------------------------------------------------

class EditorLoop : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"edloop"};
  std::filesystem::path Dir = Tmp.Root;

  void SetUp() override {
    std::filesystem::create_directories(Tmp.Map('C') / "TAVO");
    twtest::StartEditorRun(1993, 6, 15, "C:\\TAVO\\", "C:\\TAVO\\TAVOK.DAT");
    plat::SetCursorShape(plat::CurHidden);
    Snaps.clear();
    OnWait = nullptr;
    EdWaitHook = TakeSnap;
  }

  void TearDown() override {
    ResetEditorGlobals();
    ResetStoreGlobals();
    plat::ResetKeyboard();
    plat::ResetTicks();
    plat::EquipSetFake(-1);
    OnWait = nullptr;
    Tmp.Empty();
  }

  static void SetToday(int Y, int M, int D) {
    plat::ResetSysDate(Y, M, D);
    ResetDateGlobals();
    GetASCDate();
  }

  std::filesystem::path DatFile() const { return Dir / "TAVO" / "TAVOK.DAT"; }
  std::filesystem::path BakFile() const { return Dir / "TAVO" / "TAVOK.BAK"; }

  void WriteDat(const std::vector<RemRecordInfo>& Recs) const {
    std::ofstream Out(DatFile(), std::ios::binary);
    for (const auto& R : Recs) Out.write(reinterpret_cast<const char*>(&R), sizeof R);
  }
  static std::string Bytes(const std::filesystem::path& P) {
    std::ifstream In(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  }
  static std::vector<RemRecordInfo> Recs(const std::filesystem::path& P) {
    std::string B = Bytes(P);
    std::vector<RemRecordInfo> Out(B.size() / sizeof(RemRecordInfo));
    if (!Out.empty()) std::memcpy(Out.data(), B.data(), Out.size() * sizeof(RemRecordInfo));
    return Out;
  }

  // Runs the editor to its end; standard output is returned, bells included.
  std::string Run(const std::string& Keys) {
    plat::KbdSetScript(Keys);
    plat::StdCaptureStart();
    RunEditor();
    return plat::StdCaptureTake();
  }

  std::vector<int> Wheres() const {
    std::vector<int> W;
    for (const auto& S : Snaps) W.push_back(S.Where);
    return W;
  }

  // The editor always hands back a blank screen in normal video and the normal cursor,
  // with the data file closed.
  void ExpectHandedBack() const {
    EXPECT_TRUE(plat::ScrIsBlank());
    EXPECT_EQ(plat::GetCursorShape(), plat::CurNormal);
    EXPECT_EQ(NoticeFile.Status, 0);
  }
};
