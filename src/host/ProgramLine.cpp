/*
 * Recognises the command line that runs the installed program and takes the program folder out of
 * it. A text is cut at line feeds, each line is split into words and tested, and the first line
 * that passes gives the answer.
 */
#include "host/ProgramLine.h"

#include <vector>

#include "platform/dos/DosPaths.h"

namespace host {

namespace {

// A carriage return counts as blank, so a line ending in CR LF still yields a last word ending in
// its backslash.
bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r'; }

std::vector<std::string> Words(const std::string& Line) {
  std::vector<std::string> Out;
  size_t Pos = 0;
  while (Pos < Line.size()) {
    while (Pos < Line.size() && IsBlank(Line[Pos])) ++Pos;
    const size_t Start = Pos;
    while (Pos < Line.size() && !IsBlank(Line[Pos])) ++Pos;
    if (Pos > Start) Out.push_back(Line.substr(Start, Pos - Start));
  }
  return Out;
}

}  // namespace

std::string ProgDirOfLine(const std::string& Line, const char* Keyword) {
  std::vector<std::string> W = Words(Line);
  // Exactly three words are needed, so a folder with a blank in its name is refused.
  // "@D:\TAVO\TAVOK CK D:\TAVO\" loses its "@", and the third word plus "TAVOK" then equals the
  // first, which gives "D:\TAVO\".
  if (W.size() != 3 || !plat::DosSameName(W[1], Keyword)) return "";
  if (W[0][0] == '@') W[0].erase(0, 1);
  const std::string& Dir = W[2];
  if (Dir.size() < 3 || Dir[1] != ':' || Dir.back() != '\\') return "";
  // The program word is the same folder and TAVOK, as the installer builds both.
  if (!plat::DosSameName(W[0], Dir + "TAVOK") && !plat::DosSameName(W[0], Dir + "TAVOK.EXE"))
    return "";
  return Dir;
}

std::string ProgDirInText(const std::string& Text, const char* Keyword) {
  for (size_t At = 0; At <= Text.size();) {
    size_t End = Text.find('\n', At);
    if (End == std::string::npos) End = Text.size();
    std::string Dir = ProgDirOfLine(Text.substr(At, End - At), Keyword);
    if (!Dir.empty()) return Dir;
    At = End + 1;
  }
  return "";
}

}  // namespace host
