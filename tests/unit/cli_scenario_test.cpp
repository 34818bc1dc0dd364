// Scenario files: the steps a text comes to, and every faulty line named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/scenario.h"

namespace {
// A step in a compact form: "set E1=1 E2=0", "wait 600000us", "wait 5 scans",
// "expect A10=1", each with its line number in front.
std::string Describe(const ScenarioStep& s) {
  // The line number comes first, so each expected string in the tests also checks which line of
  // the text a step came from.
  std::string d = std::to_string(s.line) + " ";
  switch (s.kind) {
    case StepKind::Set:
      d += "set";
      break;
    case StepKind::Expect:
      d += "expect";
      break;
    // Waits by time return at once because they carry no operands. The amount is in microseconds
    // whatever unit the text used, so "wait 600ms" gives "wait 600000us".
    case StepKind::WaitSpan:
      return d + "wait " + std::to_string(s.amount) + "us";
    // Here the amount is a number of scans, not a time. The word is always plural, so "wait 1
    // scan" reads back as "wait 1 scans".
    case StepKind::WaitScans:
      return d + "wait " + std::to_string(s.amount) + " scans";
    // Unlike the other waits this one breaks instead of returning, so that the loop below appends
    // the condition it waits for: "wait 2500000us until A1=0 E5=1".
    case StepKind::WaitUntil:
      d += "wait " + std::to_string(s.amount) + "us until";
      break;
    case StepKind::Hand:
      return d + (s.on ? "hand on" : "hand off");
  }
  // Names come from OperandName and not from the text, so "e2=0" in a file shows up as "E2=0".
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
  // "600ms" and "600 MS" must come to the same step. T64=65535 is the largest value a T operand
  // takes; 65536 is refused in the next test.
  EXPECT_EQ(got, (std::vector<std::string>{"2 set E1=1 E2=0", "4 wait 600000us", "5 wait 600000us",
                                           "6 wait 1 scans", "7 wait 5 scans",
                                           "8 expect A10=1 M999=0 T64=65535 Z1=0 E1=1", "9 expect A1=0"}));
}

// All faulty lines go into a single text, which shows that the reader carries on after an error
// and reports exactly one for each line, in order.
TEST(Scenario, EveryFaultyLineIsNamed) {
  struct Case {
    const char* line;
    // The whole message is compared. Control bytes of the input appear as '?' in it, and the
    // expected text for them is split into two literals because two question marks followed by an
    // apostrophe form a trigraph.
    const char* error;
  } cases[] = {
      {"sett E1=1", "unbekannter Schritt 'sett' (set, wait, expect, hand, plant oder points)"},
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
      {"plant", "plant braucht genau einen Namen (Ampel, Tank, Tor, Band)"},
      {"plant Kran", "keine Anlage 'Kran' (Ampel, Tank, Tor, Band)"},
      {"plant Tor Band", "plant braucht genau einen Namen (Ampel, Tank, Tor, Band)"},
      {"points", "points braucht eine Zahl von 0 bis 1000 (so: points 2)"},
      {"points -1", "points braucht eine Zahl von 0 bis 1000 (so: points 2)"},
      {"points 1001", "points braucht eine Zahl von 0 bis 1000 (so: points 2)"},
      {"hand", "hand braucht on oder off (so: hand on)"},
      {"hand an", "hand braucht on oder off (so: hand on)"},
      {"wait until", "wait until ohne Operand (so: wait until A1=1 max 5s)"},
      {"wait until max 5s", "wait until ohne Operand (so: wait until A1=1 max 5s)"},
      {"wait until A1", "'A1' ohne Wert (so: E1=1)"},
      {"wait until A1=1 max", "wait until ... max: Zeit fehlt oder ist nicht eine (so: max 5s)"},
      {"wait until A1=1 max 5", "wait until ... max: Zeit ohne Einheit (us, ms oder s) (so: max 5s)"},
  };
  // A good line goes first, so the case with index i stands on line i + 2, and one valid step has
  // to survive among the errors.
  std::string text = "set E1=1\n";
  for (const Case& c : cases) text += std::string(c.line) + "\n";
  Scenario s = ReadScenario(text);
  // This must stop the test on a mismatch: the loop below indexes cases by the position of the
  // error, and a surplus error would read past the array.
  ASSERT_EQ(s.errors.size(), std::size(cases));
  for (size_t i = 0; i < s.errors.size(); ++i) {
    EXPECT_EQ(s.errors[i].line, static_cast<int>(i) + 2) << cases[i].line;
    EXPECT_EQ(s.errors[i].message, cases[i].error) << cases[i].line;
  }
  // Only the leading "set E1=1" becomes a step. A line with a fault adds none, not even for the
  // part before the fault, as in "wait 1 scan 2".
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

TEST(Scenario, PlantPointsHandAndWaitUntil) {
  Scenario s = ReadScenario(
      "PLANT tor\n"
      "points 3\n"
      "hand On\n"
      "wait until A1=0 E5=1 max 2500 ms\n"
      "wait until T1=0\n"
      "hand off\n");
  EXPECT_TRUE(s.errors.empty());
  // The number is the plant's place, from 0, in the order Ampel, Tank, Tor, Band. The name is
  // matched without regard to case.
  EXPECT_EQ(s.plant, 2);
  EXPECT_EQ(s.plantLine, 1);
  EXPECT_EQ(s.points, 3u);
  std::vector<std::string> got;
  for (const ScenarioStep& step : s.steps) got.push_back(Describe(step));
  // The limit "2500 ms" becomes 2500000 us. A wait until without max gets 10000000 us, which is
  // ten seconds.
  EXPECT_EQ(got, (std::vector<std::string>{"3 hand on", "4 wait 2500000us until A1=0 E5=1",
                                           "5 wait 10000000us until T1=0", "6 hand off"}));
  // Without the lines: no plant, one point, as every older file.
  Scenario old = ReadScenario("set E1=1\n");
  // No plant has to be -1, since 0 already means Ampel.
  EXPECT_EQ(old.plant, -1);
  EXPECT_EQ(old.points, 1u);
  // A setting said twice is refused at the second line, whichever it is:
  // the run would otherwise take one of them without a word.
  struct Twice {
    const char* text;
    int line;
    const char* message;
  } twice[] = {
      {"plant Tor\nplant Tor\n", 2, "plant steht schon in Zeile 1"},
      {"points 2\nset E1=1\npoints 5\n", 3, "points steht schon in Zeile 1"},
      {"# Band\nplant Band\npoints 3\nplant Tank\npoints 3\n", 4, "plant steht schon in Zeile 2"},
  };
  for (const Twice& c : twice) {
    Scenario t = ReadScenario(c.text);
    ASSERT_FALSE(t.errors.empty()) << c.text;
    EXPECT_EQ(t.errors[0].line, c.line) << c.text;
    EXPECT_EQ(t.errors[0].message, c.message) << c.text;
  }
  Scenario both = ReadScenario("plant Band\npoints 3\nplant Tank\npoints 4\n");
  // Each setting remembers its own first line, so a repeated plant does not hide the repeated
  // points after it.
  ASSERT_EQ(both.errors.size(), 2u);
  EXPECT_EQ(both.errors[1].line, 4);
  EXPECT_EQ(both.errors[1].message, "points steht schon in Zeile 2");
  EXPECT_EQ(both.points, 3u) << "the first one stands";
}

// What a plant writes is no scenario's to set, and a hand needs a plant
// that has one; the command line's plant must be the scenario's.
TEST(Scenario, ThePlantDecidesWhatTheScenarioMaySet) {
  struct Case {
    const char* text;
    // The plant given with --plant, as the same index that the scenario uses, or -1 for none.
    int commandLine;
    int plant;           // what the run connects
    const char* errors;  // "LINE: message|..."
  } cases[] = {
      {"plant Tor\nset E6=1\n", -1, 2, "2: E6 gehört der Anlage Tor: 'hand' benutzen"},
      {"set E1=1 E4=1\n", 2, 2, "1: E4 gehört der Anlage Tor: die Anlage setzt ihn selbst"},
      {"plant Band\nset E1=1\nset E3=0\n", -1, 3, "3: E3 gehört der Anlage Band: die Anlage setzt ihn selbst"},
      {"plant Tank\nset E1=1 E2=1\n", -1, 1, "2: E1 gehört der Anlage Tank: die Anlage setzt ihn selbst"},
      {"plant Ampel\nset E1=1\nhand on\n", -1, 0, "3: die Anlage Ampel hat keine Hand"},
      {"hand on\n", -1, -1, "1: hand ohne Anlage (plant NAME oder --plant)"},
      {"plant Tor\nhand on\n", 3, 2, "1: plant Tor, aber --plant Band"},
      {"plant Tor\nhand on\nset E1=1\n", 2, 2, ""},
      {"set E6=1\n", -1, -1, ""},
      {"hand on\n", 2, 2, ""},
  };
  for (const Case& c : cases) {
    Scenario s = ReadScenario(c.text);
    // These texts are all well formed. What is wrong with them shows only once the plant is known,
    // so reading must leave the error list empty for ResolveScenarioPlant to add to.
    ASSERT_TRUE(s.errors.empty()) << c.text;
    // The scenario's own plant wins even when the command line disagrees: "plant Tor" with 3 still
    // gives 2, plus an error. The command line's plant counts only where the text names none.
    EXPECT_EQ(ResolveScenarioPlant(s, c.commandLine), c.plant) << c.text;
    std::string errors;
    // All errors are joined, so an extra one fails the comparison too. In "set E1=1 E4=1" with Tor
    // only E4 may be named.
    for (const ScenarioError& e : s.errors) errors += (errors.empty() ? "" : "|") + std::to_string(e.line) + ": " + e.message;
    EXPECT_EQ(errors, c.errors) << c.text;
  }
}

TEST(Scenario, AnythingAtAllReadsWithoutACrash) {
  std::string bytes;
  // A fixed seed makes the same bytes on every run, so a failure can be repeated.
  uint32_t seed = 7;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
    seed = seed * 1103515245u + 12345u;
    const char pool[] = "setwaiexpcEAMTZ0123456789=ms .#\n\r\t\x01\xff";
    // The upper bits are used because the low bits of such a generator repeat after a short
    // period. The minus 1 leaves out the literal's terminating zero.
    bytes += pool[(seed >> 16) % (sizeof pool - 1)];
  }
  Scenario s = ReadScenario(bytes);
  EXPECT_GT(s.errors.size() + s.steps.size(), 0u);
  // Messages quote words from the text, and a word here can be long, so their length must not grow
  // with the input.
  for (const ScenarioError& e : s.errors) EXPECT_LT(e.message.size(), 200u);
}
}  // namespace
