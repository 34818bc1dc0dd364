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
#include "tests/unit/sim_support.h"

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

// Random canonical lines of every kind the checker accepts, with numbers
// drawn mostly from a few elements (so that lines meet each other's
// results) and sometimes from the edges of their ranges.
class ProgramMaker {
 public:
  explicit ProgramMaker(uint32_t seed) : rng_(seed) {}

  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  std::string Element(const char* letter) {
    std::string l = letter;
    int few = 1 + Pick(4);
    if (l == "E" || l == "A") return l + " " + std::to_string(Chance(10) ? 26 : few);
    if (l == "M") return l + " " + std::to_string(Chance(10) ? 999 : few);
    if (l == "T" || l == "Z") return l + " " + std::to_string(Chance(5) ? 64 : few);
    if (l == "EB" || l == "AB") return l + " " + std::to_string(Pick(3));
    return l + " " + std::to_string(Chance(10) ? 124 : 1 + Pick(2));  // MB
  }
  std::string AnyOperand() {
    static const char* const kinds[] = {"E", "A", "M", "T", "Z", "EB", "AB", "MB"};
    return Element(kinds[Pick(8)]);
  }
  std::string Constant(const char* k) {
    static const char* const values[] = {"0", "1", "2", "3", "5", "10", "-1", "300", "$1F", "65535", "-5"};
    return std::string(k) + " " + values[Pick(11)];
  }

  // One line, or a pair that belongs together (a timer constant and its
  // start, a counter constant and its preset).
  void AddLine(std::vector<std::string>& p) {
    static const char* const logic[] = {"U", "UN", "O", "ON"};
    static const char* const compares[] = {">=F", "<=F", ">F", "<F", "><F", "!=F"};
    switch (Pick(20)) {
      case 0: case 1: case 2: case 3: case 4:
        p.push_back(std::string(logic[Pick(4)]) + " " + AnyOperand());
        break;
      case 5:
        p.push_back(Chance(50) ? "U(" : "O(");
        if (Chance(15)) p.back() += " " + AnyOperand();
        break;
      case 6:
        p.push_back(Chance(85) ? ")" : ") " + AnyOperand());
        break;
      case 7: case 8:
        p.push_back("= " + AnyOperand());
        break;
      case 9:
        p.push_back(std::string(Chance(50) ? "S " : "R ") + Element(Chance(45) ? "A" : Chance(60) ? "M" : "Z"));
        break;
      case 10:
        p.push_back("L " + Constant("KT"));
        if (Chance(85)) p.push_back(std::string(Chance(50) ? "SE " : "SI ") + Element("T"));
        break;
      case 11:
        p.push_back("L " + Constant("KZ"));
        if (Chance(85)) p.push_back(std::string(Chance(70) ? "S " : "SE ") + Element("Z"));
        break;
      case 12:
        p.push_back(std::string(Chance(50) ? "ZV " : "ZR ") + Element("Z"));
        break;
      case 13:
        p.push_back("R " + Element("Z"));
        break;
      case 14: {
        static const char* const loads[] = {"KF", "Z", "EB", "AB", "MB"};
        const char* what = loads[Pick(5)];
        p.push_back("L " + (std::string(what) == "KF" ? Constant("KF") : Element(what)));
        break;
      }
      case 15:
        p.push_back("T " + Element(Chance(45) ? "AB" : Chance(80) ? "MB" : "EB"));
        break;
      case 16:
        p.push_back(Chance(50) ? "+F" : "-F");
        break;
      case 17:
        p.push_back(compares[Pick(6)]);
        break;
      case 18:
        p.push_back("NO");
        break;
      default:
        // Lines the checker lets through although no handler wants them.
        p.push_back(Chance(50) ? "ZV " + Element("E") : ">F " + Element("E"));
        break;
    }
  }

  std::vector<std::string> Program(int lines) {
    std::vector<std::string> p;
    while (static_cast<int>(p.size()) < lines) AddLine(p);
    p.push_back("PE");
    return p;
  }

 private:
  std::mt19937 rng_;
};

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
