#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/grading.h"
#include "cli/modes.h"
#include "cli/output.h"
#include "cli/scenario_files.h"

namespace {
bool EndsWithAnyCase(const std::string& name, const char* ext) {
  size_t n = std::char_traits<char>::length(ext);
  if (name.size() <= n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = name[name.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != ext[i]) return false;
  }
  return true;
}

// The regular files of folder whose names end in ext (any case), sorted
// by name so that every run lists them alike; false when it is no folder.
bool FilesIn(const std::string& folder, const char* ext, std::vector<std::string>* files) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;
  std::filesystem::directory_iterator it(folder, ec), end;
  if (ec) return false;
  std::vector<std::string> names;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (EndsWithAnyCase(name, ext) && it->is_regular_file(ec)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const std::string& n : names) files->push_back(prefix + n);
  return true;
}

std::string NameOf(const std::string& file) {
  size_t slash = file.find_last_of('/');
  std::string base = file.substr(slash == std::string::npos ? 0 : slash + 1);
  return base.substr(0, base.size() - 4);
}
}  // namespace

// The task's faults (no scenarios, a faulty scenario) and a call's (a
// folder without programs) make the status 2, but every program that can
// be graded still is, against every scenario that can be run.
int GradeMode(const CliOptions& o) {
  GradeRun g;
  g.task = o.operands[0];
  bool faulty = false;
  std::vector<std::string> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(g.task, ec)) {
    Err(g.task + ": kein Ordner: die Aufgabe ist ein Ordner mit Szenariodateien (*.scn)\n");
    return ExitUsage;
  }
  FilesIn(g.task, ".scn", &files);
  if (files.empty()) {
    Err(g.task + ": keine Szenariodateien (*.scn) im Ordner\n");
    return ExitUsage;
  }
  for (const std::string& file : files) {
    std::vector<Scenario> one;
    std::vector<int> plant;
    std::vector<FileProblem> problems = ReadScenarioFiles({file}, o.plant, &one, &plant);
    for (const FileProblem& p : problems) Err(ProblemText(p));
    if (!problems.empty()) {
      faulty = true;
      continue;
    }
    g.scenarios.push_back({file, NameOf(file), std::move(one[0]), plant[0]});
    g.maximum += g.scenarios.back().scenario.points;
  }
  if (g.scenarios.empty()) {
    Err(g.task + ": kein Szenario ohne Fehler: nichts zu bewerten\n");
    return ExitUsage;
  }
  std::vector<std::string> programs;
  for (size_t i = 1; i < o.operands.size(); ++i) {
    const std::string& p = o.operands[i];
    size_t before = programs.size();
    if (!FilesIn(p, ".kvx", &programs)) {
      programs.push_back(p);  // a file, or what cannot be read: its row says so
      continue;
    }
    if (programs.size() == before) {
      Err(p + ": keine Programmdateien (*.kvx) im Ordner\n");
      faulty = true;
    }
  }
  bool diagrams = o.format == GradeFormat::Text || o.format == GradeFormat::Junit;
  bool allPassed = true;
  for (const std::string& p : programs) {
    g.programs.push_back(GradeProgram(p, g.scenarios, o.cycleMicros, diagrams));
    if (!g.programs.back().passed) allPassed = false;
  }
  switch (o.format) {
    case GradeFormat::Text:
      Out(GradeText(g));
      break;
    case GradeFormat::Csv:
      Out(GradeCsv(g));
      break;
    case GradeFormat::Junit:
      Out(GradeJunit(g));
      break;
    case GradeFormat::Tap:
      Out(GradeTap(g));
      break;
    case GradeFormat::Json:
      Out(GradeJson(g));
      break;
  }
  if (faulty) return ExitUsage;
  return allPassed ? ExitRight : ExitFault;
}
