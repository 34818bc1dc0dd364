#include "cli/timing_diagram.h"

#include <algorithm>

#include "cli/durations.h"
#include "plants/plant.h"

namespace {
constexpr size_t MostRows = 8;
constexpr size_t Columns = 48;
// The diagram looks back this far at most; a failure later in a long
// scenario is about what happened just before it.
constexpr uint64_t LookBackMicros = 4000000;
// Slices are whole milliseconds from this list, the finest that fits.
constexpr uint64_t SliceSteps[] = {1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000};

bool Same(OperandRef a, OperandRef b) { return a.letter == b.letter && a.number == b.number; }

void AddOnce(std::vector<OperandRef>& list, OperandRef op) {
  for (OperandRef o : list)
    if (Same(o, op)) return;
  if (list.size() < MostRows) list.push_back(op);
}

bool IsBit(OperandRef op) { return op.letter == 'E' || op.letter == 'A' || op.letter == 'M'; }

// The sample in force at time t: the last one taken at or before it.
// Only the samples up to the miss count: what the steps after it changed
// (at the same time, too) is no part of its story.
size_t SampleAt(const ScenarioTrace& trace, size_t count, uint64_t t, size_t from) {
  size_t i = from;
  while (i + 1 < count && trace.micros[i + 1] <= t) ++i;
  return i;
}
}  // namespace

std::vector<OperandRef> DiagramOperands(const Scenario& s, int plant, const ScenarioMiss& miss) {
  std::vector<OperandRef> list;
  // The failing operand always has its row, the last one.
  bool named = miss.kind != MissKind::Fault && !miss.budget;
  size_t room = named ? MostRows - 1 : MostRows;
  auto add = [&](OperandRef op) {
    if (named && Same(op, miss.item.operand)) return;
    if (list.size() < room) AddOnce(list, op);
  };
  for (const ScenarioStep& step : s.steps)
    if (step.kind == StepKind::Set)
      for (const ScenarioItem& item : step.items) add(item.operand);
  if (plant >= 0)
    for (int n = 1; n <= 26; ++n)
      if ((PlantTable[plant]->sensors & (1u << n)) != 0) add({'E', n});
  for (const ScenarioStep& step : s.steps)
    if (step.kind == StepKind::Expect || step.kind == StepKind::WaitUntil)
      for (const ScenarioItem& item : step.items) add(item.operand);
  if (named) list.push_back(miss.item.operand);
  return list;
}

std::string TimingDiagram(const ScenarioTrace& trace, const ScenarioMiss& miss) {
  size_t count = miss.samples > 0 && miss.samples <= trace.micros.size() ? miss.samples : trace.micros.size();
  if (count == 0 || trace.operands.empty()) return {};
  uint64_t end = miss.micros;
  uint64_t span = std::min(end, LookBackMicros);
  uint64_t slice = SliceSteps[std::size(SliceSteps) - 1];
  for (uint64_t step : SliceSteps)
    if (step * Columns >= span) {
      slice = step;
      break;
    }
  // The last column is the time of the failure; the first reaches back
  // as far as the span allows.
  size_t columns = static_cast<size_t>(std::min<uint64_t>(Columns, span / slice + 1));
  uint64_t start = end - std::min(end, (columns - 1) * slice);
  std::string out = "  Zeitverlauf " + (start == 0 ? std::string("0 s") : SpanText(start)) + " bis " + SpanText(end) + " (" + SpanText(slice) +
                    " je Zeichen, \u203E = 1, _ = 0):\n";
  size_t width = 0;
  for (OperandRef op : trace.operands) width = std::max(width, OperandName(op).size());
  for (size_t r = 0; r < trace.operands.size(); ++r) {
    OperandRef op = trace.operands[r];
    std::string name = OperandName(op);
    std::string line = "    " + name + std::string(width - name.size() + 2, ' ');
    size_t at = 0;
    uint32_t first = 0, last = 0;
    for (size_t c = 0; c < columns; ++c) {
      uint64_t t = start + c * slice;
      at = SampleAt(trace, count, t, at);
      uint32_t v = trace.values[at][r];
      if (c == 0) first = v;
      last = v;
      if (IsBit(op)) line += v != 0 ? "\u203E" : "_";
    }
    if (!IsBit(op)) line += std::to_string(first) + (first == last ? "" : " bis " + std::to_string(last));
    bool failing = miss.kind != MissKind::Fault && !miss.budget && Same(op, miss.item.operand);
    if (failing)
      line += "  erwartet " + std::to_string(miss.item.value) + ", ist " + std::to_string(miss.actual);
    out += line + "\n";
  }
  return out;
}
