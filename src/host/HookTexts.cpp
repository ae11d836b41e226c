// The login hook's texts.
//
// The line is plain POSIX shell, read by sh, dash, bash, ksh and zsh alike (all on one line):
//
//   case $- in *i*) if [ -t 0 ] && [ -t 1 ]; then
//     case "<checked><session>" in checked*|x11/*|wayland/*|mir/*|//?*) ;; *)
//       export TICKWELL_LOGIN_CHECKED=1;
//       if [ ! -x '/abs/tickwell-cmd' ]; then printf '%s\n' '<it is gone, and the fix>' >&2;
//       elif [ ! -d '/abs/C' ]; then printf '%s\n' '<drive C: is gone, and the fix>' >&2;
//       else TICKWELL_DRIVE_C='/abs/C' '/abs/tickwell-cmd' --boot 'C:\AUTOEXEC.BAT'; fi;;
//     esac; fi;; esac # tickwell-login-check ...
//
// Only a person at a terminal is checked: an interactive shell whose input and output are
// a terminal. "bash -lc", "bash -l < script", "$(bash -lc ...)", an IDE reading the login
// environment and a tool logging in over ssh get nothing printed, nothing waited for and
// no byte of their input taken.
//
// A login shell started inside a login that has been checked (a tmux or screen window,
// "su -l" to oneself, "bash -l" typed by hand, a .bash_profile that sources .profile) inherits
// TICKWELL_LOGIN_CHECKED and does not check again.
//
// The session guard: a display manager may read the login script when it starts a graphical
// session, and that session runs the autostart entry, so the line stands aside whenever the
// session is graphical (logind's XDG_SESSION_TYPE says x11 or wayland, or, where no logind
// tells, a display is set on a login that is not over ssh). A console, an ssh login (even
// one that forwards a display) or a login shell with no session runs the line.
#include "host/HookTexts.h"

#include <unistd.h>

#include <climits>

#include "platform/dos/DosFs.h"

