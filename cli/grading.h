// Grading a class: every pupil's program checked and run against every
// scenario of a task folder, the points added up, and the results written
// in the forms teachers' tools read (grade books, CI systems).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/scenario.h"

struct TaskScenario {
  std::string file;  // as messages name it: TASK/NAME.scn
  std::string name;  // NAME, the test's name
  Scenario scenario;
  int plant = -1;
};

struct ScenarioGrade {
  bool passed = false;
  uint32_t points = 0;
  std::vector<std::string> misses;  // "TASK/NAME.scn:LINE: text", in order
  std::string diagram;              // around the first miss (text format only)
};

struct ProgramGrade {
  std::string path;     // as given or found in a folder
  std::string name;     // the file's name without ".kvx": the pupil
  std::string problem;  // unreadable file, or the check's errors
  bool checkFailed = false;
  std::vector<std::string> findings;  // "Zeile N: Fehler C: text"
  std::vector<ScenarioGrade> scenarios;  // one per task scenario
  uint32_t points = 0;
  bool passed = false;
};

struct GradeRun {
  std::string task;
  std::vector<TaskScenario> scenarios;
  std::vector<ProgramGrade> programs;
  uint32_t maximum = 0;
};

// The most scans one scenario may take in a grading run: a task that
// waits longer (or a tiny cycle) ends with "Zeitlimit" instead of making
// the class wait; 2000000 scans are over half an hour at the 1 ms cycle.
inline constexpr uint64_t GradeScanBudget = 2000000;

// Grades one program (path) against the task's scenarios.
ProgramGrade GradeProgram(const std::string& path, const std::vector<TaskScenario>& scenarios,
                          uint64_t cycleMicros, bool diagrams);

// The results in each form.
std::string GradeText(const GradeRun& g);
std::string GradeCsv(const GradeRun& g);
std::string GradeJunit(const GradeRun& g);
std::string GradeTap(const GradeRun& g);
std::string GradeJson(const GradeRun& g);

// "a,b" → "\"a,b\"": a field of CSV as RFC 4180 quotes it.
std::string CsvField(const std::string& text);
// Text for XML character data and attribute values.
std::string XmlEscape(const std::string& text);
