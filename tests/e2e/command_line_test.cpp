// kalvex with options, as a script runs it without a terminal: what each
// command line prints on standard output and standard error and the status
// it exits with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/command_line_support.h"

using cli_e2e::Outcome;
using cli_e2e::ProgramBytes;
using cli_e2e::Workspace;

namespace {
// The files every case may name.
void WriteFixtures(const Workspace& w) {
  // A10 is on just when E1 and E2 both are. That is why --set E1,e2 shows "A10 = 1", while
  // miss.scn, which sets E1 alone, finds A10 at 0.
  w.Write("gut.kvx", ProgramBytes({"UE1", "UE2", "=A 10", "PE"}));
  w.Write("falsch.kvx", ProgramBytes({"UE1", "X", "UE27", "=A 10", "PE"}));
  // The leading dash makes the name look like an option; the case that uses it puts "--" before
  // it.
  w.Write("-name.kvx", ProgramBytes({"UE1", "=A 1", "PE"}));
  w.Write("leer.kvx", "");
  // The length is given because a plain literal would end at its first null byte: 5 bytes for the
  // first line, 3 control bytes and 4 for the last make 12.
  w.Write("binaer.kvx", std::string("UE1\r\n\0\x01\x02PE\r\n", 12));
  w.Write("ok.scn", "set E1=1 E2=1\nwait 1 scan\nexpect A10=1\n");
  w.Write("miss.scn", "# A10 braucht beide\nset E1=1\nwait 1 scan\nexpect A10=1 E1=1\n");
  w.Write("schritt.scn", "set E1=1\nspring 5\n");
  w.Write("einheit.scn", "wait 5\n");
  w.Write("operand.scn", "expect Q1=1\n");
  w.Write("eingang.scn", "set E27=1\n");
  w.Write("wert.scn", "expect A10=2\n");
  w.Write("setzt.scn", "set A1=1\n");
  std::system(("mkdir -p '" + w.Path("ordner") + "'").c_str());
  // 100 MB of nothing, without writing them.
  std::system(("truncate -s 100M '" + w.Path("gross.kvx") + "'").c_str());
}

// One command line and what it must yield. In the table below, status 1 stands for a program that
// cannot be read or is faulty, or for a missed expectation; 2 stands for a misused command line or
// a scenario that cannot be used.
struct Case {
  std::vector<std::string> args;
  int status;
  std::string out;  // exactly, or with a trailing "*" as its beginning
  std::string err;  // the same
};

// The empty string is tested first because back() needs at least one character; an empty want
// therefore demands empty output. rfind from position 0 can match at the start alone, so it is a
// prefix test: "kalvex: --csv gilt nur mit --table\n*" accepts whatever follows that line. An
// expected text that really ended in "*" could not be matched exactly.
bool Matches(const std::string& got, const std::string& want) {
  if (!want.empty() && want.back() == '*') return got.rfind(want.substr(0, want.size() - 1), 0) == 0;
  return got == want;
}

// Must stand before Cases, which copies it while being initialized: objects of one source file are
// set up in the order they are defined.
const std::string Usage = "Aufruf: kalvex [DATEI]\n*";

// Every case runs in the same workspace, one after the other, so none may count on a file being
// changed or added by an earlier one. Messages about usage end in "*" where further text follows
// the first line.
const Case Cases[] = {
    // Help, version, usage errors.
    {{"--help"}, 0, Usage, ""},
    {{"-h"}, 0, Usage, ""},
    {{"--version"}, 0, "kalvex 2.1\n", ""},
    {{"--bogus"}, 2, "", "kalvex: unbekannte Option --bogus\n\nAufruf: kalvex [DATEI]\n*"},
    {{"-x", "gut.kvx"}, 2, "", "kalvex: unbekannte Option -x\n*"},
    {{"--check=1", "gut.kvx"}, 2, "", "kalvex: Option --check nimmt keinen Wert\n*"},
    {{"--run", "--scans"}, 2, "", "kalvex: Option --scans braucht einen Wert\n*"},
    {{"--json"}, 2, "", "kalvex: keine Betriebsart: --check, --list, --run, --table, --test oder --grade\n*"},
    {{"--check", "--run", "gut.kvx"}, 2, "", "kalvex: --check und --run schließen einander aus\n*"},
    {{"--check"}, 2, "", "kalvex: --check ohne Programmdatei\n*"},
    {{"--run", "gut.kvx", "falsch.kvx"}, 2, "", "kalvex: --run nimmt genau eine Programmdatei\n*"},
    {{"--version", "gut.kvx"}, 2, "", "kalvex: --version nimmt keine Datei\n*"},
    {{"--run", "--csv", "gut.kvx"}, 2, "", "kalvex: --csv gilt nur mit --table\n*"},
    {{"--run", "--scans", "5", "--time", "1s", "gut.kvx"}, 2, "", "kalvex: --scans und --time schließen einander aus\n*"},
    {{"--run", "--scans", "x", "gut.kvx"}, 2, "", "kalvex: --scans: keine Anzahl von Zyklen: 'x' (0 bis 1000000000)\n*"},
    {{"--run", "--time", "5", "gut.kvx"}, 2, "", "kalvex: --time: Zeit ohne Einheit (us, ms oder s)\n*"},
    {{"--run", "--time", "5min", "gut.kvx"}, 2, "", "kalvex: --time: unbekannte Zeiteinheit 'min' (us, ms oder s)\n*"},
    {{"--run", "--cycle", "0ms", "gut.kvx"}, 2, "", "kalvex: --cycle: 0 us liegt nicht zwischen 1 us und 1 s\n*"},
    {{"--run", "--set", "E27", "gut.kvx"}, 2, "", "kalvex: --set: E27 gibt es nicht (E1 bis E26)\n*"},
    {{"--run", "--set", "A1", "gut.kvx"}, 2, "", "kalvex: --set: A1 ist kein Eingang (E1 bis E26)\n*"},
    {{"--test", "gut.kvx"}, 2, "", "kalvex: --test braucht eine Programmdatei und mindestens eine Szenariodatei\n*"},

    // Check: silent when right, every faulty line otherwise.
    {{"--check", "gut.kvx"}, 0, "", ""},
    {{"gut.kvx", "--check"}, 0, "", ""},
    {{"--check", "falsch.kvx", "gut.kvx"},
     1,
     "falsch.kvx:2: Fehler 1: 'Operation' Fehlt\nfalsch.kvx:3: Fehler 5: Zahl zu groß\n",
     ""},
    {{"--check", "fehlt.kvx"}, 1, "fehlt.kvx: Datei nicht gefunden\n", ""},
    {{"--check", "ordner"}, 1, "ordner: ist ein Verzeichnis, keine Datei\n", ""},
    {{"--check", "binaer.kvx"}, 1, "binaer.kvx: enthält Nullbytes: keine Programmdatei\n", ""},
    {{"--check", "gross.kvx"}, 1, "gross.kvx: Datei zu groß (mehr als 1 MiB): keine Programmdatei\n", ""},
    {{"--check", "leer.kvx"}, 1, "leer.kvx:1: Fehler 3: 'PE' Fehlt\n", ""},
    {{"--check", "--", "-name.kvx"}, 0, "", ""},

    // Run: the final state.
    {{"--run", "gut.kvx"}, 0, "Akku1 = 0\nAkku2 = 0\n", ""},
    {{"--run", "--set", "E1,e2", "gut.kvx"}, 0, "A10 = 1\nAkku1 = 0\nAkku2 = 0\n", ""},
    {{"--run", "falsch.kvx"}, 1, "", "falsch.kvx:2: Fehler 1: 'Operation' Fehlt\nfalsch.kvx:3: Fehler 5: Zahl zu groß\n"},

    // List and table refuse what cannot run, like the others.
    {{"--list", "fehlt.kvx"}, 1, "", "fehlt.kvx: Datei nicht gefunden\n"},
    {{"--table", "falsch.kvx"}, 1, "", "falsch.kvx:2: Fehler 1: 'Operation' Fehlt\nfalsch.kvx:3: Fehler 5: Zahl zu groß\n"},
    {{"--table", "--scans", "3", "--time", "1s", "gut.kvx"}, 2, "", "kalvex: --scans und --time schließen einander aus\n*"},

    // Test: expectations, and scenario files that are faulty.
    {{"--test", "gut.kvx", "ok.scn"}, 0, "", ""},
    {{"--test", "gut.kvx", "ok.scn", "miss.scn"}, 1, "miss.scn:4: erwartet A10=1, ist 0\n", ""},
    {{"--test", "gut.kvx", "schritt.scn"}, 2, "", "schritt.scn:2: unbekannter Schritt 'spring' (set, wait, expect, hand, plant oder points)\n"},
    {{"--test", "gut.kvx", "einheit.scn"}, 2, "", "einheit.scn:1: wait '5': Zeit ohne Einheit (us, ms oder s)\n"},
    {{"--test", "gut.kvx", "operand.scn"}, 2, "", "operand.scn:1: unbekannter Operand 'Q1' (E, A, M, T oder Z mit Nummer)\n"},
    {{"--test", "gut.kvx", "eingang.scn"}, 2, "", "eingang.scn:1: E27 gibt es nicht (E1 bis E26)\n"},
    {{"--test", "gut.kvx", "wert.scn"}, 2, "", "wert.scn:1: Wert '2' für A10: 0 oder 1\n"},
    {{"--test", "gut.kvx", "setzt.scn"}, 2, "", "setzt.scn:1: A1 ist kein Eingang: set schaltet nur Eingänge E1 bis E26\n"},
    {{"--test", "gut.kvx", "ordner"}, 2, "", "ordner: ist ein Verzeichnis, keine Datei\n"},
    {{"--test", "gut.kvx", "gross.kvx"}, 2, "", "gross.kvx: Datei zu groß (mehr als 1 MiB): keine Szenariodatei\n"},
    {{"--test", "ordner", "ok.scn"}, 1, "", "ordner: ist ein Verzeichnis, keine Datei\n"},
    {{"--test", "--vcd", "ok.scn", "gut.kvx", "ok.scn"}, 2, "", "ok.scn: ist zugleich ok.scn: das würde überschrieben\n"},
};

// The fixtures are written once and shared by all cases. The checks in the loop are EXPECT, so a
// failing row does not keep the later rows from running; each message carries the command line,
// since the row has no name.
TEST(CommandLine, EachCommandLinePrintsAndExitsAsDocumented) {
  Workspace w;
  WriteFixtures(w);
  for (const Case& c : Cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    Outcome o = w.Kalvex(c.args);
    EXPECT_EQ(o.status, c.status) << "kalvex" << line << "\n" << o.err;
    EXPECT_TRUE(Matches(o.out, c.out)) << "kalvex" << line << "\nstdout:\n" << o.out;
    EXPECT_TRUE(Matches(o.err, c.err)) << "kalvex" << line << "\nstderr:\n" << o.err;
  }
  // Nothing was written beside the fixtures: no check, run or test changes
  // a file or leaves one behind.
  EXPECT_EQ(w.Read("falsch.kvx"), ProgramBytes({"UE1", "X", "UE27", "=A 10", "PE"}));
  // ok.scn is also the target of the --vcd case, so its refusal has to come before the file is
  // opened for writing, or the scenario would be gone.
  EXPECT_EQ(w.Read("ok.scn"), "set E1=1 E2=1\nwait 1 scan\nexpect A10=1\n");
}

// Every code the checker gives, in the form editors and CI read.
TEST(CommandLine, CheckReportsEveryErrorCodeWithFileAndLine) {
  // The lines of a small program and the single report it must bring.
  struct Code {
    std::vector<std::string> lines;
    std::string report;  // after "p.kvx:"
  };
  const Code codes[] = {
      {{"UE1", "X", "PE"}, "2: Fehler 1: 'Operation' Fehlt"},
      {{"U", "PE"}, "1: Fehler 2: 'Operant' Fehlt"},
      {{"UE1", "=A 1"}, "3: Fehler 3: 'PE' Fehlt"},
      {{"UE0", "PE"}, "1: Fehler 4: Zahl zu glein"},
      {{"UE27", "PE"}, "1: Fehler 5: Zahl zu groß"},
      {{"UE1", ")", "PE"}, "3: Fehler 6: (  Klammer fehlt"},
      {{"U(", "UE1", "PE"}, "3: Fehler 7: )  Klammer fehlt"},
      {{"UEX", "PE"}, "1: Fehler 8: Falsches Zeichen"},
      {{"RE1", "PE"}, "1: Fehler 9: Eingang kann nicht gesetz werden"},
      {{"ST1", "PE"}, "1: Fehler 9: T  kann nicht gesetz werden"},
  };
  Workspace w;
  for (const Code& c : codes) {
    // Each round overwrites the same file, so the report always begins with "p.kvx:".
    w.Write("p.kvx", ProgramBytes(c.lines));
    Outcome o = w.Kalvex({"--check", "p.kvx"});
    EXPECT_EQ(o.status, 1) << c.report;
    // Equality, not a prefix: one fault must not bring a second report in its wake.
    EXPECT_EQ(o.out, "p.kvx:" + c.report + "\n");
    EXPECT_EQ(o.err, "");
  }
  // All of them in one file, each line once. A faulty bracket line still
  // counts as its bracket: "U(X" and ")" balance, so "PE" brings no report.
  w.Write("alle.kvx", ProgramBytes({"X", "U", "UE0", "UE27", "UEX", "RE1", "ST1", "U(X", ")", "PE"}));
  Outcome o = w.Kalvex({"--check", "alle.kvx"});
  EXPECT_EQ(o.status, 1);
  std::istringstream lines(o.out);
  std::vector<std::string> got;
  // Cuts each report after its code: ": Fehler" has 8 characters, the blank and the single digit
  // make 10. "alle.kvx:1: Fehler 1: ..." becomes "alle.kvx:1: Fehler 1".
  for (std::string l; std::getline(lines, l);) got.push_back(l.substr(0, l.find(": Fehler") + 10));
  EXPECT_EQ(got, (std::vector<std::string>{"alle.kvx:1: Fehler 1", "alle.kvx:2: Fehler 2", "alle.kvx:3: Fehler 4",
                                           "alle.kvx:4: Fehler 5", "alle.kvx:5: Fehler 8", "alle.kvx:6: Fehler 9",
                                           "alle.kvx:7: Fehler 9", "alle.kvx:8: Fehler 1"}))
      << o.out;
}

// JSON that a parser reads back, whatever the file is called.
TEST(CommandLine, JsonReportsParseBackForAnyFileName) {
  Workspace w;
  // Names with characters JSON must escape (quote, backslash, line end, tab), and last one whose
  // bytes are no valid UTF-8.
  const std::string names[] = {"ok.kvx", "a \"b\" \\c.kvx", "zeile\nneu.kvx", "tab\tö.kvx",
                               std::string("dos\x81\xe1.kvx")};
  for (const std::string& name : names) {
    w.Write(name, ProgramBytes({"X", "UE1", "PE"}));
    Outcome o = w.Kalvex({"--check", "--json", name});
    EXPECT_EQ(o.status, 1);
    // parse throws on malformed text and on anything after the first value, so this also proves
    // that there is just one object and that the line end in a name was escaped.
    nlohmann::json j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["line"], 1);
    EXPECT_EQ(j["code"], 1);
    EXPECT_EQ(j["message"], "'Operation' Fehlt");
    // A byte that is no UTF-8 reads as its code page 437 character.
    std::string expected = name == names[4] ? "dos\xc3\xbc\xc3\x9f.kvx" : name;
    EXPECT_EQ(j["file"], expected);
  }
  // A file that cannot be read is still reported as JSON on standard output, with "error" in place
  // of a code.
  Outcome missing = w.Kalvex({"--check", "--json", "fehlt.kvx"});
  EXPECT_EQ(nlohmann::json::parse(missing.out)["error"], "Datei nicht gefunden");

