// Small string helpers of the interpreter: DOS words, blanks and case.
#include <cstring>

#include "shell/CmdState.h"

namespace shell {

bool IsBlank(char Ch) { return Ch == ' ' || Ch == '\t'; }

bool IsDelim(char Ch) { return IsBlank(Ch) || Ch == '=' || Ch == ',' || Ch == ';'; }

char Upper(char Ch) { return (Ch >= 'a' && Ch <= 'z') ? static_cast<char>(Ch - 32) : Ch; }

std::string UpperText(const std::string& Text) {
  std::string Out = Text;
  for (char& Ch : Out) Ch = Upper(Ch);
  return Out;
}

bool EqNoCase(const std::string& A, const char* B) {
  size_t Len = strlen(B);
  if (A.size() != Len) return false;
  for (size_t i = 0; i < Len; ++i)
    if (Upper(A[i]) != Upper(B[i])) return false;
  return true;
}

std::string TrimBlanks(const std::string& Text) {
  size_t From = 0;
  size_t To = Text.size();
  while (From < To && IsBlank(Text[From])) ++From;
  while (To > From && (IsBlank(Text[To - 1]) || Text[To - 1] == '\r' || Text[To - 1] == '\n')) --To;
  return Text.substr(From, To - From);
}

bool AllBlank(const std::string& Text) {
  for (char Ch : Text)
    if (!IsBlank(Ch) && Ch != '\r' && Ch != '\n') return false;
  return true;
}

std::string TrimRight(const std::string& Text) {
  size_t To = Text.size();
  while (To > 0 && (IsBlank(Text[To - 1]) || Text[To - 1] == '\r' || Text[To - 1] == '\n')) --To;
  return Text.substr(0, To);
}

std::string TrimLeft(const std::string& Text) {
  size_t From = 0;
  while (From < Text.size() && IsBlank(Text[From])) ++From;
  return Text.substr(From);
}

void DropLeadingBlanks(std::string& Text) {
  size_t From = 0;
  while (From < Text.size() && IsBlank(Text[From])) ++From;
  Text.erase(0, From);
}

std::vector<std::string> SplitWords(const std::string& Text) {
  std::vector<std::string> Words;
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && IsBlank(Text[i])) ++i;
    size_t From = i;
    while (i < Text.size() && !IsBlank(Text[i])) ++i;
    if (i > From) Words.push_back(Text.substr(From, i - From));
  }
  return Words;
}

void TakeWord(const std::string& Text, std::string& Word, std::string& Rest) {
  size_t From = 0;
  while (From < Text.size() && IsDelim(Text[From])) ++From;
  size_t To = From;
  while (To < Text.size() && !IsDelim(Text[To])) ++To;
  Word = Text.substr(From, To - From);
  Rest = Text.substr(To);
}

size_t NameStart(const std::string& DosPath) {
  for (size_t At = DosPath.size(); At > 0; --At)
    if (DosPath[At - 1] == '\\' || DosPath[At - 1] == '/' || DosPath[At - 1] == ':') return At;
  return 0;
}

bool EndsWithSep(const std::string& Path) {
  return !Path.empty() && (Path.back() == '\\' || Path.back() == '/' || Path.back() == ':');
}

bool HasWildcard(const std::string& Text) { return Text.find_first_of("*?") != std::string::npos; }

std::string ArgText(const std::string& Args) {
  size_t From = 0;
  while (From < Args.size() && IsDelim(Args[From])) ++From;
  return TrimBlanks(Args.substr(From));
}

std::vector<std::string> PathWords(const std::string& Args) {
  std::vector<std::string> Out;
  for (const std::string& W : SplitWords(ArgText(Args)))
    if (!(W.size() == 2 && W[0] == '/')) Out.push_back(W);
  return Out;
}

}  // namespace shell
