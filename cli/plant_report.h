// A plant's fault as the modes without a screen report it: the plant's
// name and what went wrong, in German like the plant's own frame.
#pragma once
#include <string>

// "Anlage Tank: Störung: Überlauf", or empty while the connected plant
// (if any) has no fault.
std::string PlantFaultText();
// The same as a JSON object of its own (file and line when line > 0).
std::string PlantFaultJson(const std::string& file, int line);
