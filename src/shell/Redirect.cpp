// Pipes and redirections are taken off a line before its command is read, as COMMAND.COM
// does: "|" separates commands, and "<", ">" and ">>" with the name after them may stand
// anywhere in a command. Text in double quotes is left alone. What stood before a
// redirection stays as it was, its blanks included.
#include "shell/CmdState.h"

namespace shell {

std::vector<std::string> SplitPipes(const std::string& Line) {
  std::vector<std::string> Parts;
  std::string Cur;
  bool Quoted = false;
  for (char Ch : Line) {
    if (Ch == '"') Quoted = !Quoted;
    if (Ch == '|' && !Quoted) {
      Parts.push_back(Cur);
      Cur.clear();
    } else {
      Cur += Ch;
    }
  }
  Parts.push_back(Cur);
  return Parts;
}

Redirection SplitRedirections(const std::string& Line) {
  Redirection R;
  bool Quoted = false;
  size_t CutAt = std::string::npos;  // where in Command the last redirection was taken off
  size_t i = 0;
  while (i < Line.size()) {
    char Ch = Line[i];
    if (Ch == '"') Quoted = !Quoted;
    if (Quoted || (Ch != '<' && Ch != '>')) {
      R.Command += Ch;
      ++i;
      continue;
    }
    CutAt = R.Command.size();
    bool Append = Ch == '>' && i + 1 < Line.size() && Line[i + 1] == '>';
    i += Append ? 2 : 1;
    while (i < Line.size() && IsBlank(Line[i])) ++i;
    size_t From = i;
    while (i < Line.size() && !IsBlank(Line[i]) && Line[i] != '<' && Line[i] != '>') ++i;
    std::string Name = Line.substr(From, i - From);
    if (Ch == '<') {
      R.In = Name;
      R.HasIn = true;
    } else {
      R.Out = Name;
      R.HasOut = true;
      R.Append = Append;
    }
  }
  size_t LastText = R.Command.find_last_not_of(" \t");
  R.EndBlanksKept =
      CutAt != std::string::npos && (LastText == std::string::npos || LastText < CutAt);
  return R;
}

}  // namespace shell
