/*
 * Grades programs against a task's scenarios and writes the result in five formats. GradeProgram
 * loads and checks one program, runs the scenarios and fills a ProgramGrade; the Grade...
 * functions only read the finished GradeRun. They pair p.scenarios[i] with g.scenarios[i], so both
 * lists must keep the same length and order. A non-empty problem means that no scenario was run,
 * and the reports test it before they look at a scenario's misses.
 */
#include "cli/grading.h"

#include <algorithm>

#include "cli/json.h"
#include "cli/program_check.h"
#include "cli/program_input.h"
#include "cli/scenario_run.h"
#include "cli/timing_diagram.h"

namespace {
std::string Stem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name must be longer than the extension, so a file called just ".kvx" keeps its name.
  // "a/Pump.KVX" becomes "Pump"; other extensions stay.
  if (base.size() > 4) {
    std::string ext = base.substr(base.size() - 4);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == ".kvx" || ext == ".scn") base.resize(base.size() - 4);
  }
  return base;
}

// What a row says about a program: the first failure, or why it scored 0.
std::string Comment(const ProgramGrade& p) {
  if (!p.problem.empty()) return p.problem;
  // Takes the first miss of each failed scenario and joins them with "; ", while FirstMiss below
  // stops at the first failed scenario.
  std::string c;
  for (const ScenarioGrade& s : p.scenarios)
    if (!s.misses.empty()) c += (c.empty() ? "" : "; ") + s.misses[0];
  return c;
}

std::string FirstMiss(const ProgramGrade& p) {
  if (!p.problem.empty()) return p.problem;
  for (const ScenarioGrade& s : p.scenarios)
    if (!s.misses.empty()) return s.misses[0];
  return {};
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

size_t Utf8Width(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// In single-quoted YAML an apostrophe is written twice and nothing else needs escaping. Newlines
// become blanks so that the value stays on its line.
std::string YamlQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "''";
    else if (c == '\n') q += ' ';
    else q += c;
  }
  return q + "'";
}
}  // namespace

ProgramGrade GradeProgram(const std::string& path, const std::vector<TaskScenario>& scenarios,
                          uint64_t cycleMicros, bool diagrams) {
  ProgramGrade g;
  g.path = path;
  g.name = Stem(path);
  // Done before anything can fail: a program that cannot be read or has errors still needs one
  // entry per scenario, because the reports index this list by the task's scenarios.
  g.scenarios.resize(scenarios.size());
  ProgramLoad load = LoadProgramArgument(path);
  if (!load.ok) {
    g.problem = "nicht lesbar: " + load.problem;
    return g;
  }
  std::vector<Finding> findings = CheckAllLines();
  if (!findings.empty()) {
    // Tells a program with errors from an unreadable one, which also has a problem text but no
    // findings. JUnit's error type and JSON's "check" list depend on it.
    g.checkFailed = true;
    for (const Finding& f : findings)
      g.findings.push_back("Zeile " + std::to_string(f.line) + ": Fehler " + std::to_string(f.code) + ": " +
                           f.message);
    g.problem = "Programmfehler: ";
    for (size_t i = 0; i < g.findings.size(); ++i) g.problem += (i > 0 ? "; " : "") + g.findings[i];
    return g;
  }
  ScenarioRunLimits limits;
  limits.cycleMicros = cycleMicros;
  limits.scanBudget = GradeScanBudget;
  // Set only once the program has loaded and passed the check; from here a single failed scenario
  // takes it back.
  g.passed = true;
  for (size_t i = 0; i < scenarios.size(); ++i) {
    const TaskScenario& t = scenarios[i];
    ScenarioGrade& sg = g.scenarios[i];
    ScenarioOutcome r = RunScenario(t.scenario, t.plant, limits, nullptr, nullptr);
    sg.passed = r.misses.empty();
    // All or nothing: one miss costs the scenario's full points.
    sg.points = sg.passed ? t.scenario.points : 0;
    g.points += sg.points;
    if (sg.passed) continue;
    g.passed = false;
    for (const ScenarioMiss& m : r.misses)
      sg.misses.push_back(t.file + ":" + std::to_string(m.line) + ": " + MissWords(m));
    if (!diagrams) continue;
    // The same run again, deterministic as every run, now keeping the
    // values the diagram shows; only failures pay for it.
    ScenarioTrace trace;
    // The operands to record depend on the first miss, which is known only after the first run,
    // and must be set before the second.
    trace.operands = DiagramOperands(t.scenario, t.plant, r.misses[0]);
    ScenarioOutcome again = RunScenario(t.scenario, t.plant, limits, nullptr, &trace);
    if (!again.misses.empty()) sg.diagram = TimingDiagram(trace, again.misses[0]);
  }
  return g;
}