  // Uses each kind of operand once or more: A2 and M7 follow E1, T3 is started by E1 with the
  // value 10, and Z5 counts up on E2.
  w.Write("t.kvx", ProgramBytes({"UE1", "=A 2", "UE1", "LKT10", "SET3", "UE2", "ZVZ5", "UE1", "=M 7", "PE"}));
  Outcome run = w.Kalvex({"--run", "--json", "--set", "E1,E2", "--scans", "3", "t.kvx"});
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json s = nlohmann::json::parse(run.out);
  EXPECT_EQ(s["scans"], 3);
  // Three scans at the default cycle of 1 ms give 3000 us.
  EXPECT_EQ(s["time_us"], 3000);
  // Inputs, outputs and flags are lists of the numbers that are on, whereas timers and counters
  // are objects with their values.
  EXPECT_EQ(s["inputs"], nlohmann::json::parse("[1,2]"));
  EXPECT_EQ(s["outputs"], nlohmann::json::parse("[2]"));
  EXPECT_EQ(s["flags"], nlohmann::json::parse("[7]"));
  EXPECT_EQ(s["timers"], nlohmann::json::parse(R"([{"number":3,"value":10,"output":0}])"));
  // E2 is on through all three scans, yet the counter stands at 1: it counts the change from off
  // to on, not the scans.
  EXPECT_EQ(s["counters"], nlohmann::json::parse(R"([{"number":5,"value":1}])"));

