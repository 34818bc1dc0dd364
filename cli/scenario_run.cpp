#include "cli/scenario_run.h"

#include <cstring>

#include "cli/durations.h"
#include "cli/headless_run.h"
#include "cli/plant_report.h"
#include "controller/logic.h"
#include "controller/timers.h"
#include "core/process_image.h"
#include "plants/plant.h"
#include "platform/stop_signals.h"
#include "runtime/commands.h"
#include "runtime/plant_run.h"

namespace {
struct Runner {
  const ScenarioRunLimits* limits;
  ScenarioTrace* trace;
  uint64_t scans = 0;  // run and counted
  uint64_t ran = 0;
  bool spent = false;
  bool stopped = false;  // a stop signal came: the run ends after this scan
};

// The controller's state after the scan before, to see a scan that changed
// nothing. Between two clock ticks, with the same inputs, a scan that left
// the image as it found it is a fixed point: every scan after it does the
// same until the clock ticks or an input changes, so those scans need not
// run. The plants only look at the outputs while the clock stands.
struct SteadyWatch {
  ProcessImageRecord before;
  int bracketTop = 0;
  uint16_t tickReading = 0;
  uint32_t tick = 0;       // the clock of the scan before
  bool known = false;      // before holds a scan of this tick
  bool steady = false;     // the last scan changed nothing
};
SteadyWatch Steady;

void SteadyForget() { Steady.known = Steady.steady = false; }

void SteadyNote() {
  uint32_t tick = TicksAtMicros(ControllerMicros() - HeadlessRun.cycleMicros);
  Steady.steady = Steady.known && Steady.tick == tick &&
                  std::memcmp(&Steady.before, &ProcessImage, sizeof ProcessImage) == 0 &&
                  Steady.bracketTop == logic_detail::bracketTop && Steady.tickReading == TickReading;
  std::memcpy(&Steady.before, &ProcessImage, sizeof ProcessImage);
  Steady.bracketTop = logic_detail::bracketTop;
  Steady.tickReading = TickReading;
  Steady.tick = tick;
  Steady.known = true;
}

// How many of the next scans may be counted instead of run, at most room:
// those that start before the clock's next tick.
uint64_t SkippableScans(const Runner& r, uint64_t room) {
  if (!r.limits->skipSteadyScans || !Steady.steady || room == 0) return 0;
  uint64_t cycle = HeadlessRun.cycleMicros;
  // The first controller time of the next tick: ceil((tick + 1) × 10^10 / 182065).
  uint64_t nextTick = ((static_cast<uint64_t>(Steady.tick) + 1) * 10000000000ull + 182064) / 182065;
  uint64_t now = ControllerMicros();
  if (TicksAtMicros(now) != Steady.tick || nextTick <= now) return 0;
  uint64_t scans = (nextTick - now + cycle - 1) / cycle;
  if (scans > room) scans = room;
  if (r.limits->scanBudget != 0) {
    uint64_t left = r.limits->scanBudget > r.scans ? r.limits->scanBudget - r.scans : 0;
    if (scans > left) scans = left;
  }
  return scans;
}

// A sample is the image as a scan left it: the inputs it read beside the
// outputs it wrote from them. An input a step sets between two scans is
// not sampled then; it shows with the scan that reads it, so that a
// program that copies E1 to A1 shows both change in the same slice.
void Sample(Runner& r) {
  if (r.trace == nullptr) return;
  r.trace->micros.push_back(ControllerMicros());
  std::vector<uint32_t> row;
  row.reserve(r.trace->operands.size());
  for (OperandRef op : r.trace->operands) row.push_back(OperandValue(op));
  r.trace->values.push_back(std::move(row));
}

// One scan unless the budget is spent; room is how many scans the step
// still wants at most, of which the steady ones are only counted.
bool Scan(Runner& r, uint64_t room = 1) {
  // A stop signal ends the run at the end of the scan under way.
  if (PlatStopRequested()) {
    r.stopped = true;
    return false;
  }
  if (r.limits->scanBudget != 0 && r.scans >= r.limits->scanBudget) {
    r.spent = true;
    return false;
  }
  uint64_t skip = SkippableScans(r, room);
  if (skip > 0) {
    HeadlessSkipScans(skip);
    r.scans += skip;
    return true;
  }
  HeadlessScan();
  ++r.scans;
  ++r.ran;
  SteadyNote();
  Sample(r);
  return true;
}

// The scans from now until controller time until, at least one.
uint64_t ScansUntil(uint64_t until) {
  uint64_t now = ControllerMicros(), cycle = HeadlessRun.cycleMicros;
  return until > now ? (until - now + cycle - 1) / cycle : 1;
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
  SteadyForget();
  Sample(r);
  bool faultTold = false;
  size_t judged = 0;
  for (const ScenarioStep& step : s.steps) {
    // Cut short by a stop signal: the steps not reached are neither run
    // nor judged.
    if (r.stopped || PlatStopRequested()) break;
    switch (step.kind) {
      case StepKind::Set:
        for (const ScenarioItem& item : step.items)
          RuntimeSetInput(item.operand.number, static_cast<uint8_t>(item.value));
        InputsChanged();
        SteadyForget();
        break;
      case StepKind::Hand:
        Hand(step.on);
        SteadyForget();
        break;
      case StepKind::WaitSpan: {
        uint64_t until = ControllerMicros() + step.amount;
        while (ControllerMicros() < until && Scan(r, ScansUntil(until))) {
        }
        break;
      }
      case StepKind::WaitScans: {
        uint64_t end = r.scans + step.amount;
        while (r.scans < end && Scan(r, end - r.scans)) {
        }
        break;
      }
      case StepKind::WaitUntil: {
        // Settled already counts: the wait is for a state, not a change.
        uint64_t until = ControllerMicros() + step.amount;
        const ScenarioItem* unmet = FirstUnmet(step);
        while (unmet != nullptr && ControllerMicros() < until && Scan(r, ScansUntil(until))) unmet = FirstUnmet(step);
        if (unmet != nullptr && !r.spent && !r.stopped) {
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
    if (step.kind != StepKind::Expect) SteadyForget();
    if (!faultTold && PlantFault() != 0) {
      faultTold = true;
      ScenarioMiss m;
      m.kind = MissKind::Fault;
      m.line = step.line;
      m.micros = ControllerMicros();
      m.fault = PlantFaultText();
      Note(out, m, trace);
    }
    // A wait that a stop signal ended was not waited out: its step and
    // the ones after it are not judged.
    if (!r.stopped) ++judged;
  }
  out.cutShort = judged < s.steps.size() && (r.stopped || PlatStopRequested());
  out.scansRun = r.ran;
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
