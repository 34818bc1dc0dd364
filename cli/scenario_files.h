// Scenario files as --test and --grade read them: the bytes of each file,
// its steps, and the plant it runs with, checked before anything runs.
#pragma once
#include <string>
#include <vector>

#include "cli/scenario.h"

// A scenario is a small text; anything larger is no scenario.
inline constexpr size_t MaxScenarioBytes = 1024 * 1024;

struct FileProblem {
  std::string file;
  int line = 0;  // 0: the file as a whole
  std::string message;
};
// "FILE:LINE: message" or "FILE: message", with its line end.
std::string ProblemText(const FileProblem& p);

// Reads every file in order into scenarios and the plant each connects
// into plants (commandLine is --plant, -1 for none); answers every
// problem: an unreadable or oversized file, every faulty line.
std::vector<FileProblem> ReadScenarioFiles(const std::vector<std::string>& files, int commandLine,
                                           std::vector<Scenario>* scenarios, std::vector<int>* plants);