  // With E1 alone, A2 is 1 and Z5 stays 0, so two expectations miss; M7=1 holds and leaves no
  // line.
  w.Write("miss.scn", "set E1=1\nwait 1 scan\nexpect A2=0 M7=1 Z5=4\n");
  Outcome test = w.Kalvex({"--test", "--json", "t.kvx", "miss.scn"});
  EXPECT_EQ(test.status, 1);
  std::istringstream lines(test.out);
  std::vector<nlohmann::json> misses;
  for (std::string l; std::getline(lines, l);) misses.push_back(nlohmann::json::parse(l));
  // Two misses and the summary. ASSERT, because the lines below index into the vector.
  ASSERT_EQ(misses.size(), 3u) << test.out;
  EXPECT_EQ(misses[0], nlohmann::json::parse(
                           R"({"program":"t.kvx","file":"miss.scn","line":3,"operand":"A2","expected":0,"actual":1})"));
  EXPECT_EQ(misses[1]["operand"], "Z5");
  EXPECT_EQ(misses[1]["actual"], 0);
  // The last line sums the test up, so a reader knows the stream is whole.
  EXPECT_EQ(misses[2], nlohmann::json::parse(
                           R"({"program":"t.kvx","summary":true,"scenarios":1,"passed":0,"misses":2,"result":"fehlgeschlagen"})"));
}

