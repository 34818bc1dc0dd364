// tulmar: the help viewer that Kalvex starts.
#include <cstdio>

#include "help/help_keys.h"
#include "help/launch_check.h"
#include "help/start_menu.h"
#include "platform/session.h"
#include "ui/input.h"

int main(int argc, char** argv) {
  KbdReset();
  switch (ClassifyLaunch(argc > 1 ? argv[1] : nullptr)) {
    case HelpLaunch::Usage:
      std::fputs(HelpUsageLine, stdout);
      std::fputs("\n", stdout);
      return 0;
    case HelpLaunch::Silent:
      return 0;
    case HelpLaunch::Show:
      break;
  }
  SessionOptions options;
  // Ctrl-C is an ordinary key here (code 3), which the key loop ignores.
  options.interruptIsBreak = false;
  if (!SessionStart(options)) return 1;
  ShowStartMenu();
  HelpKeyLoop();
  SessionEnd();
  return 0;
}
