// Internal to the platform: whole text files on host paths (the user's own dotfiles,
// which are no DOS files), read at once and replaced in one step.
#pragma once
#include <sys/types.h>

#include <string>

namespace plat {

// 1 when read, 0 when there is no such file, -1 when it cannot be read.
int ReadHostFile(const std::string& Path, std::string& Text);
// Puts Text in place of Path in one step, through a fresh exclusive temporary file beside
// the file replaced. An existing file lends its mode and owner; a new one gets ModeIfNew
// less the umask. FollowLink: a symlink at Path keeps its link and its target is replaced.
bool ReplaceHostFile(const std::string& Path, const std::string& Text, mode_t ModeIfNew,
                     bool FollowLink);
// The file a write of Path lands in: a symlink's target, else Path. False for a link to
// nowhere.
bool RealTarget(const std::string& Path, std::string& Real);
std::string FolderOf(const std::string& Path);
bool MakeFolders(const std::string& Path);  // mkdir -p, new folders owner-only
// A new file can be made in Folder, or (it does not exist yet) in the nearest folder above.
bool CanMakeIn(const std::string& Folder);

}  // namespace plat
