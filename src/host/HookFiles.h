// The login hook's files in the user's home: read whole, written whole in one step, and the
// folders made for them noted, so that taking the hook out takes out exactly what it made.
#pragma once
#include <string>
#include <vector>

namespace host::hook {

// 1 when read, 0 when there is no such file, -1 when it cannot be read (Why, when given,
// gets the reason). Only a regular file is read: a FIFO or a device at a script's name is
// never waited on. One past the bound (platform/dos/FixedText.h) is not read at all, and
// said on standard error once.
int ReadIfThere(const std::string& Path, std::string& Text, std::string* Why = nullptr);
// Text in place of the file in one step, keeping its mode and owner (and, FollowLink, a
// symlink's link). A new file gets ModeIfNew.
bool PutWhole(const std::string& Path, const std::string& Text, unsigned ModeIfNew,
              bool FollowLink);
bool Exists(const std::string& Path);  // anything at the name, a dangling link too
// mkdir -p Folder; Made gets the folders this call made, the uppermost first.
bool MakeFoldersNoting(const std::string& Folder, std::vector<std::string>& Made);
// The folders of both lists, each once.
std::vector<std::string> Joined(std::vector<std::string> A, const std::vector<std::string>& B);
// Removes those of Folders that are empty, the deepest first; a folder that holds anything
// stays.
void RemoveEmptyFolders(std::vector<std::string> Folders);

}  // namespace host::hook
