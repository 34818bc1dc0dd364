// The scenario reader against any file: every step and every error names a
// line of the file, in order, and no wait is longer than the reader allows;
// whatever plant the command line names, the plant's check keeps the errors
// in order and connects the scenario's plant or the command line's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Scenario s = ReadScenario(bytes);
  // Line ends as the reader counts them: LF, CR LF and a lone CR.
  int lines = 1;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++lines;
  int last = 0;
  for (const ScenarioStep& step : s.steps) {
    if (step.line < 1 || step.line > lines || step.line < last) std::abort();
    last = step.line;
    if (step.kind == StepKind::WaitScans && step.amount > MaxWaitScans) std::abort();
    if ((step.kind == StepKind::Set || step.kind == StepKind::Expect || step.kind == StepKind::WaitUntil) &&
        step.items.empty())
      std::abort();
  }
  last = 0;
  for (const ScenarioError& e : s.errors) {
    if (e.line < 1 || e.line > lines || e.line < last || e.message.empty()) std::abort();
    last = e.line;
  }
  if (s.points > MaxScenarioPoints || (s.plantLine != 0) != (s.plant >= 0)) std::abort();
  for (int commandLine = -1; commandLine < 4; ++commandLine) {
    Scenario t = s;
    int plant = ResolveScenarioPlant(t, commandLine);
    if (plant != (s.plantLine != 0 ? s.plant : commandLine)) std::abort();
    for (size_t i = 1; i < t.errors.size(); ++i)
      if (t.errors[i].line < t.errors[i - 1].line) std::abort();
  }
  return 0;
}
