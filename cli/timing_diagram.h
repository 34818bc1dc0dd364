// A short timing diagram in plain text, so that a pupil sees why an
// expectation failed: the inputs and the outputs the scenario looks at,
// over the last seconds before the failure, one character per slice.
//
//   Zeitverlauf 2,1 s bis 5,1 s (50 ms je Zeichen, ‾ = 1, _ = 0):
//     E1   ____‾‾‾_________________________
//     A1   ______‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾‾  erwartet 0, ist 1
#pragma once
#include <string>

#include "cli/scenario.h"
#include "cli/scenario_run.h"

// The operands worth showing for s: the inputs it sets, the plant's
// sensors, then what it expects, at most eight.
std::vector<OperandRef> DiagramOperands(const Scenario& s, int plant, const ScenarioMiss& miss);
// The diagram of trace up to the miss, each line indented by two blanks.
std::string TimingDiagram(const ScenarioTrace& trace, const ScenarioMiss& miss);
