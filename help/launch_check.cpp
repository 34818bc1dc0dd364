#include "help/launch_check.h"

#include <cstring>

#include "core/launch_token.h"

const char HelpUsageLine[] =
    "Nur das Programm 'Kalvex' ist in der Lage den inhalt anzeigen zu lasen.";

HelpLaunch ClassifyLaunch(const char* firstParameter) {
  const char* p = firstParameter != nullptr ? firstParameter : "";
  if (std::strcmp(p, "/?") == 0) return HelpLaunch::Usage;
  // Exact and case-sensitive: the token is a check between the two
  // programs, not something a user types.
  if (std::strcmp(p, LaunchToken) == 0) return HelpLaunch::Show;
  return HelpLaunch::Silent;
}
