// tickwell: the front command of the Linux user (see cli/Cli.h).
#include "cli/Cli.h"
#include "platform/Platform.h"
#include "shell/CmdInterp.h"

int main(int argc, char** argv) {
  if (int Rc = cli::AnswerHelp(argc, argv); Rc >= 0) return Rc;
  plat::PlatInit();
  // The interpreter's lines go out in order with ours and with the programs it runs.
  shell::SetCmdDirectOut(true);
  // A command that ends with its command file's run may end in the file's last program.
  shell::AllowHandOver(true);
  return cli::RunTickwell(argc, argv);
}
