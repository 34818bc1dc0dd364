// The engine that decodes each line once per run against the literal engine
// that reads the text at every step (tests/oracle): random programs of every
// kind of line, inputs switched and clock ticks given at random steps, the
// programs edited in place between runs. After every scan the whole process
// image, all 4002 result pairs, the accumulators, the bracket stack, the
// line counter and the tick reading must be the same, whether the engine
// ran its steps one at a time or many in one call.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "controller/controller_clock.h"
#include "controller/engine.h"
#include "controller/timers.h"
#include "core/process_image.h"
#include "core/store.h"
#include "tests/oracle/literal_engine.h"
#include "tests/unit/program_maker.h"
#include "tests/unit/sim_support.h"

using kxtest::ProgramMaker;

namespace {

// The first field in which two images differ, or an empty text.
template <typename T, size_t N>
bool SameArray(const T (&a)[N], const T (&b)[N], const char* name, std::string* where) {
  for (size_t i = 0; i < N; ++i)
    if (!(a[i] == b[i])) {
      std::ostringstream s;
      s << name << "[" << i << "]: engine " << +a[i] << ", literal " << +b[i];
      *where = s.str();
      return false;
    }
  return true;
}

std::string Difference(const ProcessImageRecord& a, const ProcessImageRecord& b) {
  std::string w;
  if (!SameArray(a.Input, b.Input, "Input", &w) || !SameArray(a.Output, b.Output, "Output", &w) ||
      !SameArray(a.OutputLatch, b.OutputLatch, "OutputLatch", &w) || !SameArray(a.Flag, b.Flag, "Flag", &w) ||
      !SameArray(a.FlagLatch, b.FlagLatch, "FlagLatch", &w) ||
      !SameArray(a.TimerMode, b.TimerMode, "TimerMode", &w) || !SameArray(a.TimerOut, b.TimerOut, "TimerOut", &w) ||
      !SameArray(a.TimerValue, b.TimerValue, "TimerValue", &w) ||
      !SameArray(a.CountUpEdge, b.CountUpEdge, "CountUpEdge", &w) ||
      !SameArray(a.CountDownEdge, b.CountDownEdge, "CountDownEdge", &w) ||
      !SameArray(a.CounterValue, b.CounterValue, "CounterValue", &w) || !SameArray(a.RloIn, b.RloIn, "RloIn", &w) ||
      !SameArray(a.RloTerm, b.RloTerm, "RloTerm", &w))
    return w;
  for (int s = 0; s <= BracketSlots; ++s)
    if (a.BracketStack[s].OpenLine != b.BracketStack[s].OpenLine ||
        a.BracketStack[s].BracketKind != b.BracketStack[s].BracketKind)
      return "BracketStack[" + std::to_string(s) + "]";
  if (a.Accu1 != b.Accu1) return "Accu1 " + std::to_string(a.Accu1) + " / " + std::to_string(b.Accu1);
  if (a.Accu2 != b.Accu2) return "Accu2 " + std::to_string(a.Accu2) + " / " + std::to_string(b.Accu2);
  if (a.AccuState != b.AccuState) return "AccuState";
  return "";
}

void Store(const std::vector<std::string>& program) {
  ClearStore();
  LineNumber n = 0;
  for (const std::string& s : program) StoreLine(++n) = CanonicalLine(s.c_str());
  LastLine = n;
}

std::string Listing(const std::vector<std::string>& program) {
  std::string s;
  for (size_t i = 0; i < program.size(); ++i) s += std::to_string(i + 1) + ": " + program[i] + "\n";
  return s;
}

// Both engines start a run; the image of the real one was reset as the
// main program resets it, the literal one likewise.
void BeginBoth() {
  BeginRun();
  oracle::BeginRun();
}

// Runs scans on both engines, switching inputs and moving the clock at
// random steps; false (with the failure recorded) at the first difference.
// Half of the scans the engine runs in RunSteps calls of random length, as
// the run screen and the command line drive it, the literal engine as many
// single steps; the others step by step, as the status column does.
bool RunBoth(ProgramMaker& m, int scans, const std::vector<std::string>& program, const char* when) {
  for (int scan = 1; scan <= scans; ++scan) {
    bool inCalls = m.Chance(50);
    bool endA, endB;
    do {
      if (m.Chance(8)) {
        int e = 1 + m.Pick(5);
        uint8_t v = ProcessImage.Input[e] ^ 1;
        ProcessImage.Input[e] = v;
        oracle::Image.Input[e] = v;
      }
      if (m.Chance(6)) ControllerTicks += 1 + static_cast<uint32_t>(m.Pick(3) == 0);
      if (inCalls) {
        int ran = RunSteps(1 + m.Pick(m.Chance(20) ? 64 : 6));
        endA = LineCounter == 0;
        endB = false;
        for (int i = 0; i < ran && !endB; ++i) endB = oracle::StepLine();
      } else {
        endA = StepLine();
        endB = oracle::StepLine();
      }
      if (endA != endB || LineCounter != oracle::LineCounter) {
        ADD_FAILURE() << when << ", scan " << scan << ": line counter " << LineCounter << " / "
                      << oracle::LineCounter << "\n" << Listing(program);
        return false;
      }
    } while (!endA);
    std::string d = Difference(ProcessImage, oracle::Image);
    if (d.empty() && TickReading != oracle::TickReading) d = "TickReading";
    if (!d.empty()) {
      ADD_FAILURE() << when << ", after scan " << scan << ": " << d << "\n" << Listing(program);
      return false;
    }
  }
  return true;
}

// An edit as a user makes it between two runs: a line replaced, inserted
// or deleted before "PE"; the result pairs stay where the last run left them.
void Edit(ProgramMaker& m, std::vector<std::string>& program) {
  int body = static_cast<int>(program.size()) - 1;
  int at = m.Pick(body > 0 ? body : 1);
  std::vector<std::string> fresh;
  m.AddLine(fresh);
  switch (m.Pick(3)) {
    case 0:
      program[static_cast<size_t>(at)] = fresh[0];
      break;
    case 1:
      program.insert(program.begin() + at, fresh.begin(), fresh.end());
      break;
    default:
      if (body > 1) program.erase(program.begin() + at);
      break;
  }
}

TEST(EngineDifferential, RandomProgramsAgreeWithTheLiteralEngineAfterEveryScan) {
  ProgramMaker m(20261222);
  for (int round = 0; round < 1500; ++round) {
    kxtest::FreshState();
    oracle::ClearRloMarks();
    oracle::ResetImage();
    std::vector<std::string> program = m.Program(2 + m.Pick(24));
    Store(program);
    BeginBoth();
    if (!RunBoth(m, 12, program, "first run")) return;
    // Edited in place: the next runs meet the pairs of the earlier ones at
    // other lines.
    for (int edit = 0; edit < 2; ++edit) {
      Edit(m, program);
      Store(program);
      BeginBoth();
      if (!RunBoth(m, 8, program, "after an edit")) return;
    }
  }
}

// A full store: a timer constant and its start at the end, and a last
// line that writes the pair of line 4001 (without "PE" the scan ends with
// the store, which the checker never lets happen but the engine must bear).
TEST(EngineDifferential, LinesAtTheEndOfTheStore) {
  ProgramMaker m(7);
  for (int round = 0; round < 16; ++round) {
    kxtest::FreshState();
    oracle::ClearRloMarks();
    oracle::ResetImage();
    std::vector<std::string> program = m.Program(MaxLines);
    program.resize(MaxLines - 4);
    program.push_back("L KT 2");
    program.push_back("SE T 1");
    program.push_back("U E 1");
    program.push_back(round % 2 ? "PE" : "= M 7");
    Store(program);
    BeginBoth();
    if (!RunBoth(m, 3, program, "full store")) return;
  }
}

}  // namespace
