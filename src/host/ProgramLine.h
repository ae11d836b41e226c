// The line that runs the installed program, as the installer writes it into the command
// files and the boot file: "D:\TAVO\TAVOK CK D:\TAVO\". Both the front command (to find
// the installation) and the login (to see what the check needs) read it the same way.
#pragma once
#include <string>

namespace host {

// The program folder such a line names, with its trailing backslash ("D:\TAVO\"), where
// Keyword is the mode word ("CK", "ADDDEL"); an "@" in front and ".EXE" are allowed, and
// letters match in any case. "" for any other line.
std::string ProgDirOfLine(const std::string& Line, const char* Keyword);
// The folder of the first such line of Text, or "".
std::string ProgDirInText(const std::string& Text, const char* Keyword);

}  // namespace host
