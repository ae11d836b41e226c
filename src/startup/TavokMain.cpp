// TAVOK.EXE: the reminder check (CK) and the editor (ADDDEL).
#include "host/HelpVersion.h"
#include "platform/Platform.h"
#include "startup/StartUp.h"

// A lone --help or --version is answered here; any other command line is TAVOK's own.
const char TavokUsage[] =
    "usage: TAVOK.EXE CK 'DIR\\'       check for due reminders (for example 'C:\\TAVO\\')\n"
    "       TAVOK.EXE ADDDEL 'DIR\\'   open the reminder editor\n"
    "\n"
    "DIR is the program folder as a DOS path, with its trailing backslash; quote it, so\n"
    "that the shell leaves the backslashes alone. The notes are DIR\\TAVOK.DAT.\n"
    "Exit status: 0 after a check or an editor run, 99 when start-up refuses or when the\n"
    "notes could not be read, marked, saved or put in order (standard error or the\n"
    "screen says which).\n"
    "Most users run `tickwell check` and `tickwell edit` instead; see tickwell(1).\n";

int main(int argc, char** argv) {
  if (int Rc = host::AnswerHelpVersion(argc, argv, "TAVOK.EXE", TavokUsage); Rc >= 0) return Rc;
  plat::PlatInit();
  return TavokMain(argc, argv);
}
