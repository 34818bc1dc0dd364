#include "cli/command_line.h"

#include "cli/modes.h"
#include "cli/options.h"
#include "cli/output.h"

namespace {
int Dispatch(const CliOptions& o) {
  switch (o.mode) {
    case CliMode::Check:
      return CheckMode(o);
    case CliMode::List:
      return ListMode(o);
    case CliMode::Run:
      return RunMode(o);
    case CliMode::Table:
      return TableMode(o);
    case CliMode::Test:
      return TestMode(o);
    case CliMode::Help:
      Out(UsageText());
      return ExitRight;
    case CliMode::Version:
      Out(std::string("kalvex ") + KalvexVersion + "\n");
      return ExitRight;
    default:
      return ExitUsage;
  }
}
}  // namespace

int RunCommandLine(int argc, char** argv) {
  CliOptions o;
  std::string error;
  if (!ParseCliOptions(argc, argv, &o, &error)) {
    Err("kalvex: " + error + "\n\n" + UsageText());
    return ExitUsage;
  }
  int status = Dispatch(o);
  // A report that did not reach its reader (a full disk) is no report.
  if (!OutputComplete()) {
    Err("kalvex: die Ausgabe konnte nicht vollständig geschrieben werden\n");
    return ExitFault;
  }
  return status;
}
