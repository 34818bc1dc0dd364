/*
 * Walks the checker over the program in the store and formats what it finds, as text or as JSON.
 * LoadRunnableProgram joins the steps: it loads the file, collects the findings and writes each
 * with Err, and a single finding is enough to make it return false.
 */
#include "cli/program_check.h"

#include "cli/json.h"
#include "cli/output.h"
#include "cli/program_input.h"
#include "lang/check_line.h"

std::vector<Finding> CheckAllLines() {
  std::vector<Finding> findings;
  CheckWalk walk = BeginCheckWalk();
  // Code 0 marks the end of the walk, so it never becomes a Finding.
  for (ProgramVerdict v = NextFinding(walk); v.code != 0; v = NextFinding(walk))
    findings.push_back({v.line, v.code, MessageOf(*v.message)});
  return findings;
}

std::string FindingText(const std::string& file, const Finding& f) {
  return file + ":" + std::to_string(f.line) + ": Fehler " + std::to_string(f.code) + ": " + f.message + "\n";
}

std::string FindingJson(const std::string& file, const Finding& f) {
  JsonObject o;
  JsonAdd(o, "file", file);
  JsonAddNumber(o, "line", f.line);
  JsonAddNumber(o, "code", f.code);
  JsonAdd(o, "message", f.message);
  return JsonText(o) + "\n";
}

std::string UnreadableText(const std::string& file, const std::string& problem) {
  return file + ": " + problem + "\n";
}

std::string UnreadableJson(const std::string& file, const std::string& problem) {
  JsonObject o;
  JsonAdd(o, "file", file);
  JsonAdd(o, "error", problem);
  return JsonText(o) + "\n";
}

bool LoadRunnableProgram(const std::string& path) {
  ProgramLoad load = LoadProgramArgument(path);
  // After a failed load the store does not hold this file's lines, and a check would judge some
  // other program.
  if (!load.ok) {
    Err(UnreadableText(path, load.problem));
    return false;
  }
  std::vector<Finding> findings = CheckAllLines();
  for (const Finding& f : findings) Err(FindingText(path, f));
  return findings.empty();
}
