// tickwell-calendar: iCalendar for tickwell (see calendar/CalendarCmds.h).
#include "calendar/CalendarCmds.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
  if (int Rc = calendar::AnswerHelp(argc, argv); Rc >= 0) return Rc;
  plat::PlatInit();
  return calendar::RunCalendar(argc, argv);
}
