// Scenario files: the steps a text comes to, and every faulty line named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/scenario.h"

namespace {
// A step in a compact form: "set E1=1 E2=0", "wait 600000us", "wait 5 scans",
// "expect A10=1", each with its line number in front.
std::string Describe(const ScenarioStep& s) {
  std::string d = std::to_string(s.line) + " ";
  switch (s.kind) {
    case StepKind::Set:
      d += "set";
      break;
    case StepKind::Expect:
      d += "expect";
      break;
    case StepKind::WaitSpan:
      return d + "wait " + std::to_string(s.amount) + "us";
    case StepKind::WaitScans:
      return d + "wait " + std::to_string(s.amount) + " scans";
  }
  for (const ScenarioItem& i : s.items) d += " " + OperandName(i.operand) + "=" + std::to_string(i.value);
  return d;
}

TEST(Scenario, StepsOfAGoodFile) {
  Scenario s = ReadScenario(
      "# Einschaltverzögerung\r\n"
      "set E1=1 e2=0\r\n"
      "\n"
      "  wait 600ms   # bis kurz davor\n"
      "WAIT 600 MS\n"
      "wait 1 scan\n"
      "wait 5 Scans\n"
      "expect A10=1 M999=0 T64=65535 Z1=0 E1=1\n"
      "\t expect a1=0");
  EXPECT_TRUE(s.errors.empty());
  std::vector<std::string> got;
  for (const ScenarioStep& step : s.steps) got.push_back(Describe(step));
  EXPECT_EQ(got, (std::vector<std::string>{"2 set E1=1 E2=0", "4 wait 600000us", "5 wait 600000us",
                                           "6 wait 1 scans", "7 wait 5 scans",
                                           "8 expect A10=1 M999=0 T64=65535 Z1=0 E1=1", "9 expect A1=0"}));
}

TEST(Scenario, EveryFaultyLineIsNamed) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"sett E1=1", "unbekannter Schritt 'sett' (set, wait oder expect)"},
      {"set", "set ohne Eingang (so: set E1=1)"},
      {"expect", "expect ohne Operand (so: expect A1=1)"},
      {"set A1=1", "A1 ist kein Eingang: set schaltet nur Eingänge E1 bis E26"},
      {"set E1", "'E1' ohne Wert (so: E1=1)"},
      {"set E1=2", "Wert '2' für E1: 0 oder 1"},
      {"set E1=", "Wert '' für E1: 0 oder 1"},
      {"set E0=1", "E0 gibt es nicht (E1 bis E26)"},
      {"expect M1000=1", "M1000 gibt es nicht (M1 bis M999)"},
      {"expect T1=65536", "Wert '65536' für T1: 0 bis 65535"},
      {"expect Q1=1", "unbekannter Operand 'Q1' (E, A, M, T oder Z mit Nummer)"},
      {"expect K1=1", "unbekannter Operand 'K1' (E, A, M, T oder Z mit Nummer)"},
      {"expect A=1", "unbekannter Operand 'A' (E, A, M, T oder Z mit Nummer)"},
      {"wait", "wait ohne Zeit (so: wait 600ms oder wait 5 scans)"},
      {"wait 5", "wait '5': Zeit ohne Einheit (us, ms oder s)"},
      {"wait 5 min", "wait '5 min': unbekannte Zeiteinheit 'min' (us, ms oder s)"},
      {"wait x scans", "keine Anzahl von Zyklen: 'x' (0 bis 1000000000)"},
      {"wait 1 scan 2", "wait mit zu vielen Angaben: '2'"},
      {"set \x01\x02=1", "unbekannter Operand '?" "?' (E, A, M, T oder Z mit Nummer)"},
  };
  std::string text = "set E1=1\n";
  for (const Case& c : cases) text += std::string(c.line) + "\n";
  Scenario s = ReadScenario(text);
  ASSERT_EQ(s.errors.size(), std::size(cases));
  for (size_t i = 0; i < s.errors.size(); ++i) {
    EXPECT_EQ(s.errors[i].line, static_cast<int>(i) + 2) << cases[i].line;
    EXPECT_EQ(s.errors[i].message, cases[i].error) << cases[i].line;
  }
  EXPECT_EQ(s.steps.size(), 1u);
}

// However an editor ended the lines, each is a line of its own and keeps
// its number.
TEST(Scenario, EveryKindOfLineEndSeparatesLines) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"LF", "set E1=1\nwait 1 scan\nexpect A10=1\n"},
      {"CR LF", "set E1=1\r\nwait 1 scan\r\nexpect A10=1\r\n"},
      {"CR", "set E1=1\rwait 1 scan\rexpect A10=1\r"},
      {"CR without a last one", "set E1=1\rwait 1 scan\rexpect A10=1"},
      {"mixed", "set E1=1\r\nwait 1 scan\rexpect A10=1\n"},
  };
  for (const Case& c : cases) {
    Scenario s = ReadScenario(c.bytes);
    EXPECT_TRUE(s.errors.empty()) << c.name;
    std::vector<std::string> got;
    for (const ScenarioStep& step : s.steps) got.push_back(Describe(step));
    EXPECT_EQ(got, (std::vector<std::string>{"1 set E1=1", "2 wait 1 scans", "3 expect A10=1"})) << c.name;
  }
  // Empty lines count: CR CR is two line ends, CR LF one.
  Scenario s = ReadScenario("\r\rsett\r\n\r\nwait\n");
  ASSERT_EQ(s.errors.size(), 2u);
  EXPECT_EQ(s.errors[0].line, 3);
  EXPECT_EQ(s.errors[1].line, 5);
}

TEST(Scenario, AnythingAtAllReadsWithoutACrash) {
  std::string bytes;
  uint32_t seed = 7;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const char pool[] = "setwaiexpcEAMTZ0123456789=ms .#\n\r\t\x01\xff";
    bytes += pool[(seed >> 16) % (sizeof pool - 1)];
  }
  Scenario s = ReadScenario(bytes);
  EXPECT_GT(s.errors.size() + s.steps.size(), 0u);
  for (const ScenarioError& e : s.errors) EXPECT_LT(e.message.size(), 200u);
}
}  // namespace
