// Grading a class from the command line: the points of each program, the
// reports read back by the tools that consume them (a JUnit schema, a
// CSV reader, a TAP parser, a JSON parser), the task's faults, the shipped
// task folders with their solutions and wrong programs, Tor's obstacle by
// "hand on", and a dump that sigrok-cli and GTKWave read to its end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/command_line_support.h"

using cli_e2e::Example;
using cli_e2e::Outcome;
using cli_e2e::ProgramBytes;
using cli_e2e::Workspace;

namespace {
// A command of the shell in dir; its standard output and its status.
struct ShellResult {
  int status = -1;
  std::string out;
};
ShellResult Shell(const std::string& dir, const std::string& command) {
  ShellResult r;
  std::FILE* p = popen(("cd '" + dir + "' && " + command).c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// "L KT 2" as the file holds it: the operation in three columns, the
// operand in three, the number right-aligned in five.
std::vector<std::string> Canonical(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    std::istringstream in(l);
    std::string op, operand, number;
    in >> op >> operand >> number;
    op.resize(3, ' ');
    operand.resize(3, ' ');
    out.push_back(op + operand + std::string(number.size() < 5 ? 5 - number.size() : 0, ' ') + number);
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A task about the belt and a class of five: a correct program, one that
// runs the belt only while start is held (it fails counting), one the
// checker refuses, one that never stops the belt (its wait runs out), and
// a file that is not there.
void WriteClass(const Workspace& w) {
  mkdir(w.Path("band").c_str(), 0700);
  mkdir(w.Path("klasse").c_str(), 0700);
  w.Write("band/start.scn",
          "plant Band\npoints 2\nset E1=1\nwait 100ms\nset E1=0\nexpect A1=1\n"
          "set E2=1\nwait 100ms\nset E2=0\nwait until A1=0 max 500ms\n");
  w.Write("band/zaehlen.scn",
          "# sechs Teile in zehn Sekunden\nplant Band\npoints 3\nset E1=1\nwait 100ms\nset E1=0\n"
          "wait 10s\nexpect A1=1 Z1=6\n");
  w.Write("band/notizen.txt", "keine Szenariodatei\n");
  w.Write("klasse/anna.kvx", ProgramBytes({"U  E      1", "S  M      1", "U  E      2", "R  M      1", "U  M      1",
                                           "=  A      1", "U  E      3", "ZV Z      1", "PE"}));
  w.Write("klasse/ben.kvx", ProgramBytes({"U  E      1", "=  A      1", "U  E      3", "ZV Z      1", "PE"}));
  w.Write("klasse/carl.kvx", ProgramBytes({"U  E      1", "X", "=  A      1", "PE"}));
  w.Write("klasse/dora.kvx", ProgramBytes({"U  E      1", "S  A      1", "U  E      3", "ZV Z      1", "PE"}));
}

TEST(CommandLineGrade, EachProgramOfAClassGetsItsPointsAndThePupilSeesWhy) {
  Workspace w;
  WriteClass(w);
  Outcome o = w.Kalvex({"--grade", "band", "klasse", "klasse/fehlt.kvx"});
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.err, "");
  std::vector<std::string> lines = Lines(o.out);
  ASSERT_GE(lines.size(), 8u) << o.out;
  EXPECT_EQ(lines[0], "Aufgabe band: 2 Szenarien, 5 Punkte");
  EXPECT_EQ(lines[2], "Programm          Punkte     Erste Abweichung");
  EXPECT_EQ(lines[3], "klasse/anna.kvx   5/5");
  EXPECT_EQ(lines[4], "klasse/ben.kvx    2/5        band/zaehlen.scn:8: erwartet A1=1, ist 0");
  EXPECT_EQ(lines[5], "klasse/carl.kvx   0/5        Programmfehler: Zeile 2: Fehler 1: 'Operation' Fehlt");
  EXPECT_EQ(lines[6], "klasse/dora.kvx   3/5        band/start.scn:10: Zeitlimit: A1=0 nicht erreicht in 500 ms, ist 1");
  EXPECT_EQ(lines[7], "klasse/fehlt.kvx  0/5        nicht lesbar: Datei nicht gefunden");
  // The failure in detail: the inputs and the output over the time before
  // it, the output's row saying what was expected.
  std::string dora = o.out.substr(o.out.find("\nklasse/dora.kvx:\n"));
  EXPECT_NE(dora.find("  band/start.scn:10: Zeitlimit: A1=0 nicht erreicht in 500 ms, ist 1\n"
                      "  Zeitverlauf 0 s bis 700 ms (20 ms je Zeichen, \u203E = 1, _ = 0):\n"
                      "    E1  _\u203E\u203E\u203E\u203E\u203E_"),
            std::string::npos)
      << dora;
  EXPECT_NE(dora.find("    A1  _\u203E\u203E\u203E"), std::string::npos) << dora;
  EXPECT_NE(dora.find("  erwartet 0, ist 1\n"), std::string::npos) << dora;
  EXPECT_NE(o.out.find("\nklasse/carl.kvx:\n  klasse/carl.kvx:2: Fehler 1: 'Operation' Fehlt\n"), std::string::npos);
  EXPECT_EQ(o.out.find("anna.kvx:\n"), std::string::npos) << "a program that passed has no details";
}

TEST(CommandLineGrade, TheReportsReadBackInTheToolsThatConsumeThem) {
  Workspace w;
  WriteClass(w);
  // CSV, as a spreadsheet or a grade book reads it: the comma inside a
  // comment is quoted.
  Outcome csv = w.Kalvex({"--grade", "--format", "csv", "band", "klasse"});
  EXPECT_EQ(csv.status, 1);
  w.Write("noten.csv", csv.out);
  ShellResult back = Shell(w.Dir(),
                           "/usr/bin/python3 -c 'import csv,sys\n"
                           "for r in csv.DictReader(open(\"noten.csv\", newline=\"\")):\n"
                           "  print(r[\"name\"], r[\"points\"], r[\"maximum\"], r[\"comment\"], sep=\"|\")'");
  ASSERT_EQ(back.status, 0);
  EXPECT_EQ(back.out,
            "anna|5|5|\n"
            "ben|2|5|band/zaehlen.scn:8: erwartet A1=1, ist 0\n"
            "carl|0|5|Programmfehler: Zeile 2: Fehler 1: 'Operation' Fehlt\n"
            "dora|3|5|band/start.scn:10: Zeitlimit: A1=0 nicht erreicht in 500 ms, ist 1\n");

  // JUnit XML against the schema CI systems expect, then counted.
  Outcome junit = w.Kalvex({"--grade", "--format", "junit", "band", "klasse"});
  EXPECT_EQ(junit.status, 1);
  w.Write("bericht.xml", junit.out);
  std::string schema = std::string(KX_SOURCE_DIR) + "/tests/e2e/data/junit.xsd";
  EXPECT_EQ(Shell(w.Dir(), "xmllint --noout --schema '" + schema + "' bericht.xml 2>&1").out, "bericht.xml validates\n");
  auto count = [&](const std::string& xpath) {
    return Shell(w.Dir(), "xmllint --xpath '" + xpath + "' bericht.xml").out;
  };
  EXPECT_EQ(count("count(//testsuite)"), "4" "\n");
  EXPECT_EQ(count("count(//testcase)"), "8" "\n");
  EXPECT_EQ(count("count(//testcase/failure)"), "2" "\n");
  EXPECT_EQ(count("count(//testsuite[@name=\"klasse/carl.kvx\"]/testcase/error)"), "2" "\n");
  EXPECT_EQ(count("string(//testsuite[@name=\"klasse/ben.kvx\"]/testcase[@name=\"zaehlen\"]/failure/@message)"),
            "band/zaehlen.scn:8: erwartet A1=1, ist 0\n");

  // TAP version 13 through perl's own parser.
  Outcome tap = w.Kalvex({"--grade", "--format", "tap", "band", "klasse"});
  EXPECT_EQ(tap.status, 1);
  w.Write("bericht.tap", tap.out);
  ShellResult parsed = Shell(w.Dir(),
                             "perl -MTAP::Parser -e '"
                             "my $p = TAP::Parser->new({source => \"bericht.tap\"});"
                             "while (my $r = $p->next) { print $r->number, \" \", ($r->is_ok ? \"ok\" : \"not ok\"), \"\\n\" if $r->is_test }"
                             "print \"version \", $p->version, \" plan \", $p->plan, \" good \", ($p->is_good_plan ? 1 : 0),"
                             " \" errors \", scalar($p->parse_errors), \"\\n\"'");
  ASSERT_EQ(parsed.status, 0);
  EXPECT_EQ(parsed.out,
            "1 ok\n2 ok\n3 ok\n4 not ok\n5 not ok\n6 not ok\n7 not ok\n8 ok\n"
            "version 13 plan 1..8 good 1 errors 0\n");

  // JSON: one object per program with every scenario's result.
  Outcome json = w.Kalvex({"--grade", "--format", "json", "band", "klasse"});
  EXPECT_EQ(json.status, 1);
  std::vector<nlohmann::json> rows;
  for (const std::string& l : Lines(json.out)) rows.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]["program"], "klasse/anna.kvx");
  EXPECT_EQ(rows[0]["points"], 5);
  EXPECT_EQ(rows[0]["passed"], true);
  EXPECT_EQ(rows[1]["scenarios"][0]["passed"], true);
  EXPECT_EQ(rows[1]["scenarios"][1]["misses"][0], "band/zaehlen.scn:8: erwartet A1=1, ist 0");
  EXPECT_EQ(rows[2]["check"][0], "Zeile 2: Fehler 1: 'Operation' Fehlt");
  EXPECT_EQ(rows[3]["scenarios"][0]["maximum"], 2);
  EXPECT_EQ(rows[3]["points"], 3);
}

// The task's own faults give status 2 with the file and the line, and
// whatever can still be graded is graded.
TEST(CommandLineGrade, TheTasksFaultsGiveStatusTwoAndTheRestIsStillGraded) {
  Workspace w;
  WriteClass(w);
  mkdir(w.Path("leer").c_str(), 0700);
  mkdir(w.Path("kaputt").c_str(), 0700);
  w.Write("kaputt/gut.scn", "plant Band\nset E1=1\nwait 100ms\nexpect A1=1\n");
  w.Write("kaputt/schlecht.scn", "plant Band\nset E3=1\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string firstRow;  // the first program's row, "" for no table
  } cases[] = {
      {{"--grade", "leer", "klasse"}, 2, "leer: keine Szenariodateien (*.scn) im Ordner\n", ""},
      {{"--grade", "klasse/anna.kvx", "klasse"}, 2,
       "klasse/anna.kvx: kein Ordner: die Aufgabe ist ein Ordner mit Szenariodateien (*.scn)\n", ""},
      {{"--grade", "kaputt", "klasse"}, 2,
       "kaputt/schlecht.scn:2: E3 gehört der Anlage Band: die Anlage setzt ihn selbst\n", "klasse/anna.kvx  1/1"},
      {{"--grade", "band", "leer", "klasse/anna.kvx"}, 2, "leer: keine Programmdateien (*.kvx) im Ordner\n",
       "klasse/anna.kvx  5/5"},
      {{"--grade", "--plant", "tor", "band", "klasse/anna.kvx"}, 2,
       "band/start.scn:1: plant Band, aber --plant Tor\nband/zaehlen.scn:2: plant Band, aber --plant Tor\n"
       "band: kein Szenario ohne Fehler: nichts zu bewerten\n",
       ""},
      {{"--grade", "band"}, 2, "kalvex: --grade braucht einen Aufgabenordner und mindestens ein Programm\n*", ""},
      {{"--grade", "--format", "xml", "band", "klasse"}, 2,
       "kalvex: --format: kein Format 'xml' (text, csv, junit, tap, json)\n*", ""},
      {{"--grade", "band", "klasse/anna.kvx"}, 0, "", "klasse/anna.kvx  5/5"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    Outcome o = w.Kalvex(c.args);
    EXPECT_EQ(o.status, c.status) << line << "\n" << o.err;
    if (!c.err.empty() && c.err.back() == '*')
      EXPECT_EQ(o.err.substr(0, c.err.size() - 1), c.err.substr(0, c.err.size() - 1)) << line;
    else
      EXPECT_EQ(o.err, c.err) << line;
    std::vector<std::string> rows = Lines(o.out);
    EXPECT_EQ(rows.size() > 3 ? rows[3] : "", c.firstRow) << line << "\n" << o.out;
  }
}

// Every shipped task folder: its solution scores every point, and each
// wrong program of the table loses exactly the points it should.
TEST(CommandLineGrade, TheShippedTasksTellRightFromWrong) {
  struct Case {
    const char* task;
    std::vector<std::string> program;  // empty: the folder's solution
    const char* row;                   // the program's row after its name
  } cases[] = {
      {"ampel", {}, "6/6"},
      // Pedestrians get green at once, the cars keep theirs: a fault.
      {"ampel", {"U E 1", "S A 5", "UN A 5", "= A 3", "U A 3", "= A 5", "PE"}, "0/6"},
      {"ampel", {"UN E 1", "= A 3", "UN E 1", "= A 4", "PE"}, "1/6"},
      {"tank", {}, "5/5"},
      {"tank", {"UN E 2", "= A 1", "PE"}, "0/5"},
      {"tank", {"UN E 1", "S A 1", "PE"}, "0/5"},
      {"tor", {}, "5/5"},
      // Without the light barrier it closes onto the obstacle.
      {"tor", {"U E 1", "UN E 4", "S M 1", "R M 2", "U E 2", "UN E 5", "UN M 1", "S M 2", "U E 3", "O E 4", "R M 1",
               "U E 3", "O E 5", "R M 2", "U M 1", "= A 1", "U M 2", "= A 2", "PE"},
       "2/5"},
      {"tor", {"U E 1", "= A 1", "U E 2", "= A 2", "PE"}, "0/5"},
      {"band-startstopp", {}, "3/3"},
      {"band-startstopp", {"U E 1", "S A 1", "U E 2", "R A 1", "U E 1", "S A 1", "PE"}, "2/3"},
      {"band-startstopp", {"U E 1", "= A 1", "PE"}, "0/3"},
      {"band-schranke", {}, "4/4"},
      // Stops at the barrier, but cannot start the part out of it again.
      {"band-schranke", {"U E 1", "S M 1", "U E 3", "O E 2", "R M 1", "U M 1", "= A 1", "PE"}, "0/4"},
      {"band-schranke", {"U E 1", "S M 1", "U E 2", "R M 1", "U M 1", "= A 1", "PE"}, "1/4"},
      {"band-zaehlen", {}, "5/5"},
      // Counts up instead of down: the belt never stops.
      {"band-zaehlen", {"U E 1", "S M 1", "U E 3", "ZV Z 1", "U E 2", "R M 1", "U M 1", "= A 1", "PE"}, "0/5"},
      // Stops after the first part.
      {"band-zaehlen", {"U E 1", "S M 1", "U E 3", "R M 1", "U M 1", "= A 1", "PE"}, "0/5"},
  };
  Workspace w;
  for (const Case& c : cases) {
    std::string task = Example(std::string("aufgaben/") + c.task);
    std::string program = task + "/loesung.kvx";
    if (!c.program.empty()) {
      w.Write("p.kvx", ProgramBytes(Canonical(c.program)));
      program = "p.kvx";
    }
    Outcome o = w.Kalvex({"--grade", task, program});
    std::vector<std::string> rows = Lines(o.out);
    ASSERT_GE(rows.size(), 4u) << c.task << "\n" << o.out << o.err;
    std::string row = rows[3].substr(program.size());
    row = row.substr(row.find_first_not_of(' '));
    EXPECT_EQ(row.substr(0, row.find(' ')), c.row) << c.task << " " << program << "\n" << o.out;
    EXPECT_EQ(o.status, c.program.empty() ? 0 : 1) << c.task;
  }
}

// The obstacle in Tor's light barrier comes by "hand on"; a "set" of the
// barrier is refused, for the plant would overwrite it unseen.
TEST(CommandLineGrade, TorsObstacleComesByHand) {
  Workspace w;
  std::string scenario = "plant Tor\nset E1=1\nwait 100ms\nset E1=0\nwait until E4=1 max 5s\n"
                         "set E2=1\nwait 100ms\nset E2=0\nwait 2500ms\nhand on\nwait 1s\nexpect A2=0 E6=1\n";
  w.Write("hand.scn", scenario);
  Outcome right = w.Kalvex({"--test", Example("TOR.KVX"), "hand.scn"});
  EXPECT_EQ(right.status, 0) << right.out << right.err;
  // A door that ignores the barrier closes on, onto what stands in it.
  w.Write("blind.kvx",
          ProgramBytes(Canonical({"U E 1", "S A 1", "U E 4", "R A 1", "U E 2", "S A 2", "U E 5", "R A 2", "PE"})));
  Outcome blind = w.Kalvex({"--test", "blind.kvx", "hand.scn"});
  EXPECT_EQ(blind.status, 1);
  EXPECT_EQ(blind.out, "hand.scn:11: Anlage Tor: Störung: Hindernis eingeklemmt\nhand.scn:12: erwartet A2=0, ist 1\n");
  // Without the obstacle the blind door closes without a fault.
  w.Write("frei.scn", "plant Tor\nhand on\nhand off\nset E2=1\nwait 100ms\nset E2=0\nwait 4s\nexpect E5=1\n");
  EXPECT_EQ(w.Kalvex({"--test", "blind.kvx", "frei.scn"}).status, 0);

  w.Write("setzt.scn", "plant Tor\nset E1=1\nset E6=1\n");
  Outcome refused = w.Kalvex({"--test", Example("TOR.KVX"), "setzt.scn"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "setzt.scn:3: E6 gehört der Anlage Tor: 'hand' benutzen\n");
  // The plant may come from the command line as well, with the same check.
  w.Write("ohne.scn", "set E6=1\n");
  refused = w.Kalvex({"--test", "--plant", "tor", Example("TOR.KVX"), "ohne.scn"});
  EXPECT_EQ(refused.err, "ohne.scn:1: E6 gehört der Anlage Tor: 'hand' benutzen\n");
}

// --test --json writes JSON whatever happens, each object naming the
// program, the last one the summary.
TEST(CommandLineGrade, TestWithJsonAlwaysWritesJson) {
  Workspace w;
  w.Write("gut.scn", "set E1=1\nwait 1 scan\nexpect A1=1\n");
  w.Write("falsch.scn", "set E1=1\nwarte 1s\n");
  w.Write("fehler.kvx", ProgramBytes({"U  E      1", "X", "PE"}));
  w.Write("gut.kvx", ProgramBytes(Canonical({"U E 1", "= A 1", "PE"})));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> objects;  // each line's JSON, in order
  } cases[] = {
      {{"--test", "--json", "fehler.kvx", "gut.scn"}, 1,
       {R"({"program":"fehler.kvx","file":"fehler.kvx","line":2,"code":1,"message":"'Operation' Fehlt"})",
        R"({"program":"fehler.kvx","summary":true,"scenarios":1,"passed":0,"misses":0,"result":"Programmfehler"})"}},
      {{"--test", "--json", "gut.kvx", "falsch.scn"}, 2,
       {R"j({"program":"gut.kvx","file":"falsch.scn","line":2,"error":"unbekannter Schritt 'warte' (set, wait, expect, hand, plant oder points)"})j",
        R"({"program":"gut.kvx","summary":true,"scenarios":1,"passed":0,"misses":0,"result":"Szenariofehler"})"}},
      {{"--test", "--json", "fehlt.kvx", "gut.scn"}, 1,
       {R"({"program":"fehlt.kvx","error":"Datei nicht gefunden"})",
        R"({"program":"fehlt.kvx","summary":true,"scenarios":1,"passed":0,"misses":0,"result":"nicht lesbar"})"}},
      {{"--test", "--json", "--vcd", "gut.kvx", "gut.kvx", "gut.scn"}, 2,
       {R"({"program":"gut.kvx","file":"gut.kvx","error":"ist zugleich gut.kvx: das würde überschrieben"})",
        R"({"program":"gut.kvx","summary":true,"scenarios":1,"passed":0,"misses":0,"result":"Aufruffehler"})"}},
      {{"--test", "--json", "gut.kvx", "gut.scn", "gut.scn"}, 0,
       {R"({"program":"gut.kvx","summary":true,"scenarios":2,"passed":2,"misses":0,"result":"bestanden"})"}},
  };
  for (const Case& c : cases) {
    Outcome o = w.Kalvex(c.args);
    EXPECT_EQ(o.status, c.status) << c.args[2] << " " << c.args[3] << "\n" << o.out << o.err;
    EXPECT_EQ(o.err, "");
    std::vector<std::string> lines = Lines(o.out);
    ASSERT_EQ(lines.size(), c.objects.size()) << o.out;
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(nlohmann::json::parse(lines[i]), nlohmann::json::parse(c.objects[i])) << lines[i];
  }
}

// The dump of a run with a counter, read by sigrok-cli to its last
// timestamp (one sample per microsecond) and converted by GTKWave's
// vcd2fst.
TEST(CommandLineGrade, TheDumpLoadsWholeInSigrokAndGtkwave) {
  Workspace w;
  w.Write("z.kvx", ProgramBytes(Canonical(
                      {"U E 1", "ZV Z 1", "UN E 1", "ZV Z 2", "U E 1", "L KT 2", "SE T 1", "U T 1", "= A 1", "PE"})));
  std::string scenario;
  // Counter 1 counts to 300 (nine bits move), the timer runs out on the way.
  for (int i = 0; i < 300; ++i) scenario += "set E1=1\nwait 1 scan\nset E1=0\nwait 1 scan\n";
  scenario += "expect Z1=300\n";
  w.Write("z.scn", scenario);
  Outcome o = w.Kalvex({"--test", "--vcd", "z.vcd", "z.kvx", "z.scn"});
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  std::string dump = w.Read("z.vcd");
  std::string last = dump.substr(dump.rfind('#') + 1);
  uint64_t end = std::stoull(last);
  EXPECT_EQ(end, 600000u);
  ShellResult sigrok = Shell(w.Dir(), "sigrok-cli -i z.vcd -O csv 2>&1");
  ASSERT_EQ(sigrok.status, 0);
  std::vector<std::string> lines = Lines(sigrok.out);
  size_t samples = 0;
  std::string header;
  for (const std::string& l : lines) {
    if (l.rfind("; Channels", 0) == 0) header = l;
    if (!l.empty() && (l[0] == '0' || l[0] == '1')) ++samples;
  }
  EXPECT_EQ(samples, end) << sigrok.out.substr(0, 2000);
  EXPECT_NE(header.find("Z1[8]"), std::string::npos) << header;
  EXPECT_NE(header.find("T1[0]"), std::string::npos) << header;
  // Counter 1 at 300 = 0b100101100 in the last sample: bits 8, 5, 3 and 2.
  std::string final = lines.back();
  std::vector<std::string> cells;
  std::istringstream cellsIn(final);
  for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
  std::vector<std::string> names;
  std::istringstream namesIn(header.substr(header.find(':') + 2));
  for (std::string name; std::getline(namesIn, name, ',');) names.push_back(name.substr(name.find_first_not_of(' ')));
  ASSERT_EQ(cells.size(), names.size()) << final;
  std::string z1;
  for (int bit = 15; bit >= 0; --bit)
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == "Z1[" + std::to_string(bit) + "]") z1 += cells[i];
  EXPECT_EQ(z1, "0000000100101100");

  ShellResult fst = Shell(w.Dir(), "vcd2fst z.vcd z.fst >/dev/null 2>&1 && fst2vcd z.fst | grep -c 'var wire 1'");
  EXPECT_EQ(fst.status, 0);
  EXPECT_EQ(fst.out, std::to_string(26 + 26 + 3 * 16) + "\n");
}
}  // namespace