namespace host::hook {

const char LineMarker[] = "# tickwell-login-check: 'tickwell login off' takes this line out";
const char FileMarker[] = "# tickwell-login-check: 'tickwell login off' takes this file out";
const char EntryMarker[] = "X-Tickwell-Login-Check=true";

namespace {

const char BootFile[] = "C:\\AUTOEXEC.BAT";
const char MadeNote[] = "# made by tickwell login on: ";

bool FitsOneLine(const std::string& Text) {
  return Text.find_first_of("\r\n") == std::string::npos;
}

std::string TrimEnd(std::string L) {
  while (!L.empty() && (L.back() == '\r' || L.back() == ' ' || L.back() == '\t')) L.pop_back();
  return L;
}

std::string VarName(char Letter) { return std::string("TICKWELL_DRIVE_") + Letter; }

std::string MadeLines(const std::vector<std::string>& Made) {
  std::string Out;
  for (const std::string& F : Made) {
    Out += MadeNote;
    Out += F;
    Out += '\n';
  }
  return Out;
}

// A fish string: in single quotes only the quote and the backslash are special.
std::string FishQuote(const std::string& Text) {
  std::string Out = "'";
  for (char C : Text) {
    if (C == '\'' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "'";
}

// One argument of a desktop entry's Exec key: double-quoted with \ " ` $ escaped, then
// the key's own escapes (\ doubled) and % doubled, which the entry format asks for.
std::string ExecQuote(const std::string& Text) {
  std::string Quoted = "\"";
  for (char C : Text) {
    if (C == '"' || C == '`' || C == '$' || C == '\\') Quoted += '\\';
    Quoted += C;
  }
  Quoted += '"';
  std::string Out;
  for (char C : Quoted) {
    if (C == '\\')
      Out += "\\\\";
    else if (C == '%')
      Out += "%%";
    else
      Out += C;
  }
  return Out;
}

// One word of a unit file: double-quoted with C escapes; % starts a specifier and, in a
// command line, $ a variable, so both are doubled.
std::string UnitQuote(const std::string& Text, bool InCommand) {
  std::string Out = "\"";
  for (char C : Text) {
    if (C == '\\' || C == '"') {
      Out += '\\';
      Out += C;
    } else if (C == '%') {
      Out += "%%";
    } else if (InCommand && C == '$') {
      Out += "$$";
    } else {
      Out += C;
    }
  }
  return Out + "\"";
}

std::string GoneProgramText(const std::string& CmdPath, const std::string& Fix) {
  return "tickwell: the login check cannot run: " + CmdPath + " is gone; take it out with: " + Fix;
}

std::string GoneDriveText(char Letter, const std::string& Folder, const std::string& CmdPath) {
  return std::string("tickwell: the login check cannot run: drive ") + Letter + ": (" + Folder +
         ") is gone; install again with: tickwell install, or take the check out with: " +
         ShQuote(CmdPath) + " --login off";
}

using Quoter = std::string (*)(const std::string&);

// One branch a drive of the sh line or the fish file: its folder gone, that is said. Test
// opens the branch, Then comes between the folder and the message, End closes it.
std::string GoneDriveBranches(const DriveSet& Drives, const std::string& CmdPath, Quoter Quote,
                              const char* Test, const char* Then, const char* End) {
  std::string Out;
  for (size_t i = 0; i < Drives.Letters.size(); ++i) {
    Out += Test;
    Out += Quote(Drives.Folders[i]);
    Out += Then;
    Out += Quote(GoneDriveText(Drives.Letters[i], Drives.Folders[i], CmdPath));
    Out += End;
  }
  return Out;
}

// " TICKWELL_DRIVE_C='/abs/C' ...", the mappings as the command's own variables.
std::string DriveAssignments(const DriveSet& Drives, Quoter Quote) {
  std::string Out;
  for (size_t i = 0; i < Drives.Letters.size(); ++i) {
    Out += ' ';
    Out += VarName(Drives.Letters[i]);
    Out += '=';
    Out += Quote(Drives.Folders[i]);
  }
  return Out;
}

}  // namespace

bool CurrentDrives(DriveSet& Out, std::string& Why) {
  Out = DriveSet{};
  char Cwd[PATH_MAX];
  for (char L = 'A'; L <= 'Z'; ++L) {
    char Drive[3] = {L, ':', '\0'};
    std::string Folder = plat::DosHostPath(Drive);
    if (Folder.empty()) continue;
    if (Folder[0] != '/') {
      if (getcwd(Cwd, sizeof Cwd) == nullptr) {
        Why = "the current folder cannot be read";
        return false;
      }
      Folder = std::string(Cwd) + "/" + Folder;
    }
    if (!FitsOneLine(Folder)) {
      Why = std::string("the folder of drive ") + L + ": holds a line break";
      return false;
    }
    Out.Letters.push_back(L);
    Out.Folders.push_back(Folder);
  }
  return true;
}

bool IsMarkedLine(const std::string& Line) {
  const std::string L = TrimEnd(Line);
  const size_t N = sizeof LineMarker - 1;
  return L.size() >= N && L.compare(L.size() - N, N, LineMarker) == 0;
}

bool IsOwnFile(const std::string& Text) {
  return TrimEnd(Text.substr(0, Text.find('\n'))) == FileMarker;
}

std::string ShQuote(const std::string& Text) {
  std::string Out = "'";
  for (char C : Text) {
    if (C == '\'')
      Out += "'\\''";
    else
      Out += C;
  }
  return Out + "'";
}

std::string ShLine(const std::string& CmdPath, const DriveSet& Drives, const std::string& Script) {
  const std::string Cmd = ShQuote(CmdPath);
  // The mark spelt so that the line holds it only once.
  const std::string Fix =
      "sed -i --follow-symlinks '/tickwell[-]login[-]check/d' " + ShQuote(Script);
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on " " + a string.
  std::string Line =
      "case $- in *i*) if [ -t 0 ] && [ -t 1 ]; then case \"${TICKWELL_LOGIN_CHECKED:+checked}"
      "${XDG_SESSION_TYPE:-}/${SSH_CONNECTION:+ssh}/${DISPLAY:-}${WAYLAND_DISPLAY:-}\" in "
      "checked*|x11/*|wayland/*|mir/*|//?*) ;; *) export TICKWELL_LOGIN_CHECKED=1; if [ ! -x ";
  Line += Cmd;
  Line += " ]; then printf '%s\\n' ";
  Line += ShQuote(GoneProgramText(CmdPath, Fix));
  Line += " >&2; ";
  Line += GoneDriveBranches(Drives, CmdPath, ShQuote, "elif [ ! -d ", " ]; then printf '%s\\n' ",
                            " >&2; ");
  Line += "else";
  Line += DriveAssignments(Drives, ShQuote);
  Line += ' ';
  Line += Cmd;
  Line += " --boot ";
  Line += ShQuote(BootFile);
  Line += "; fi;; esac; fi;; esac ";
  Line += LineMarker;
  return Line;
}

std::string FishFile(const std::string& CmdPath, const DriveSet& Drives,
                     const std::string& FilePath, const std::vector<std::string>& Made) {
  const std::string Cmd = FishQuote(CmdPath);
  std::string Out = std::string(FileMarker) + "\n" + MadeLines(Made) +
                    "# The reminder check at a login where a person looks: an interactive login\n"
                    "# shell on a terminal, not a graphical session (its autostart entry checks).\n"
                    "if status is-login; and status is-interactive; and test -t 0; and test -t 1;"
                    " and not set -q TICKWELL_LOGIN_CHECKED\n"
                    "    switch \"$XDG_SESSION_TYPE/$SSH_CONNECTION/$DISPLAY$WAYLAND_DISPLAY\"\n"
                    "        case 'x11/*' 'wayland/*' 'mir/*' '//?*'\n"
                    "        case '*'\n"
                    "            set -gx TICKWELL_LOGIN_CHECKED 1\n"
                    "            if not test -x " +
                    Cmd +
                    "\n"
                    "                printf '%s\\n' " +
                    FishQuote(GoneProgramText(CmdPath, "rm " + ShQuote(FilePath))) + " >&2\n";
  Out += GoneDriveBranches(Drives, CmdPath, FishQuote, "            else if not test -d ",
                           "\n                printf '%s\\n' ", " >&2\n");
  Out += "            else\n                env";
  Out += DriveAssignments(Drives, FishQuote);
  Out += ' ';
  Out += Cmd;
  Out += " --boot ";
  Out += FishQuote(BootFile);
  Out += "\n            end\n    end\nend\n";
  return Out;
}

std::string DesktopEntry(const std::string& CmdPath, const DriveSet& Drives,
                         const std::vector<std::string>& Made) {
  std::string Exec = "Exec=env";
  for (size_t i = 0; i < Drives.Letters.size(); ++i) {
    Exec += ' ';
    Exec += ExecQuote(VarName(Drives.Letters[i]) + "=" + Drives.Folders[i]);
  }
  Exec += ' ';
  Exec += ExecQuote(CmdPath);
  // Once a day, as the timer: at a session's start the timer's catch-up of a day slept
  // through and this entry run together, and a terminal login may have checked already.
  Exec += " --daily ";
  Exec += ExecQuote(BootFile);
  return MadeLines(Made) +
         "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tickwell reminder check\n"
         "Comment=Shows the reminders that are due, at the first login of a day not yet checked\n" +
         Exec +
         "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n" +
         EntryMarker + "\n";
}

// The daily run is the autostart entry's (no terminal: the notices go to the desktop's
// notification service, or to the journal as text rows), but --daily: a day on which a
// login has checked already is skipped.
std::string ServiceUnit(const std::string& CmdPath, const DriveSet& Drives,
                        const std::vector<std::string>& Made) {
  std::string Env;
  for (size_t i = 0; i < Drives.Letters.size(); ++i) {
    Env += "Environment=";
    Env += UnitQuote(VarName(Drives.Letters[i]) + "=" + Drives.Folders[i], false);
    Env += '\n';
  }
  return std::string(FileMarker) + "\n" + MadeLines(Made) +
         "[Unit]\n"
         "Description=Tickwell reminder check, once a day\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n" +
         Env + "ExecStart=" + UnitQuote(CmdPath, true) + " --daily " + UnitQuote(BootFile, true) +
         "\n";
}

namespace {

const char OnCalendarDaily[] = "OnCalendar=*-*-* ";

}  // namespace

// Every day at a waking hour, local time (midnight is when nobody looks), and Persistent:
// a time the machine slept or was off through is caught up as soon as it is back.
std::string TimerUnit(const std::vector<std::string>& Made, const std::string& At) {
  std::string Text = std::string(FileMarker) + "\n" + MadeLines(Made);
  Text += "[Unit]\n";
  Text += "Description=Tickwell reminder check, every day at " + At + "\n";
  Text += "\n";
  Text += "[Timer]\n";
  Text += OnCalendarDaily + At + ":00\n";
  Text += "Persistent=true\n";
  Text += "\n";
  Text += "[Install]\n";
  Text += "WantedBy=timers.target\n";
  return Text;
}

std::string TimerTimeIn(const std::string& Text) {
  const std::string Key = std::string("\n") + OnCalendarDaily;
  const size_t At = Text.find(Key);
  if (At == std::string::npos) return "";
  const std::string Time = Text.substr(At + Key.size(), 9);
  std::string HhMm;
  if (Time.size() != 9 || Time.compare(5, 4, ":00\n") != 0 || !TimerTimeOf(Time.substr(0, 5), HhMm))
    return "";
  return HhMm;
}

bool TimerTimeOf(const std::string& Text, std::string& HhMm) {
  const size_t Colon = Text.find(':');
  if (Colon == std::string::npos || Colon < 1 || Colon > 2 || Text.size() != Colon + 3)
    return false;
  for (size_t I = 0; I < Text.size(); ++I)
    if (I != Colon && (Text[I] < '0' || Text[I] > '9')) return false;
  const int H = std::stoi(Text.substr(0, Colon));
  const int M = std::stoi(Text.substr(Colon + 1));
  if (H > 23 || M > 59) return false;
  HhMm = (H < 10 ? "0" : "") + std::to_string(H) + ":" + Text.substr(Colon + 1);
  return true;
}

std::vector<std::string> MadeFoldersIn(const std::string& Text) {
  std::vector<std::string> Out;
  const size_t N = sizeof MadeNote - 1;
  size_t At = 0;
  while (At < Text.size()) {
    size_t End = Text.find('\n', At);
    if (End == std::string::npos) End = Text.size();
    const std::string Line = Text.substr(At, End - At);
    if (Line.compare(0, N, MadeNote) == 0 && Line.size() > N + 1 && Line[N] == '/')
      Out.push_back(Line.substr(N));
    At = End + 1;
  }
  return Out;
}

}  // namespace host::hook
