// What a login looks at before it runs the boot file: the pieces of the installation the
// check needs. A login that finds one of them gone or unusable says so in one line, with
// what mends it, and runs nothing; left to the boot file, the interpreter at login would
// say nothing at all (its own messages are quiet there) or the check would draw its
// warning box over the start of the shell.
#pragma once
#include <string>

namespace host {

// The line for the first piece that stops the check the boot file BootFile (a DOS path such
// as "C:\AUTOEXEC.BAT") runs, without the program's name in front; "" when nothing does.
// The boot file: there, a regular file, within the bound the interpreter reads, readable.
// When it holds the check line ("C:\TAVO\TAVOK CK C:\TAVO\"), the folder that line names,
// the program and its data file, with notes in it. A boot file without that line does not
// check at all, as its owner may have chosen; it is only refused when it is no text.
std::string LoginDamage(const std::string& BootFile);

// LoginDamage said on standard error as "tickwell: ..."; true when there was something to
// say, and the login is not to run the boot file.
bool SayLoginDamage(const std::string& BootFile);

}  // namespace host
