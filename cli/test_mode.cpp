#include <string>

#include "cli/headless_run.h"
#include "cli/json.h"
#include "cli/modes.h"
#include "cli/output.h"
#include "cli/plant_report.h"
#include "cli/program_check.h"
#include "cli/program_facts.h"
#include "cli/program_input.h"
#include "cli/scenario.h"
#include "cli/vcd.h"
#include "core/process_image.h"
#include "runtime/commands.h"
#include "runtime/plant_run.h"

namespace {
// A scenario is a small text; anything larger is no scenario.
constexpr size_t MaxScenarioBytes = 1024 * 1024;

std::string MissText(const std::string& file, int line, const ScenarioItem& item, uint32_t actual) {
  return file + ":" + std::to_string(line) + ": erwartet " + OperandName(item.operand) + "=" +
         std::to_string(item.value) + ", ist " + std::to_string(actual) + "\n";
}

std::string MissJson(const std::string& file, int line, const ScenarioItem& item, uint32_t actual) {
  JsonObject o;
  JsonAdd(o, "file", file);
  JsonAddNumber(o, "line", line);
  JsonAdd(o, "operand", OperandName(item.operand));
  JsonAddNumber(o, "expected", item.value);
  JsonAddNumber(o, "actual", actual);
  return JsonText(o) + "\n";
}

// Runs the steps from a fresh controller; answers how many expectations
// failed, each reported on standard output.
int RunScenario(const CliOptions& o, const std::string& file, const Scenario& s, VcdDump* vcd) {
  int misses = 0;
  StartHeadlessRun(o.cycleMicros, vcd);
  PlantConnect(o.plant);
  bool faultTold = false;
  for (const ScenarioStep& step : s.steps) {
    switch (step.kind) {
      case StepKind::Set:
        for (const ScenarioItem& item : step.items)
          RuntimeSetInput(item.operand.number, static_cast<uint8_t>(item.value));
        InputsChanged();
        break;
      case StepKind::WaitSpan:
        HeadlessRunUntil(ControllerMicros() + step.amount);
        break;
      case StepKind::WaitScans:
        HeadlessScans(step.amount);
        break;
      case StepKind::Expect:
        for (const ScenarioItem& item : step.items) {
          uint32_t actual = OperandValue(item.operand);
          if (actual == item.value) continue;
          ++misses;
          Out(o.json ? MissJson(file, step.line, item, actual) : MissText(file, step.line, item, actual));
        }
        break;
    }
    // A plant's fault counts once, at the step during which it came; it
    // looks at the outputs of the last scan of a wait without moving on.
    if (step.kind == StepKind::WaitSpan || step.kind == StepKind::WaitScans) RuntimePlantLook();
    if (!faultTold && PlantFault() != 0) {
      faultTold = true;
      ++misses;
      Out((o.json ? PlantFaultJson(file, step.line)
                  : file + ":" + std::to_string(step.line) + ": " + PlantFaultText()) +
          "\n");
    }
  }
  return misses;
}
}  // namespace

// Every scenario is read before any runs, so that a faulty one stops the
// command before it reports anything else.
int TestMode(const CliOptions& o) {
  const std::string& path = o.operands[0];
  std::vector<Scenario> scenarios;
  bool usable = true;
  for (size_t i = 1; i < o.operands.size(); ++i) {
    const std::string& file = o.operands[i];
    std::string bytes, problem;
    if (!ReadRegularFile(file, MaxScenarioBytes, &bytes, &problem)) {
      Err(file + ": " + problem + "\n");
      usable = false;
      continue;
    }
    if (bytes.size() > MaxScenarioBytes) {
      Err(file + ": Datei zu groß (mehr als 1 MiB): keine Szenariodatei\n");
      usable = false;
      continue;
    }
    scenarios.push_back(ReadScenario(bytes));
    for (const ScenarioError& e : scenarios.back().errors) {
      Err(file + ":" + std::to_string(e.line) + ": " + e.message + "\n");
      usable = false;
    }
  }
  if (!usable) return ExitUsage;
  if (!LoadRunnableProgram(path)) return ExitFault;
  VcdDump vcd;
  std::string problem;
  if (o.vcdGiven && !VcdOpen(vcd, o.vcdPath, VcdSignalsOf(ReadProgramFacts()), o.operands, &problem)) {
    Err(o.vcdPath + ": " + problem + "\n");
    return ExitUsage;
  }
  int misses = 0;
  for (size_t i = 0; i < scenarios.size(); ++i) misses += RunScenario(o, o.operands[i + 1], scenarios[i], &vcd);
  if (!VcdClose(vcd, ControllerMicros())) {
    Err(o.vcdPath + ": nicht vollständig geschrieben\n");
    return ExitFault;
  }
  return misses == 0 ? ExitRight : ExitFault;
}
