// The state a run ends in, as --run reports it: the outputs that are on,
// the flags that are set, every timer and counter that is not 0, both
// accumulators.
#pragma once
#include <string>

// One "NAME = VALUE" line each, in the names scenario files use:
// "A10 = 1", "T1 = 7", "Z3 = 2", "Akku1 = 5".
std::string StateText();
// The same as one JSON object, with the inputs that are on, the scans run
// and the controller time in microseconds.
std::string StateJson(const std::string& file);
