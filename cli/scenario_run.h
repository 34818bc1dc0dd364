// One scenario run against the checked program in the store, as --test and
// --grade both need it: a fresh controller, the plant connected, the steps
// in order, and every missed expectation, the plant's fault and a wait
// that ran out kept as plain data for the caller to report in its form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cli/scenario.h"

struct VcdDump;

enum class MissKind : uint8_t { Expect, Fault, Timeout };

struct ScenarioMiss {
  MissKind kind = MissKind::Expect;
  int line = 0;
  uint64_t micros = 0;  // the controller time of the miss
  // Expect and the Timeout of "wait until": the first item that did not
  // hold and its value then.
  ScenarioItem item;
  uint32_t actual = 0;
  // Fault: "Anlage Tank: Störung: Überlauf"; Timeout: the span waited or
  // the scans of the budget.
  std::string fault;
  bool budget = false;  // Timeout: the scenario's scan budget ran out
  size_t samples = 0;   // with a trace: the samples taken up to the miss
};

// The values of a few operands after every scan of a run, for the timing
// diagram of a failure.
struct ScenarioTrace {
  std::vector<OperandRef> operands;
  std::vector<uint64_t> micros;          // one per sample
  std::vector<std::vector<uint32_t>> values;  // per sample, one per operand
};

struct ScenarioRunLimits {
  uint64_t cycleMicros = 1000;
  // The most scans the whole scenario may take; beyond it the run stops
  // with a Timeout. 0: no limit (a --test runs what the file says).
  uint64_t scanBudget = 0;
  // Scans that would repeat the last one exactly (the controller stands
  // still between two clock ticks) are counted instead of run. The result
  // is the same either way; false runs every scan, for the test that
  // proves it.
  bool skipSteadyScans = true;
};

struct ScenarioOutcome {
  std::vector<ScenarioMiss> misses;
  bool budgetSpent = false;  // stopped by the scan budget
  bool cutShort = false;     // a stop signal came before every step was judged
  uint64_t scansRun = 0;     // the scans that ran, not counted as steady
};

// Runs s with plant (table index, -1 for none). vcd and trace may be null.
ScenarioOutcome RunScenario(const Scenario& s, int plant, const ScenarioRunLimits& limits, VcdDump* vcd,
                            ScenarioTrace* trace);

// "A1=1 nicht erreicht in 5 s, ist 0" and the like: the miss in words,
// without file and line.
std::string MissWords(const ScenarioMiss& m);
