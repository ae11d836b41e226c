// The subcommands of tickwell, one function each; Args are the words after the subcommand,
// which each parses with its own definition (cli/Options.h). Each returns the exit code and says
// what went wrong in plain words on standard error.
#pragma once
#include <string>
#include <vector>

#include "cli/Installation.h"
#include "cli/Options.h"

namespace cli {

int CmdCheck(const Words& Args);
int CmdEdit(const Words& Args);
int CmdInstall(const Words& Args);
int CmdExport(const Words& Args);
int CmdImport(const Words& Args);
int CmdUpcoming(const Words& Args);
int CmdSearch(const Words& Args);
int CmdDue(const Words& Args);
int CmdAdd(const Words& Args);
int CmdRemove(const Words& Args);
int CmdChange(const Words& Args);
int CmdMonth(const Words& Args);
int CmdLogin(const Words& Args);
int CmdUninstall(const Words& Args);
int CmdSync(const Words& Args);
// The hidden "__complete WORD...": what the shells' completion offers (cli/Complete.cpp).
int CmdComplete(const Words& Args);

// Each subcommand's definition, beside its function. The usage lists them in the order of
// Commands().
extern const CommandDef UpcomingDef, SearchDef, DueDef, AddDef, RemoveDef, ChangeDef, MonthDef,
    CheckDef, EditDef, InstallDef, ExportDef, ImportDef, SyncDef, LoginDef, UninstallDef;
std::span<const CommandDef* const> Commands();
const CommandDef* FindCommand(const std::string& Name);  // nullptr for none

// Messages: Say on standard output, Complain on standard error after "tickwell: ".
void Say(const std::string& Text);
void Complain(const std::string& Text);
// Say for lines made here from stored bytes already drawn as glyphs, with our own colour:
// nothing in them is a control that came from outside.
void SayOwnLines(const std::string& Text);
// The installation, or a plain message (how to install) and false. KeptNotesDo: after an
// uninstall, the notes it kept will do (commands that only work on the notes).
bool NeedInstallation(Installation& Out, bool KeptNotesDo = true);
// "D:\TAVO\TAVOK.DAT (/home/me/tickwell/D/TAVO/TAVOK.DAT)": the DOS path and where it is.
std::string BothPaths(const std::string& DosPath);

}  // namespace cli
