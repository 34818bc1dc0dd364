// The 24 worked examples of the help viewer: each program as its pages list
// it, drawn by the diagram, has the circuit and logic plan the pages show
// beside it (the same contacts in the same series and parallel groups,
// driving the same coils).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "cli/program_check.h"
#include "core/store.h"
#include "diagram/network.h"
#include "help/example_pages.h"
#include "help/help_page.h"
#include "tests/unit/fresh_state.h"
#include "tests/unit/example_lists.h"
#include "tests/unit/help_support.h"
#include "tests/unit/sim_support.h"

using namespace help_test;

namespace {
std::string Operand(uint8_t letter, uint8_t qualifier, int32_t number) {
  char text[24];
  OperandText(letter, qualifier, number, text, sizeof text);
  return text;
}

std::string Tree(const NetworkDiagram& d, int k) {
  const TreeNode& t = d.nodes[k];
  if (t.kind == TreeKind::Contact) return (t.negated ? "/" : "") + Operand(t.letter, ' ', t.number);
  std::string s = t.kind == TreeKind::And ? "and(" : "or(";
  for (int c = t.firstChild; c >= 0; c = d.nodes[c].nextSibling)
    s += (c == t.firstChild ? "" : ",") + Tree(d, c);
  return s + ")";
}

// "=A10 <- and(E1,E2)": the network's outputs and the tree that drives them.
std::string Topology(const NetworkDiagram& d) {
  std::string out;
  for (int i = 0; i < d.outputCount; ++i) {
    const OutputItem& o = d.outputs[i];
    out += (i > 0 ? "," : "") + std::string(o.op) + Operand(o.letter, ' ', o.number);
    if (o.constLine != 0) out += " KT" + std::to_string(o.constant);
  }
  return out + " <- " + (d.root >= 0 ? Tree(d, d.root) : "?");
}

struct ExampleCase {
  char letter;
  int column;
  std::vector<std::string> networks;
};

const std::vector<std::string> OrOfTwoAnds = {"=A10 <- or(and(E1,E2),and(E3,E4))"};
const std::vector<std::string> OrOfTwoAndsByFlags = {"=M1 <- and(E1,E2)", "=M2 <- and(E3,E4)", "=A10 <- or(M1,M2)"};
const std::vector<std::string> AndAroundOr = {"=A10 <- and(E1,or(E2,E3),E4)"};
const std::vector<std::string> AndAroundOrByFlags = {"=M1 <- or(E2,E3)", "=M2 <- and(E1,E4)", "=A10 <- and(M1,M2)"};
const std::vector<std::string> AndBeforeOr = {"=A10 <- or(and(E1,E2),and(E3,E4),and(E5,E6))"};
const std::vector<std::string> OrBeforeAnd = {"=A10 <- or(E1,and(or(E2,E4),E3))"};
const std::vector<std::string> LatchReset = {"=A10 <- and(or(E1,A10),/E2)"};
const std::vector<std::string> LatchSet = {"=A10 <- or(and(A10,/E2),E1)"};
const std::vector<std::string> StoreReset = {"SA10 <- E1", "RA10 <- E2"};
const std::vector<std::string> StoreSet = {"RA10 <- E2", "SA10 <- E1"};
const std::vector<std::string> OnDelay = {"SET1 KT10 <- E1", "=A10 <- T1"};
const std::vector<std::string> OffDelay = {"SET1 KT10 <- and(/E1,A10)", "=A10 <- or(and(A10,/T1),E1)"};

// The circuit (Stromlaufplan) and the logic plan (Logikplan) of one
// example show the same topology; both pages are read.
const ExampleCase Cases[] = {
    {'A', 0, {"=A10 <- and(E1,E2,E3)"}}, {'B', 0, {"=A10 <- and(E1,E2,E3)"}},
    {'C', 0, {"=A10 <- or(E1,E2,E3)"}},  {'D', 0, {"=A10 <- or(E1,E2,E3)"}},
    {'E', 1, OrOfTwoAnds},               {'E', 2, OrOfTwoAndsByFlags},
    {'F', 1, OrOfTwoAnds},               {'F', 2, OrOfTwoAndsByFlags},
    {'G', 1, AndAroundOr},               {'G', 2, AndAroundOrByFlags},
    {'H', 1, AndAroundOr},               {'H', 2, AndAroundOrByFlags},
    {'I', 0, AndBeforeOr},               {'J', 0, AndBeforeOr},
    {'K', 0, OrBeforeAnd},               {'L', 0, OrBeforeAnd},
    {'M', 0, LatchReset},                {'N', 0, LatchReset},
    {'O', 0, LatchSet},                  {'P', 0, LatchSet},
    {'Q', 0, StoreReset},                {'R', 0, StoreReset},
    {'S', 0, StoreSet},                  {'T', 0, StoreSet},
    {'U', 0, OnDelay},                   {'V', 0, OnDelay},
    {'W', 0, OffDelay},                  {'X', 0, OffDelay},
};

TEST(DiagramExamples, EachExampleDrawsTheTopologyOfItsPages) {
  NetworkDiagram d;
  for (const ExampleCase& c : Cases) {
    kxtest::FreshState();
    std::vector<std::string> list = ListOnPages(c.letter, c.column);
    std::string where = std::string(1, c.letter) + " list " + std::to_string(c.column) + ":";
    for (const std::string& s : list) where += " " + s;
    ASSERT_FALSE(list.empty()) << where;
    // The pages write the lines packed ("=A10", "LKT10"); the checker
    // wants a blank before a two-digit number, so each entry is set out in
    // the columns of a checked line.
    static const std::regex packed(R"(^(UN|ON|SE|SI|ZV|ZR|U|O|=|S|R|L) *(KT|KZ|KF|[EAMTZ]) *(\d+) *$)");
    std::vector<std::string> canonical;
    for (const std::string& s : list) {
      std::smatch m;
      std::string entry = s == "=A1 0" ? "=A10" : s;  // G's page has a slip of the pen
      canonical.push_back(std::regex_match(entry, m, packed) ? m[1].str() + " " + m[2].str() + " " + m[3].str() : entry);
    }
    ClearStore();
    LineNumber n = 0;
    for (const std::string& s : canonical) StoreLine(++n) = CanonicalLine(s.c_str());
    LastLine = n;
    ASSERT_TRUE(CheckAllLines().empty()) << where;
    SplitNetworks();
    std::vector<std::string> drawn;
    for (int i = 0; i < DiagramNetworks.count; ++i) {
      BuildNetwork(i, &d);
      EXPECT_TRUE(d.kop && d.fup) << where << " network " << i + 1 << ": " << (d.reason ? d.reason : "");
      drawn.push_back(Topology(d));
    }
    EXPECT_EQ(drawn, c.networks) << where;
  }
}
}  // namespace
