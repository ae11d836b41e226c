// A notice that no screen shows still reaches the user. The check draws each due notice on
// the virtual screen and waits for its key; when no terminal shows that screen (a graphical
// login, cron, a login with no terminal), the notice goes out another way first: as a
// desktop notification when a notification service is on the session bus, else as the
// plain text rows of its screen on standard output, so a cron mail or a log holds it. A
// terminal too small to show the screen gets its text printed there instead, and the key
// is waited for as on the screen.
//
// Each notice is also judged seen or not: a key on a notice that a terminal showed, or a
// notification that the service took, is a notice seen; rows on standard output, and a
// notice whose keys ran out (a pipe, a hang-up), are not. A program that runs the check
// to know whether a day's notices were seen (tickwell-cmd at a login or the daily timer)
// learns it through a descriptor it names in SeenFdVar (NoticeTellStarter).
#pragma once
#include <string>

namespace plat {

// How a notice drawn on the screen reached the user.
enum NoticeWay : int {
  NoticeOnScreen,   // a terminal shows it (or the host is not in use, as in unit tests)
  NoticeOffScreen,  // no terminal: a desktop notification, or its rows on standard output
  // The terminal is too small for the screen: its text was printed there, flowed to the
  // terminal's width (the first time after what the program said before its frame), and
  // its key is waited for with the terminal left as it is; a resize that makes room for the
  // screen draws it.
  NoticePrinted,
};
// Summary and Body are code page 437 text: the event, and when it occurs. A desktop
// notification shows them; the rows printed in its place are those of the screen.
NoticeWay DeliverNotice(const char* Summary, const char* Body);
// The notice's key has been read. A notice on a terminal whose keys come from a pipe or a
// file, and ran out before its own, was answered by nobody: its rows are printed on the
// terminal once the program has given it back.
void NoticeKeyTaken();

// Notices since NoticeCountFromHere (a check's start): all seen (true when there were
// none), and how many went out only as rows on standard output (no terminal, and no
// notification service took them).
void NoticeCountFromHere();
bool NoticesAllSeen();
int NoticesOnlyPrinted();
// The environment variable that names the descriptor of the report, and the name its
// memory file is made with: a descriptor of any other file is never written.
constexpr char SeenFdVar[] = "TICKWELL_SEEN_FD";
constexpr char SeenFileName[] = "tickwell-seen";
// Tells the program that started this one, when it asked (SeenFdVar), one line for this
// check: "seen" when Seen; else "unshown" when Unshown (a notice went nowhere but to
// standard output), else "unseen".
void NoticeTellStarter(bool Seen, bool Unshown);
// The descriptor SeenFdVar names while it is the starter's memory file, or -1.
int StarterSeenFd();

// One desktop notification through the session bus: true when the service took it.
// Texts are UTF-8.
bool NotifyDesktop(const std::string& Summary, const std::string& Body);

// PlatInit: the programs deliver to the real host. Off until then, so that unit tests
// never reach a real session bus or print rows.
void NoticeUseHost(bool On);
// Test seam: stands in for the desktop notification (nullptr: the real one). With a fake,
// DeliverNotice works without PlatInit.
void NoticeSetFake(bool (*Fake)(const std::string& Summary, const std::string& Body));

}  // namespace plat
