#include "cli/headless_run.h"
#include "cli/modes.h"
#include "cli/output.h"
#include "cli/plant_report.h"
#include "cli/program_check.h"
#include "cli/program_facts.h"
#include "cli/run_report.h"
#include "cli/vcd.h"
#include "core/process_image.h"
#include "modbus/modbus_server.h"
#include "platform/stop_signals.h"
#include "runtime/commands.h"
#include "runtime/plant_run.h"
#include "runtime/runtime.h"

// The inputs of --set are on from the first scan; the run lasts one scan
// unless --scans or --time says otherwise. With a Modbus server or I/O
// couplers and neither, it lasts until SIGINT, SIGTERM or SIGHUP and then
// reports as after any other run. A run with an end that a signal cuts
// short reports the state it reached and exits with 128 + the signal.
int RunMode(const CliOptions& o) {
  const std::string& path = o.operands[0];
  if (!LoadRunnableProgram(path)) return ExitFault;
  VcdDump vcd;
  std::string problem;
  if (o.vcdGiven && !VcdOpen(vcd, o.vcdPath, VcdSignalsOf(ReadProgramFacts(), o.vcdVectors), {path}, &problem)) {
    Err(o.vcdPath + ": " + problem + "\n");
    return ExitUsage;
  }
  StartHeadlessRun(o.cycleMicros, &vcd);
  PlantConnect(o.plant);
  for (int k : o.setInputs) RuntimeSetInput(k, 1);
  InputsChanged();
  if (o.timeGiven) {
    HeadlessRunUntil(o.timeMicros);
  } else if (o.scansGiven || !PacedInRealTime()) {
    HeadlessScans(o.scansGiven ? o.scans : 1);
  } else {
    // Open-ended: a stop signal is its normal end.
    while (!PlatStopRequested()) HeadlessScan();
  }
  int stopped = o.timeGiven || o.scansGiven || !PacedInRealTime() ? StoppedStatus() : -1;
  // The devices' outputs back to 0, as the run screen leaves them.
  RuntimeEnd();
  if (!VcdClose(vcd, ControllerMicros())) {
    Err(o.vcdPath + ": nicht vollständig geschrieben\n");
    return ExitFault;
  }
  Out(o.json ? StateJson(path) : StateText());
  // The plant looks at the outputs of the last scan without moving on; a
  // fault follows the state: the program failed its machine.
  RuntimePlantLook();
  std::string fault = o.json ? PlantFaultJson(path, 0) : PlantFaultText();
  if (!fault.empty()) Out(fault + "\n");
  if (stopped >= 0) return stopped;
  return fault.empty() ? ExitRight : ExitFault;
}
