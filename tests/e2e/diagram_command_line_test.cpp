// kalvex --diagram as a script or a worksheet uses it: the text beside the
// lines, one JSON object per network, an SVG drawing that parses as XML
// and renders in a real browser, and the faults it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/command_line_support.h"

namespace {
using cli_e2e::Outcome;
using cli_e2e::Workspace;

// The latch of the worked examples and a timer network with a reset.
const char* const Program =
    "UE1\r\nOA 10\r\nUNE2\r\n=A 10\r\nUE3\r\nLKT 20\r\nSET 4\r\nUT 4\r\nRM7\r\nPE\r\n";

TEST(DiagramCommandLine, TextShowsEachNetworkBesideItsLines) {
  Workspace w;
  w.Write("p.kvx", Program);
  struct Case {
    std::vector<std::string> view;
    std::vector<std::string> expected;  // the first network's rows
  } cases[] = {
      {{},
       {"Netzwerk 1, Zeilen 1–4 (KOP)", "   1 U  E      1   │┬─┤E1├──┬─┤/E2├───( A10 )",
        "   2 O  A     10   │└─┤A10├─┘", "   3 UN E      2", "   4 =  A     10", ""}},
      {{"--fup"},
       {"Netzwerk 1, Zeilen 1–4 (FUP)", "   1 U  E      1              ┌───┐",
        "   2 O  A     10        ┌───┐ │   │", "   3 UN E      2   E1───┤≥1 ├─┤   │",
        "   4 =  A     10   A10──┤   │ │ & ├───[= A10]", "                        └───┘ │   │",
        "                   E2────────o┤   │", "                              └───┘", ""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--diagram"};
    args.insert(args.end(), c.view.begin(), c.view.end());
    args.push_back("p.kvx");
    Outcome o = w.Kalvex(args);
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> rows;
    std::istringstream in(o.out);
    for (std::string r; std::getline(in, r) && rows.size() < c.expected.size();) rows.push_back(r);
    EXPECT_EQ(rows, c.expected) << o.out;
    // The second network: the timer box and the reset coil of its own.
    EXPECT_NE(o.out.find("Netzwerk 2, Zeilen 5–7"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("[SE T4 KT 20]"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Netzwerk 3, Zeilen 8–9"), std::string::npos) << o.out;
  }
}

TEST(DiagramCommandLine, JsonGivesOneObjectPerNetwork) {
  Workspace w;
  w.Write("p.kvx", Program);
  w.Write("bad.kvx", "UE1\r\nU(\r\nUE2\r\n)\r\nOE3\r\n=A 1\r\nPE\r\n");
  Outcome o = w.Kalvex({"--diagram", "--json", "p.kvx"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::vector<nlohmann::json> lines;
  std::istringstream in(o.out);
  for (std::string r; std::getline(in, r);) lines.push_back(nlohmann::json::parse(r));
  ASSERT_EQ(lines.size(), 3u) << o.out;
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"file":"p.kvx","first":1,"last":4,"kop":true,"fup":true,"reason":null,
      "logic":{"and":[{"or":[{"contact":"E1","not":false,"line":1},{"contact":"A10","not":false,"line":2}]},
                      {"contact":"E2","not":true,"line":3}]},
      "outputs":[{"line":4,"op":"=","operand":"A10"}]})"));
  EXPECT_EQ(lines[1]["outputs"], nlohmann::json::parse(
      R"([{"line":7,"op":"SE","operand":"T4","constant":"KT 20","constantLine":6}])"));
  EXPECT_EQ(lines[2]["logic"], nlohmann::json::parse(R"({"contact":"T4","not":false,"line":8})"));

  // An O straight after ")" combines with a result no line wrote: no tree,
  // no outputs, the reason with its line.
  Outcome b = w.Kalvex({"--diagram", "--json", "bad.kvx"});
  ASSERT_EQ(b.status, 0) << b.err;
  nlohmann::json j = nlohmann::json::parse(b.out);
  EXPECT_EQ(j["kop"], false);
  EXPECT_EQ(j["fup"], false);
  EXPECT_EQ(j["reason"], "Zeile 5: O direkt nach \")\" verknüpft ein Ergebnis, das keine Zeile des Netzwerks schrieb");
  EXPECT_TRUE(j["logic"].is_null());
  EXPECT_TRUE(j["outputs"].empty());
}

TEST(DiagramCommandLine, SvgParsesAsXmlAndRendersInABrowser) {
  Workspace w;
  w.Write("p.kvx", Program);
  Outcome o = w.Kalvex({"--diagram", "--svg", "sheet.svg", "p.kvx"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  std::string svg = w.Read("sheet.svg");
  EXPECT_NE(svg.find("( A10 )"), std::string::npos);
  ASSERT_EQ(std::system(("xmllint --noout '" + w.Path("sheet.svg") + "'").c_str()), 0);
  std::string render = std::string("/usr/bin/python3 ") + KX_SOURCE_DIR + "/tests/browser/render_svg.py '" +
                       w.Path("sheet.svg") + "' '" + w.Path("sheet.png") + "' > '" + w.Path("render.txt") + "'";
  ASSERT_EQ(std::system(render.c_str()), 0) << w.Read("render.txt");
  // The browser laid out every row of text, and the screenshot is a PNG.
  std::istringstream size(w.Read("render.txt"));
  int width = 0, height = 0, rows = 0;
  size >> width >> height >> rows;
  EXPECT_GT(width, 300);
  EXPECT_GT(height, 200);
  int texts = 0;
  for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) ++texts;
  EXPECT_EQ(rows, texts);
  EXPECT_GT(texts, 10);
  EXPECT_EQ(w.Read("sheet.png").substr(1, 3), "PNG");
}

TEST(DiagramCommandLine, RefusesWhatItCannotDraw) {
  Workspace w;
  w.Write("faulty.kvx", "UE1\r\n=A1 0\r\nPE\r\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  } cases[] = {
      {{"--diagram", "faulty.kvx"}, 1, "faulty.kvx:2: Fehler 2: 'Operant' Fehlt\n"},
      {{"--diagram", "none.kvx"}, 1, "none.kvx: "},
      {{"--diagram", "--svg", "x.svg", "faulty.kvx"}, 1, "faulty.kvx:2:"},
  };
  for (const Case& c : cases) {
    Outcome o = w.Kalvex(c.args);
    EXPECT_EQ(o.status, c.status) << c.args.back();
    EXPECT_EQ(o.err.substr(0, std::string(c.err).size()), c.err) << o.err;
    EXPECT_EQ(o.out, "");
  }
  // A drawing into a place that cannot take it says so, as a dump does, and
  // never takes the place of the program it draws (also through a link),
  // nor waits on a pipe that nobody reads.
  w.Write("p.kvx", Program);
  ASSERT_EQ(symlink("p.kvx", w.Path("link.svg").c_str()), 0);
  ASSERT_EQ(mkfifo(w.Path("pipe.svg").c_str(), 0600), 0);
  struct Place {
    std::string svg;
    std::string err;
  } places[] = {
      {"/nonexistent/dir/x.svg", "kalvex: /nonexistent/dir/x.svg: kann nicht geschrieben werden\n"},
      {"p.kvx", "kalvex: p.kvx: ist zugleich p.kvx: das würde überschrieben\n"},
      {"link.svg", "kalvex: link.svg: ist zugleich p.kvx: das würde überschrieben\n"},
      {"pipe.svg", "kalvex: pipe.svg: ist keine gewöhnliche Datei\n"},
  };
  for (const Place& p : places) {
    Outcome o = w.Kalvex({"--diagram", "--svg", p.svg, "p.kvx"});
    EXPECT_EQ(o.status, 2) << p.svg;
    EXPECT_EQ(o.err, p.err);
    EXPECT_EQ(w.Read("p.kvx"), Program);
  }
}
}  // namespace
