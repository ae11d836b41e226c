// The internal commands, each a small function of its own, for the one table in
// Builtins.cpp. Each gets its command word as written and the text after it, starting
// with the character that ended the word.
#pragma once
#include <string>

namespace shell {

// Flow of control (FlowCmds.cpp).
int CmdGoto(const std::string& Word, const std::string& Args);
int CmdShift(const std::string& Word, const std::string& Args);
int CmdCall(const std::string& Word, const std::string& Args);
int CmdIf(const std::string& Word, const std::string& Args);
int CmdFor(const std::string& Word, const std::string& Args);

// Folders and files (FileCmds.cpp).
int CmdCd(const std::string& Word, const std::string& Args);
int CmdMd(const std::string& Word, const std::string& Args);
int CmdRd(const std::string& Word, const std::string& Args);
int CmdType(const std::string& Word, const std::string& Args);
int CmdDel(const std::string& Word, const std::string& Args);
int CmdRen(const std::string& Word, const std::string& Args);
int CmdCopy(const std::string& Word, const std::string& Args);

}  // namespace shell
