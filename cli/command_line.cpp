#include "cli/command_line.h"

#include <csignal>
#include <string>

#include "cli/modes.h"
#include "cli/options.h"
#include "cli/output.h"
#include "modbus/modbus_map.h"
#include "modbus/modbus_options.h"
#include "modbus/modbus_server.h"
#include "platform/stop_signals.h"
#include "cli/headless_run.h"

namespace {
const char* SignalName(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "ein Signal";
  }
}
}  // namespace

int StoppedStatus() {
  int sig = PlatStopSignal();
  if (sig == 0) return -1;
  Err(std::string("kalvex: durch ") + SignalName(sig) + " nach " + std::to_string(HeadlessRun.scans) +
      " Zyklen beendet, vor dem Ende des Laufs\n");
  return ExitSignalBase + sig;
}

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
    case CliMode::Diagram:
      return DiagramMode(o);
    case CliMode::Grade:
      return GradeMode(o);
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

int RunCommandLine(const CliOptions& o) {
  if (ModbusServing()) {
    // Where a client finds it, also when the port was any free one.
    Err("kalvex: Modbus-Server auf " + ModbusAddressText(ModbusHost(), ModbusBoundPort()) + " (" +
        ModbusMapName(ModbusMap()) + ")\n");
  }
  // A run or test ends at a stop signal after the scan under way, with its
  // report so far and its dump closed (see StoppedStatus).
  if (o.mode == CliMode::Run || o.mode == CliMode::Test) PlatCatchStopSignals();
  int status = Dispatch(o);
  // A report that did not reach its reader (a full disk) is no report.
  if (!OutputComplete()) {
    Err("kalvex: die Ausgabe konnte nicht vollständig geschrieben werden\n");
    return ExitFault;
  }
  return status;
}