// The numbered listing of "Drucken", on standard output.
TEST(CommandLine, ListWritesTheNumberedCanonicalListing) {
  Workspace w;
  // The program ends at "PE"; the empty line and "UE3" behind it are there to show how the listing
  // treats leftover text.
  w.Write("p.kvx", ProgramBytes({"UE1", "=A 10", "PE", "", "UE3"}));
  Outcome o = w.Kalvex({"--list", "--heading", "Förderband", "p.kvx"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::istringstream in(o.out);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Three heading lines and the five lines of the file.
  ASSERT_EQ(lines.size(), 8u) << o.out;
  // The label takes 10 columns, the heading 10 and the padding 41. In bytes the heading is 11
  // long, as "ö" takes two.
  EXPECT_EQ(lines[0], " Anlage : Förderband" + std::string(41, ' '));
  // Just the label is compared; the rest of the line is left open.
  EXPECT_EQ(lines[1].substr(0, 10), " Datum  : ");
  EXPECT_EQ(lines[2], "");
  // The operation, the operand and the right-aligned number get columns of their own, 11
  // characters in all. "PE" and the lines after it are padded to the same width.
  EXPECT_EQ(lines[3], "   1 : U  E      1");
  EXPECT_EQ(lines[4], "   2 : =  A     10");
  EXPECT_EQ(lines[5], "   3 : PE         ");
  // After "PE" the lines stay as typed; the listing ends at the last one.
  EXPECT_EQ(lines[6], "   4 :            ");
  EXPECT_EQ(lines[7], "   5 : UE3        ");
  // Without --heading the heading is the file's name.
  EXPECT_EQ(w.Kalvex({"--list", "p.kvx"}).out.substr(0, 16), " Anlage : p.kvx ");
  // The canonical spelling goes to the listing alone; the file keeps "UE1" as typed.
  EXPECT_EQ(w.Read("p.kvx"), ProgramBytes({"UE1", "=A 10", "PE", "", "UE3"}));
}

TEST(CommandLine, TableListsEveryRowAndMarksOnesThatNeverSettle) {
  Workspace w;
  // A10 = E1 xor E2, with M1 as the helper; A11 blinks while E3 is on.
  w.Write("p.kvx", ProgramBytes({"UE1", "UNE2", "=M 1", "UNE1", "UE2", "OM1", "=A 10", "UE3", "UNA11", "=A 11",
                                 "PE"}));
  // A11 is "E3 and not A11", so with E3 on it flips at each scan and no number of scans settles
  // it. After an even number of flips, such as 20, it is back at 0, the value its rows show.
  Outcome o = w.Kalvex({"--table", "--scans", "20", "p.kvx"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "E1 E2 E3 | A10 A11\n"
            " 0  0  0 |   0   0\n"
            " 0  0  1 |   0   0  (nicht stabil)\n"
            " 0  1  0 |   1   0\n"
            " 0  1  1 |   1   0  (nicht stabil)\n"
            " 1  0  0 |   1   0\n"
            " 1  0  1 |   1   0  (nicht stabil)\n"
            " 1  1  0 |   0   0\n"
            " 1  1  1 |   0   0  (nicht stabil)\n");
  // --flags adds the column M1 after the outputs, and --csv turns the remark "(nicht stabil)" into
  // a last column of 1 or 0.
  Outcome csv = w.Kalvex({"--table", "--csv", "--flags", "--scans", "20", "p.kvx"});
  // The inner find gives the end of the first line, the outer one the end of the second, and + 1
  // keeps that line end: the header and the first row are compared.
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n', csv.out.find('\n') + 1) + 1),
            "E1,E2,E3,A10,A11,M1,stabil\n0,0,0,0,0,0,1\n");

  std::string wide;
  // 17 inputs, one over the limit, and all within E1 to E26, so the refusal is about their count
  // and not about a number too large. Each further input doubles the rows: 16 make 65536, 17 would
  // make 131072.
  for (int k = 1; k <= 17; ++k) wide += "UE" + std::to_string(k) + "\r\n";
  w.Write("breit.kvx", wide + "=A 1\r\nPE\r\n");
  Outcome refused = w.Kalvex({"--table", "breit.kvx"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "breit.kvx: liest 17 Eingänge; eine Wahrheitstabelle geht bis 16\n");
  // The refusal comes before any output, so a script never receives part of a table.
  EXPECT_EQ(refused.out, "");
}
}  // namespace

namespace {
// --hints adds its lines after a file's errors and never changes the exit
// status: a program that passes still exits 0, a faulty one still 1.
TEST(CommandLine, HintsFollowTheErrorsAndLeaveTheStatus) {
  struct HintCase {
    std::vector<std::string> lines;
    int status;
    std::vector<std::string> starts;  // each output line begins so
  };
  const HintCase cases[] = {
      {{"UE1", "U(", "UE2", ")", "OE3", "=A1", "PE"}, 0, {"p.kvx:5: Hinweis: \"OE3\" direkt nach \")\""}},
      {{"UE1", "=A1", "PE"}, 0, {}},
      {{"=A10", "UE1", ""},
       1,
       {"p.kvx:1: Fehler 2: ", "p.kvx:3: Fehler 1: ", "p.kvx:4: Fehler 3: ",
        "p.kvx:1: Hinweis: Gemeint ist wohl \"=A 10\"", "p.kvx:3: Hinweis: Eine leere Zeile und kein \"PE\""}},
  };
  Workspace w;
  for (const HintCase& c : cases) {
    w.Write("p.kvx", ProgramBytes(c.lines));
    // The same file checked without --hints is the yardstick for both the status and the leading
    // output.
    Outcome plain = w.Kalvex({"--check", "p.kvx"});
    Outcome o = w.Kalvex({"--check", "--hints", "p.kvx"});
    EXPECT_EQ(o.status, c.status) << o.out;
    EXPECT_EQ(plain.status, c.status);
    EXPECT_EQ(o.err, "");
    std::istringstream lines(o.out);
    std::vector<std::string> got;
    for (std::string l; std::getline(lines, l);) got.push_back(l);
    // ASSERT, because the loop below indexes c.starts by the lines received and would run past its
    // end if there were more.
    ASSERT_EQ(got.size(), c.starts.size()) << o.out;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(c.starts[i], 0), 0u) << got[i];
    // Without --hints the same errors and nothing else.
    EXPECT_EQ(o.out.substr(0, plain.out.size()), plain.out);
  }
  // Under --json each hint is an object of its own beside the findings.
  w.Write("p.kvx", ProgramBytes({"UE1", "=A1", "UE2", "=A1", "PE"}));
  Outcome j = w.Kalvex({"--check", "--hints", "--json", "p.kvx"});
  EXPECT_EQ(j.status, 0);
  // Parsing the whole output as one value shows that there is a single hint and no finding beside
  // it.
  nlohmann::json hint = nlohmann::json::parse(j.out);
  EXPECT_EQ(hint["file"], "p.kvx");
  EXPECT_EQ(hint["line"], 2);
  EXPECT_NE(hint["hint"].get<std::string>().find("Zeile 4 noch einmal"), std::string::npos);
  // --hints belongs to --check alone.
  Outcome misuse = w.Kalvex({"--run", "--hints", "p.kvx"});
  EXPECT_EQ(misuse.status, 2);
  EXPECT_EQ(misuse.err.rfind("kalvex: --hints gilt nur mit --check", 0), 0u) << misuse.err;
}
}  // namespace
