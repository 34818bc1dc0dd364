/*
 * Runs scenario files against one program and reports the misses as text or as JSON lines.
 * TestMode passes fixed stages: it reads the scenarios, loads the program, checks its lines and
 * opens the VCD dump, and only then runs the scenarios one by one. A stage that fails ends the
 * command there, in JSON mode after a summary with zero passed. The scenarios share one dump,
 * which is closed after the last of them, before the exit status is chosen.
 */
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
#include "cli/scenario_files.h"
#include "cli/scenario_run.h"
#include "cli/vcd.h"
#include "platform/stop_signals.h"

namespace {
// Every JSON object of a test names the program first, so that the lines
// of many tests can be joined into one stream and still be told apart.
std::string WithProgram(const std::string& program, const std::string& object) {
  JsonObject o;
  JsonAdd(o, "program", program);
  // Splices two objects into one: the opening brace of object goes and its members follow the
  // program's, so {"line":3} ends up as program, then line. object must hold at least one member,
  // or the added comma would stand before the closing brace. A line end it already has is dropped,
  // so that exactly one remains.
  std::string rest = object.substr(1);
  if (!rest.empty() && rest.back() == '\n') rest.pop_back();
  return o.text + "," + rest + "\n";
}

std::string MissText(const std::string& file, const ScenarioMiss& m) {
  return file + ":" + std::to_string(m.line) + ": " + MissWords(m) + "\n";
}

std::string MissJson(const std::string& program, const std::string& file, const ScenarioMiss& m) {
  if (m.kind == MissKind::Fault) return WithProgram(program, PlantFaultJson(file, m.line));
  JsonObject o;
  JsonAdd(o, "file", file);
  JsonAddNumber(o, "line", m.line);
  if (m.kind == MissKind::Timeout) JsonAdd(o, "message", MissWords(m));
  // A spent scan budget belongs to no single expectation, so such a miss carries only the message
  // and no operand.
  if (!m.budget) {
    JsonAdd(o, "operand", OperandName(m.item.operand));
    JsonAddNumber(o, "expected", m.item.value);
    JsonAddNumber(o, "actual", m.actual);
  }
  return WithProgram(program, JsonText(o));
}

std::string SummaryJson(const std::string& program, size_t scenarios, size_t passed, size_t misses,
                        const char* result) {
  JsonObject o;
  JsonAdd(o, "program", program);
  JsonAddBool(o, "summary", true);
  JsonAddNumber(o, "scenarios", static_cast<int64_t>(scenarios));
  JsonAddNumber(o, "passed", static_cast<int64_t>(passed));
  JsonAddNumber(o, "misses", static_cast<int64_t>(misses));
  JsonAdd(o, "result", result);
  return JsonText(o) + "\n";
}
}  // namespace

// Every scenario is read before any runs, so that a faulty one stops the
// command before it reports anything else. With --json every report is a
// JSON line on standard output, the last one the summary.
int TestMode(const CliOptions& o) {
  const std::string& path = o.operands[0];
  std::vector<std::string> files(o.operands.begin() + 1, o.operands.end());
  std::vector<Scenario> scenarios;
  std::vector<int> plants;
  // files, scenarios and plants run in parallel: the loop below uses one index for all three.
  std::vector<FileProblem> problems = ReadScenarioFiles(files, o.plant, &scenarios, &plants);
  for (const FileProblem& p : problems) {
    if (!o.json) {
      Err(ProblemText(p));
      continue;
    }
    JsonObject j;
    JsonAdd(j, "file", p.file);
    if (p.line > 0) JsonAddNumber(j, "line", p.line);
    JsonAdd(j, "error", p.message);
    Out(WithProgram(path, JsonText(j)));
  }
  if (!problems.empty()) {
    // Counts the files named, since a faulty one may have yielded no scenario.
    if (o.json) Out(SummaryJson(path, files.size(), 0, 0, "Szenariofehler"));
    return ExitUsage;
  }
  ProgramLoad load = LoadProgramArgument(path);
  if (!load.ok) {
    if (!o.json) {
      Err(UnreadableText(path, load.problem));
    } else {
      JsonObject j;
      JsonAdd(j, "error", load.problem);
      Out(WithProgram(path, JsonText(j)));
      Out(SummaryJson(path, files.size(), 0, 0, "nicht lesbar"));
    }
    return ExitFault;
  }
  std::vector<Finding> findings = CheckAllLines();
  if (!findings.empty()) {
    for (const Finding& f : findings) o.json ? Out(WithProgram(path, FindingJson(path, f))) : Err(FindingText(path, f));
    if (o.json) Out(SummaryJson(path, files.size(), 0, 0, "Programmfehler"));
    return ExitFault;
  }
  VcdDump vcd;
  std::string problem;
  // Opened only after the load, because the signals come from the facts of the program in the
  // store. o.operands holds the program and the scenarios, the files the dump must not overwrite.
  if (o.vcdGiven && !VcdOpen(vcd, o.vcdPath, VcdSignalsOf(ReadProgramFacts(), o.vcdVectors), o.operands, &problem)) {
    if (!o.json) {
      Err(o.vcdPath + ": " + problem + "\n");
    } else {
      JsonObject j;
      JsonAdd(j, "file", o.vcdPath);
      JsonAdd(j, "error", problem);
      Out(WithProgram(path, JsonText(j)));
      Out(SummaryJson(path, files.size(), 0, 0, "Aufruffehler"));
    }
    return ExitUsage;
  }
  size_t misses = 0, passed = 0;
  ScenarioRunLimits limits;
  limits.cycleMicros = o.cycleMicros;
  // A stop signal also keeps the remaining scenarios from starting; they count as neither passed
  // nor missed, so passed can stay below the total with no miss at all.
  for (size_t i = 0; i < scenarios.size() && !PlatStopRequested(); ++i) {
    // scanBudget keeps its default 0 here, so the scenario runs without a scan limit.
    ScenarioOutcome r = RunScenario(scenarios[i], plants[i], limits, &vcd, nullptr);
    for (const ScenarioMiss& m : r.misses) Out(o.json ? MissJson(path, files[i], m) : MissText(files[i], m));
    misses += r.misses.size();
    // A scenario a stop signal cut short has not passed, whatever it met so far.
    if (r.misses.empty() && !r.cutShort) ++passed;
  }
  bool written = VcdClose(vcd, ControllerMicros());
  // Asked once and kept, so that the summary and the exit status agree even if a signal arrives
  // between them.
  bool stopped = PlatStopRequested();
  if (o.json)
    Out(SummaryJson(path, files.size(), passed, misses,
                    stopped ? "abgebrochen" : misses == 0 ? "bestanden" : "fehlgeschlagen"));
  // An incomplete dump decides the exit status before a stop or the misses do.
  if (!written) {
    Err(o.vcdPath + ": nicht vollständig geschrieben\n");
    return ExitFault;
  }
  if (stopped) return StoppedStatus();
  return misses == 0 ? ExitRight : ExitFault;
}
