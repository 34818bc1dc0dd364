// The diagram against the engine: for random programs whose networks draw,
// every tree evaluated over every combination of its contacts gives what
// one scan of the engine leaves in the outputs, timers and counters the
// network drives; for random programs with a fault that no diagram can
// show, the reason names the line and nothing is drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "controller/engine.h"
#include "core/process_image.h"
#include "core/store.h"
#include "diagram/layout.h"
#include "diagram/network.h"
#include "tests/unit/fresh_state.h"
#include "tests/unit/sim_support.h"

namespace {
// Contacts read elements no line of the programs writes, so that each scan
// sees them as the test set them: E1..E8, M900.., A20.., T60.., Z60...
struct Operand {
  char letter;
  int number;
};
const Operand ContactPool[] = {{'E', 1}, {'E', 2}, {'E', 3}, {'E', 4},  {'E', 5},  {'E', 6},  {'E', 7},
                               {'E', 8}, {'M', 900}, {'M', 901}, {'A', 20}, {'A', 21}, {'T', 60}, {'T', 61},
                               {'Z', 60}, {'Z', 61}};

enum class Drive { Assign, Set, Reset, OnDelay, Pulse, CountUp, CountDown, CounterReset, CounterPreset };

struct Expect {
  Drive drive;
  char letter;  // 'A', 'M', 'T', 'Z'
  int number;
  int constant;
};

struct NetworkPlan {
  int first, last;
  std::vector<Expect> outputs;
};

struct Generator {
  std::mt19937 rng;
  std::vector<std::string> lines;
  int nextOutput = 1, nextFlag = 1, nextTimer = 1, nextCounter = 1;

  int Pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  std::string ContactLine(bool orLine) {
    const Operand& o = ContactPool[Pick(8 + Pick(9))];
    std::string op = orLine ? (Pick(3) == 0 ? "ON" : "O") : (Pick(3) == 0 ? "UN" : "U");
    return op + " " + o.letter + " " + std::to_string(o.number);
  }

  // A chain or a bracket's inside: terms joined by U and O as the engine
  // reads them, never an O that would meet a result no line wrote.
  void Chain(int depth, int terms) {
    bool afterClose = false;
    for (int t = 0; t < terms; ++t) {
      // NO hands the result on unchanged, wherever it stands in a chain.
      if (Pick(8) == 0) lines.push_back("NO");
      bool bracket = depth < 3 && Pick(4) == 0;
      bool orJoin = t > 0 && Pick(2) == 0;
      if (bracket) {
        lines.push_back(orJoin ? "O(" : "U(");
        Chain(depth + 1, 1 + Pick(3));
        lines.push_back(")");
        afterClose = true;
        continue;
      }
      if (orJoin && afterClose) orJoin = false;
      lines.push_back(ContactLine(orJoin));
      afterClose = false;
    }
  }