std::string CsvField(const std::string& text) {
  // Cleaned first, so that the search for special characters sees the text that is written. A
  // field like a,"b" becomes "a,""b""".
  std::string t = CleanUtf8(text);
  if (t.find_first_of(",\"\r\n") == std::string::npos) return t;
  std::string q = "\"";
  for (char c : t) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char ch : CleanUtf8(text)) {
    // Where char is signed, the bytes of an umlaut are negative and would pass for control
    // characters below 0x20; the cast prevents that.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // XML 1.0 has no form at all for the other control characters.
        if (c < 0x20 && c != '\n' && c != '\t') out += '?';
        else out += ch;
    }
  }
  return out;
}

std::string GradeText(const GradeRun& g) {
  // The column starts at the width of its heading "Programm" and grows with the longest path up to
  // 40. A longer path is not cut; it pushes the rest of its own row to the right.
  size_t width = 8;
  for (const ProgramGrade& p : g.programs) width = std::max(width, Utf8Width(CleanUtf8(p.path)));
  width = std::min<size_t>(width, 40);
  std::string out = "Aufgabe " + CleanUtf8(g.task) + ": " + std::to_string(g.scenarios.size()) + " Szenarien, " +
                    std::to_string(g.maximum) + " Punkte\n\n";
  auto pad = [](const std::string& s, size_t w) {
    size_t n = Utf8Width(s);
    // The test comes before the subtraction because w - n is unsigned and would wrap to a huge
    // count for a text wider than its column.
    return s + std::string(n < w ? w - n : 0, ' ');
  };
  out += pad("Programm", width) + "  " + pad("Punkte", 9) + "  Erste Abweichung\n";
  for (const ProgramGrade& p : g.programs) {
    std::string pts = std::to_string(p.points) + "/" + std::to_string(g.maximum);
    std::string line = pad(CleanUtf8(p.path), width) + "  " + pad(pts, 9);
    std::string first = FirstMiss(p);
    if (!first.empty()) line += "  " + CleanUtf8(first);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  for (const ProgramGrade& p : g.programs) {
    if (p.passed) continue;
    out += "\n" + CleanUtf8(p.path) + ":\n";
    if (!p.problem.empty()) {
      if (p.findings.empty()) out += "  " + CleanUtf8(p.problem) + "\n";
      // Drops the six characters "Zeile " that GradeProgram put in front, so "Zeile 12: Fehler 3:
      // ..." is printed as "path:12: Fehler 3: ...". The two places must change together.
      for (const std::string& f : p.findings) out += "  " + CleanUtf8(p.path) + ":" + f.substr(6) + "\n";
      continue;
    }
    for (const ScenarioGrade& s : p.scenarios) {
      if (s.passed) continue;
      for (const std::string& m : s.misses) out += "  " + CleanUtf8(m) + "\n";
      // Empty unless GradeProgram was asked for diagrams.
      out += s.diagram;
    }
  }
  return out;
}

std::string GradeCsv(const GradeRun& g) {
  std::string out = "name,points,maximum,comment\n";
  for (const ProgramGrade& p : g.programs)
    out += CsvField(p.name) + "," + std::to_string(p.points) + "," + std::to_string(g.maximum) + "," +
           CsvField(Comment(p)) + "\n";
  return out;
}

std::string GradeJunit(const GradeRun& g) {
  size_t tests = 0, failures = 0, errors = 0;
  std::string suites;
  for (const ProgramGrade& p : g.programs) {
    // The suite's opening tag names its counts, so the cases are collected first. A program with a
    // problem counts one error for each scenario and no failures: with five scenarios, five
    // errors.
    size_t f = 0, e = 0;
    std::string cases;
    for (size_t i = 0; i < g.scenarios.size(); ++i) {
      const ScenarioGrade& s = p.scenarios[i];
      cases += "    <testcase name=\"" + XmlEscape(g.scenarios[i].name) + "\" classname=\"" + XmlEscape(p.name) +
               "\" file=\"" + XmlEscape(g.scenarios[i].file) + "\" time=\"0\"";
      if (!p.problem.empty()) {
        ++e;
        cases += ">\n      <error message=\"" + XmlEscape(p.problem) + "\" type=\"" +
                 (p.checkFailed ? "Programmfehler" : "nicht lesbar") + "\">" +
                 XmlEscape(p.findings.empty() ? p.problem : JoinLines(p.findings)) + "</error>\n    </testcase>\n";
      } else if (!s.passed) {
        ++f;
        // The attribute carries the first miss only; the element's text has all of them and the
        // diagram.
        cases += ">\n      <failure message=\"" + XmlEscape(s.misses[0]) + "\" type=\"Abweichung\">" +
                 XmlEscape(JoinLines(s.misses) + s.diagram) + "</failure>\n    </testcase>\n";
      } else {
        cases += "/>\n";
      }
    }
    tests += g.scenarios.size();
    failures += f;
    errors += e;
    suites += "  <testsuite name=\"" + XmlEscape(p.path) + "\" tests=\"" + std::to_string(g.scenarios.size()) +
              "\" failures=\"" + std::to_string(f) + "\" errors=\"" + std::to_string(e) +
              "\" skipped=\"0\" time=\"0\">\n" + cases + "  </testsuite>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"" + XmlEscape(g.task) + "\" tests=\"" +
         std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
         std::to_string(errors) + "\" time=\"0\">\n" + suites + "</testsuites>\n";
}

std::string GradeTap(const GradeRun& g) {
  // The plan promises one result per program and scenario, 1..12 for three programs and four
  // scenarios. The loops below must print a line for each pair, also for programs that never ran.
  std::string out = "TAP version 13\n1.." + std::to_string(g.programs.size() * g.scenarios.size()) + "\n";
  size_t n = 0;
  for (const ProgramGrade& p : g.programs)
    for (size_t i = 0; i < g.scenarios.size(); ++i) {
      const ScenarioGrade& s = p.scenarios[i];
      bool ok = p.problem.empty() && s.passed;
      // A "#" in a description would start a directive.
      std::string title = CleanUtf8(p.path + " " + g.scenarios[i].name);
      std::replace(title.begin(), title.end(), '#', '_');
      std::replace(title.begin(), title.end(), '\n', ' ');
      out += std::string(ok ? "ok " : "not ok ") + std::to_string(++n) + " - " + title + "\n";
      if (ok) continue;
      // Without a problem, a failed scenario has at least one miss, since passed was set from the
      // empty list; misses[0] therefore exists here.
      out += "  ---\n  message: " + YamlQuoted(CleanUtf8(p.problem.empty() ? s.misses[0] : p.problem)) + "\n";
      out += "  points: 0\n  maximum: " + std::to_string(g.scenarios[i].scenario.points) + "\n  ...\n";
    }
  return out;
}

std::string GradeJson(const GradeRun& g) {
  std::string out;
  // Each program becomes one object on a line of its own, with no array around them.
  for (const ProgramGrade& p : g.programs) {
    JsonObject o;
    JsonAdd(o, "program", p.path);
    JsonAdd(o, "name", p.name);
    JsonAddNumber(o, "points", p.points);
    JsonAddNumber(o, "maximum", g.maximum);
    JsonAddBool(o, "passed", p.passed);
    if (!p.problem.empty()) JsonAdd(o, "error", p.problem);
    if (p.checkFailed) {
      std::string list = "[";
      for (size_t i = 0; i < p.findings.size(); ++i) list += (i > 0 ? "," : "") + JsonString(p.findings[i]);
      JsonAddRaw(o, "check", list + "]");
    }
    std::string list = "[";
    for (size_t i = 0; i < g.scenarios.size(); ++i) {
      const ScenarioGrade& s = p.scenarios[i];
      JsonObject r;
      JsonAdd(r, "scenario", g.scenarios[i].name);
      JsonAdd(r, "file", g.scenarios[i].file);
      JsonAddNumber(r, "points", s.points);
      JsonAddNumber(r, "maximum", g.scenarios[i].scenario.points);
      // A program with a problem still lists its scenarios, each as not passed and with an empty
      // "misses" array; the cause stands in "error".
      JsonAddBool(r, "passed", p.problem.empty() && s.passed);
      std::string misses = "[";
      for (size_t k = 0; k < s.misses.size(); ++k) misses += (k > 0 ? "," : "") + JsonString(s.misses[k]);
      JsonAddRaw(r, "misses", misses + "]");
      list += (i > 0 ? "," : "") + JsonText(r);
    }
    JsonAddRaw(o, "scenarios", list + "]");
    out += JsonText(o) + "\n";
  }
  return out;
}
