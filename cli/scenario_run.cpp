#include "cli/scenario_run.h"

#include "cli/durations.h"
#include "cli/headless_run.h"
#include "cli/plant_report.h"
#include "plants/plant.h"
#include "runtime/commands.h"
#include "runtime/plant_run.h"

namespace {
struct Runner {
  const ScenarioRunLimits* limits;
  ScenarioTrace* trace;
  uint64_t scans = 0;
  bool spent = false;
};

void Sample(Runner& r) {
  if (r.trace == nullptr) return;
  // What changes between two scans takes effect at the time of the last
  // one: it replaces that sample instead of adding a second one.
  if (!r.trace->micros.empty() && r.trace->micros.back() == ControllerMicros()) {
    r.trace->micros.pop_back();
    r.trace->values.pop_back();
  }
  r.trace->micros.push_back(ControllerMicros());
  std::vector<uint32_t> row;
  row.reserve(r.trace->operands.size());
  for (OperandRef op : r.trace->operands) row.push_back(OperandValue(op));
  r.trace->values.push_back(std::move(row));
}

// One scan unless the budget is spent.
bool Scan(Runner& r) {
  if (r.limits->scanBudget != 0 && r.scans >= r.limits->scanBudget) {
    r.spent = true;
    return false;
  }
  HeadlessScan();
  ++r.scans;
  Sample(r);
  return true;
}

// The first item that does not hold now, or nullptr.
const ScenarioItem* FirstUnmet(const ScenarioStep& step) {
  for (const ScenarioItem& item : step.items)
    if (OperandValue(item.operand) != item.value) return &item;
  return nullptr;
}

// The hand is a switch on the screen (F3 puts it there and takes it away);
// a scenario says where it must be.
void Hand(bool on) {
  const PlantKind* p = ConnectedPlant();
  if (p != nullptr && p->handHeld != nullptr && p->handHeld() != on) RuntimePlantHand();
}
}  // namespace

namespace {
void Note(ScenarioOutcome& out, ScenarioMiss m, const ScenarioTrace* trace) {
  if (trace != nullptr) m.samples = trace->micros.size();
  out.misses.push_back(std::move(m));
}
}  // namespace

ScenarioOutcome RunScenario(const Scenario& s, int plant, const ScenarioRunLimits& limits, VcdDump* vcd,
                            ScenarioTrace* trace) {
  ScenarioOutcome out;
  Runner r{&limits, trace};
  if (trace != nullptr) {
    trace->micros.clear();
    trace->values.clear();
  }
  StartHeadlessRun(limits.cycleMicros, vcd);
  PlantConnect(plant);
  Sample(r);
  bool faultTold = false;
  for (const ScenarioStep& step : s.steps) {
    switch (step.kind) {
      case StepKind::Set:
        for (const ScenarioItem& item : step.items)
          RuntimeSetInput(item.operand.number, static_cast<uint8_t>(item.value));
        InputsChanged();
        Sample(r);
        break;
      case StepKind::Hand:
        Hand(step.on);
        break;
      case StepKind::WaitSpan: {
        uint64_t until = ControllerMicros() + step.amount;
        while (ControllerMicros() < until && Scan(r)) {
        }
        break;
      }
      case StepKind::WaitScans:
        for (uint64_t i = 0; i < step.amount && Scan(r); ++i) {
        }
        break;
      case StepKind::WaitUntil: {
        // Settled already counts: the wait is for a state, not a change.
        uint64_t until = ControllerMicros() + step.amount;
        const ScenarioItem* unmet = FirstUnmet(step);
        while (unmet != nullptr && ControllerMicros() < until && Scan(r)) unmet = FirstUnmet(step);
        if (unmet != nullptr && !r.spent) {
          ScenarioMiss m;
          m.kind = MissKind::Timeout;
          m.line = step.line;
          m.micros = ControllerMicros();
          m.item = *unmet;
          m.actual = OperandValue(unmet->operand);
          m.fault = SpanText(step.amount);
          Note(out, m, trace);
        }
        break;
      }
      case StepKind::Expect:
        for (const ScenarioItem& item : step.items) {
          uint32_t actual = OperandValue(item.operand);
          if (actual == item.value) continue;
          ScenarioMiss m;
          m.line = step.line;
          m.micros = ControllerMicros();
          m.item = item;
          m.actual = actual;
          Note(out, m, trace);
        }
        break;
    }
    if (r.spent) {
      ScenarioMiss m;
      m.kind = MissKind::Timeout;
      m.line = step.line;
      m.micros = ControllerMicros();
      m.fault = std::to_string(limits.scanBudget) + " Zyklen";
      m.budget = true;
      Note(out, m, trace);
      out.budgetSpent = true;
      break;
    }
    // A plant's fault counts once, at the step during which it came; it
    // looks at the outputs of the last scan of a wait without moving on.
    if (step.kind == StepKind::WaitSpan || step.kind == StepKind::WaitScans || step.kind == StepKind::WaitUntil)
      RuntimePlantLook();
    if (!faultTold && PlantFault() != 0) {
      faultTold = true;
      ScenarioMiss m;
      m.kind = MissKind::Fault;
      m.line = step.line;
      m.micros = ControllerMicros();
      m.fault = PlantFaultText();
      Note(out, m, trace);
    }
  }
  return out;
}

std::string MissWords(const ScenarioMiss& m) {
  std::string name = OperandName(m.item.operand);
  switch (m.kind) {
    case MissKind::Expect:
      return "erwartet " + name + "=" + std::to_string(m.item.value) + ", ist " + std::to_string(m.actual);
    case MissKind::Fault:
      return m.fault;
    case MissKind::Timeout:
      if (m.budget) return "Zeitlimit: mehr als " + m.fault;
      return "Zeitlimit: " + name + "=" + std::to_string(m.item.value) + " nicht erreicht in " + m.fault + ", ist " +
             std::to_string(m.actual);
  }
  return {};
}