  std::vector<Expect> Outputs() {
    std::vector<Expect> out;
    int count = 1 + Pick(3);
    for (int i = 0; i < count; ++i) {
      int kind = Pick(9);
      // L KZ with S Z hands the line after it a 1: it closes the group.
      if (kind == 8 && i + 1 < count) kind = 0;
      switch (kind) {
        case 0:
        case 1:
        case 2: {
          Drive d = kind == 0 ? Drive::Assign : (kind == 1 ? Drive::Set : Drive::Reset);
          bool flag = Pick(2) == 0;
          int k = flag ? nextFlag++ : nextOutput++;
          if (!flag && k > 19) flag = true, k = nextFlag++;
          lines.push_back(std::string(kind == 0 ? "=" : (kind == 1 ? "S" : "R")) + (flag ? " M " : " A ") + std::to_string(k));
          out.push_back({d, flag ? 'M' : 'A', k, 0});
          break;
        }
        case 3:
        case 4: {
          int k = nextTimer++, c = 1 + Pick(200);
          lines.push_back("L KT " + std::to_string(c));
          lines.push_back(std::string(kind == 3 ? "SE" : "SI") + " T " + std::to_string(k));
          out.push_back({kind == 3 ? Drive::OnDelay : Drive::Pulse, 'T', k, c});
          break;
        }
        case 5:
        case 6:
        case 7: {
          int k = nextCounter++;
          lines.push_back(std::string(kind == 5 ? "ZV" : (kind == 6 ? "ZR" : "R")) + " Z " + std::to_string(k));
          out.push_back({kind == 5 ? Drive::CountUp : (kind == 6 ? Drive::CountDown : Drive::CounterReset), 'Z', k, 0});
          break;
        }
        default: {
          int k = nextCounter++, c = 1 + Pick(900);
          lines.push_back("L KZ " + std::to_string(c));
          lines.push_back("S Z " + std::to_string(k));
          out.push_back({Drive::CounterPreset, 'Z', k, c});
          i = count;
          break;
        }
      }
    }
    return out;
  }
};

void Store(const std::vector<std::string>& lines) {
  ClearStore();
  LineNumber n = 0;
  for (const std::string& s : lines) StoreLine(++n) = CanonicalLine(s.c_str());
  LastLine = n;
}

void SetContact(const TreeNode& t, bool on) {
  ProcessImageRecord& P = ProcessImage;
  switch (t.letter) {
    case 'E': P.Input[t.number] = on; break;
    case 'M': P.Flag[t.number] = on; break;
    case 'A': P.Output[t.number] = on; break;
    case 'T':
      // A running on-delay that has run out or still has far to go: one
      // tick of the clock during the scan leaves its output as it is.
      P.TimerMode[t.number] = 1;
      P.TimerValue[t.number] = on ? 0 : 1000;
      P.TimerOut[t.number] = on;
      break;
    case 'Z': P.CounterValue[t.number] = on ? 7 : 0; break;  // the contact itself reads "at 0"
    default: break;
  }
}

void Preset(const Expect& e) {
  ProcessImageRecord& P = ProcessImage;
  if (e.drive == Drive::Reset) {
    (e.letter == 'A' ? P.Output : P.Flag)[e.number] = 1;
    (e.letter == 'A' ? P.OutputLatch : P.FlagLatch)[e.number] = 1;
  }
  if (e.drive == Drive::CounterReset) P.CounterValue[e.number] = 5;
}

// What the engine left for e, given the tree's value r.
void CheckDriven(const Expect& e, bool r, const std::string& where) {
  ProcessImageRecord& P = ProcessImage;
  auto bit = [&] { return e.letter == 'A' ? P.Output[e.number] : P.Flag[e.number]; };
  switch (e.drive) {
    case Drive::Assign:
    case Drive::Set: EXPECT_EQ(bit(), r ? 1 : 0) << where; break;
    case Drive::Reset: EXPECT_EQ(bit(), r ? 0 : 1) << where; break;
    case Drive::OnDelay: EXPECT_EQ(P.TimerMode[e.number], r ? 1 : 0) << where; break;
    case Drive::Pulse: EXPECT_EQ(P.TimerMode[e.number], r ? 2 : 0) << where; break;
    case Drive::CountUp: EXPECT_EQ(P.CounterValue[e.number], r ? 1 : 0) << where; break;
    case Drive::CountDown: EXPECT_EQ(P.CounterValue[e.number], r ? 65535 : 0) << where; break;
    case Drive::CounterReset: EXPECT_EQ(P.CounterValue[e.number], r ? 0 : 5) << where; break;
    case Drive::CounterPreset: EXPECT_EQ(P.CounterValue[e.number], r ? e.constant : 0) << where; break;
  }
}

std::string Listing(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) s += std::to_string(i + 1) + " " + lines[i] + "\n";
  return s;
}

NetworkDiagram Net;
DiagramCanvas Canvas;

