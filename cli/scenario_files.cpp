/*
 * Reads scenario files one after another and gathers their problems instead of stopping at the
 * first. The lists scenarios and plants grow together, one entry each for a file that could be
 * read; an unreadable or oversized file adds to neither, so after a problem their indices need not
 * match those of files.
 */
#include "cli/scenario_files.h"

#include "cli/program_input.h"

std::string ProblemText(const FileProblem& p) {
  return p.file + (p.line > 0 ? ":" + std::to_string(p.line) : std::string()) + ": " + p.message + "\n";
}

std::vector<FileProblem> ReadScenarioFiles(const std::vector<std::string>& files, int commandLine,
                                           std::vector<Scenario>* scenarios, std::vector<int>* plants) {
  std::vector<FileProblem> problems;
  for (const std::string& file : files) {
    std::string bytes, problem;
    if (!ReadRegularFile(file, MaxScenarioBytes, &bytes, &problem)) {
      problems.push_back({file, 0, problem});
      continue;
    }
    if (bytes.size() > MaxScenarioBytes) {
      problems.push_back({file, 0, "Datei zu groß (mehr als 1 MiB): keine Szenariodatei"});
      continue;
    }
    Scenario s = ReadScenario(bytes);
    int plant = ResolveScenarioPlant(s, commandLine);
    // Comes after ResolveScenarioPlant, which may add errors, and before s is moved away. A
    // scenario with faulty lines is still handed on.
    for (const ScenarioError& e : s.errors) problems.push_back({file, e.line, e.message});
    scenarios->push_back(std::move(s));
    plants->push_back(plant);
  }
  return problems;
}
