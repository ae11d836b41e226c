// Where the interpreter's text goes. A command's output follows its redirection; the
// interpreter's own messages do too (as COMMAND.COM's do) but are left out at boot; what
// it tells the person at the terminal (a question, a batch job stopped) always reaches
// the console.
#include "platform/term/StdOut.h"
#include "platform/term/Teletype.h"
#include "shell/CmdState.h"

namespace shell {

namespace {

void ToConsole(const std::string& Text) {
  if (St().DirectOut)
    plat::TeleWrite(Text.data(), Text.size());
  else
    plat::StdWrite(Text.data(), Text.size());
}

}  // namespace

void CmdOut(const std::string& Text) {
  if (Text.empty()) return;
  if (St().Out)
    fwrite(Text.data(), 1, Text.size(), St().Out);
  else
    ToConsole(Text);
}

void CmdMsg(const std::string& Text) {
  if (!St().BootMode) CmdOut(Text);
}

void CmdTell(const std::string& Text) { ToConsole(Text); }

int CmdAskKey() { return plat::TeleInIsTerm() ? plat::TeleReadKey() : -1; }

}  // namespace shell