TEST(DiagramDifferential, DrawableTreesGiveWhatTheEngineComputes) {
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    kxtest::FreshState();
    Generator g;
    g.rng.seed(seed);
    std::vector<NetworkPlan> plan;
    int networks = 1 + g.Pick(5);
    for (int i = 0; i < networks; ++i) {
      NetworkPlan p;
      p.first = static_cast<int>(g.lines.size()) + 1;
      g.Chain(0, 1 + g.Pick(4));
      p.outputs = g.Outputs();
      p.last = static_cast<int>(g.lines.size());
      plan.push_back(p);
    }
    g.lines.push_back("PE");
    Store(g.lines);
    std::string where = "seed " + std::to_string(seed) + ":\n" + Listing(g.lines);
    SplitNetworks();
    ASSERT_EQ(DiagramNetworks.count, networks) << where;
    ClearRloMarks();
    BeginRun();
    for (int i = 0; i < networks; ++i) {
      BuildNetwork(i, &Net);
      ASSERT_EQ(Net.first, plan[i].first) << where;
      ASSERT_EQ(Net.last, plan[i].last) << where;
      ASSERT_TRUE(Net.kop && Net.fup) << where << (Net.reason ? Net.reason : "");
      ASSERT_EQ(Net.outputCount, static_cast<int>(plan[i].outputs.size())) << where;
      EXPECT_EQ(LayOutNetwork(Net, DiagramView::Ladder, CanvasWidth, CanvasHeight, false, &Canvas), nullptr) << where;
      EXPECT_EQ(LayOutNetwork(Net, DiagramView::Blocks, CanvasWidth, CanvasHeight, false, &Canvas), nullptr) << where;
      // The contacts of the tree, each element once.
      std::vector<int> contacts;
      std::map<std::pair<int, int>, bool> seen;
      for (int k = 0; k < Net.nodeCount; ++k)
        if (Net.nodes[k].kind == TreeKind::Contact && !seen[{Net.nodes[k].letter, Net.nodes[k].number}]) {
          seen[{Net.nodes[k].letter, Net.nodes[k].number}] = true;
          contacts.push_back(k);
        }
      ASSERT_LE(contacts.size(), 16u);
      for (unsigned combo = 0; combo < (1u << contacts.size()); ++combo) {
        RestartRun();
        for (size_t c = 0; c < contacts.size(); ++c) SetContact(Net.nodes[contacts[c]], (combo >> c & 1) != 0);
        for (const Expect& e : plan[i].outputs) Preset(e);
        bool r = EvaluateNode(Net, Net.root) != 0;
        while (!StepLine()) {
        }
        for (const Expect& e : plan[i].outputs)
          CheckDriven(e, r, where + "network " + std::to_string(i + 1) + ", combination " + std::to_string(combo));
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

// A fault planted in a random program at a random place: the reason's
// words and the line it names.
struct Fault {
  const char* name;
  std::vector<std::string> lines;  // the faulty network; "@" marks the line the reason names
  const char* words;
};

const Fault Faults[] = {
    {"O at the start of a chain", {"@O E 1", "U E 2", "= A 1"}, "O am Anfang"},
    {"ON at the start of a chain", {"@ON E 1", "= A 1"}, "O am Anfang"},
    {"O straight after )", {"U E 1", "U(", "U E 2", "O E 3", ")", "@O E 4", "= A 1"}, "O direkt nach \")\""},
    {"O straight after (", {"U E 1", "U(", "@O E 2", "U E 3", ")", "= A 1"}, "O direkt nach \"(\""},
    {"O( at the start of a chain", {"@O(", "U E 1", ")", "= A 1"}, "O( am Anfang"},
    {"a load inside a chain", {"U E 1", "@L KF 5", "= A 1"}, "Laden oder Transferieren"},
    {"a bracket left open", {"U E 1", "@U(", "U E 2", "= A 1"}, "nicht geschlossen"},
    {"a ) without its (", {"U E 1", "@)", "= A 1"}, "ohne offene Klammer"},
    {"an empty bracket", {"U E 1", "U(", "@)", "= A 1"}, "leere Klammer"},
    {"L KT without SE or SI", {"U E 1", "@L KT 10", "= A 1"}, "L KT ohne SE"},
    {"SE without L KT", {"U E 1", "@SE T 1"}, "SE oder SI ohne L KT"},
    {"an output after L KZ and S Z", {"U E 1", "L KZ 3", "S Z 1", "@= A 1"}, "immer 1"},
    {"a chain after S Z, which hands its result on", {"U E 1", "S Z 1", "@U E 2", "= A 1"}, "S Z davor"},
    {"brackets nine deep",
     {"U E 1", "U(", "U(", "U(", "U(", "U(", "U(", "U(", "U(", "@U(", "U E 2", ")", ")", ")", ")", ")", ")",
      ")", ")", ")", "= A 1"},
     "tiefer als 8"},
};

TEST(DiagramDifferential, UndrawableNetworksGiveTheirReasonAndDrawNothing) {
  for (const Fault& f : Faults)
    for (unsigned seed = 1; seed <= 20; ++seed) {
      kxtest::FreshState();
      Generator g;
      g.rng.seed(seed * 7919);
      int before = g.Pick(3), after = g.Pick(3);
      for (int i = 0; i < before; ++i) {
        g.Chain(0, 1 + g.Pick(3));
        g.Outputs();
      }
      int faultFirst = static_cast<int>(g.lines.size()) + 1, named = 0;
      for (const std::string& s : f.lines) {
        if (s[0] == '@') named = static_cast<int>(g.lines.size()) + 1;
        g.lines.push_back(s[0] == '@' ? s.substr(1) : s);
      }
      for (int i = 0; i < after; ++i) {
        // Networks after one that leaves a bracket open are not drawn either.
        g.lines.push_back("U E 5");
        g.Outputs();
      }
      g.lines.push_back("PE");
      Store(g.lines);
      std::string where = std::string(f.name) + ", seed " + std::to_string(seed) + ":\n" + Listing(g.lines);
      SplitNetworks();
      int i = NetworkOfLine(named);
      ASSERT_GE(i, 0) << where;
      BuildNetwork(i, &Net);
      EXPECT_GE(Net.first, faultFirst) << where;
      EXPECT_LE(Net.first, named) << where;
      EXPECT_FALSE(Net.kop) << where;
      EXPECT_FALSE(Net.fup) << where;
      ASSERT_NE(Net.reason, nullptr) << where;
      EXPECT_NE(std::strstr(Net.reason, f.words), nullptr) << where << Net.reason;
      EXPECT_EQ(Net.reasonLine, named) << where;
      EXPECT_EQ(Net.root, -1) << where;
      EXPECT_EQ(Net.outputCount, 0) << where;
      EXPECT_NE(LayOutNetwork(Net, DiagramView::Ladder, CanvasWidth, CanvasHeight, false, &Canvas), nullptr) << where;
      EXPECT_EQ(Canvas.width, 0) << where;
    }
}
}  // namespace
