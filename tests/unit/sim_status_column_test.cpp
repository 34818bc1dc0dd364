// The status column: each line's result and value (ACCU 1, ACCU 2, the
// constant, the operand's own value) for a table of programs, the rows cell for cell, one redraw per clock tick, scrolling,
// the mark of the next line while paused, and F5 twice giving back the
// plain run screen.
#include <gtest/gtest.h>

#include <vector>

#include "runscreen/run_screen.h"
#include "runscreen/status_column.h"
#include "tests/e2e/run_screen_layout.h"
#include "tests/unit/sim_watch_support.h"

namespace {
using namespace watch;

constexpr int N = NoValue;  // a line without a result

struct ColumnCase {
  const char* name;
  std::vector<const char*> program;
  std::vector<int> inputsOn;
  std::vector<int> results;        // per line, "PE" included
  std::vector<const char*> values;  // per line, columns 63..69 of its row
};

// The value column against what the engine left: an element's state, the
// accumulators, a timer's ticks and output, a counter's count.
const ColumnCase Cases[] = {
    {"and", {"U E 1", "U E 2", "= A 1", "PE"}, {1}, {1, 0, 0, N}, {"    1  ", "    0  ", "    0  ", "       "}},
    {"or after an assignment", {"U E 1", "= A 1", "O E 2", "= A 2", "PE"}, {2}, {0, 0, 1, 1, N},
     {"    0  ", "    0  ", "    1  ", "    1  ", "       "}},
    {"bracket", {"U(", "U E 1", "O E 2", ")", "U E 3", "= A 1", "PE"}, {1, 3}, {1, 1, 1, 1, 1, 1, N},
     {"       ", "    1  ", "    0  ", "       ", "    1  ", "    1  ", "       "}},
    {"bracket false", {"U(", "U E 1", "O E 2", ")", "U E 3", "= A 1", "PE"}, {3}, {1, 0, 0, 0, 0, 0, N},
     {"       ", "    0  ", "    0  ", "       ", "    1  ", "    0  ", "       "}},
    {"arithmetic", {"L KF 5", "L KF 3", "+F", "T AB 0", "PE"}, {}, {1, 1, 1, 1, N},
     {"    5  ", "    5  ", "    8  ", "    8  ", "       "}},
    // A comparison shows ACCU 2, the second value loaded.
    {"comparison", {"L KF 5", "L KF 3", ">F", "= A 1", "PE"}, {}, {1, 1, 1, 1, N},
     {"    5  ", "    5  ", "    3  ", "    1  ", "       "}},
    {"negated comparison", {"L KF 3", "L KF 5", ">F", "= A 1", "PE"}, {}, {1, 1, 0, 0, N},
     {"    3  ", "    3  ", "    5  ", "    0  ", "       "}},
    // L KT shows its constant; the timer lines its ticks left and output.
    {"timer start", {"U E 1", "L KT 10", "SE T 1", "U T 1", "= A 1", "PE"}, {1}, {1, 1, 1, 0, 0, N},
     {"    1  ", "   10  ", "    9 0", "    9 0", "    0  ", "       "}},
    {"pulse", {"U E 1", "L KT 4", "SI T 2", "U T 2", "= A 2", "PE"}, {1}, {1, 1, 1, 1, 1, N},
     {"    1  ", "    4  ", "    3 1", "    3 1", "    1  ", "       "}},
    // A constant as the controller takes it: 65536 runs as 0.
    {"wrapped constant", {"U E 1", "L KT 65536", "SE T 1", "U T 1", "= A 1", "PE"}, {1}, {1, 1, 1, 1, 1, N},
     {"    1  ", "    0  ", "    0 1", "    0 1", "    1  ", "       "}},
    {"counter", {"U E 1", "L KZ 7", "S Z 3", "U Z 3", "= M 5", "PE"}, {1}, {1, 1, 1, 0, 0, N},
     {"    1  ", "    7  ", "    7  ", "    7  ", "    0  ", "       "}},
    {"input byte", {"L EB 0", "T MB 1", "U M 11", "= A 1", "PE"}, {1, 3}, {1, 1, 1, 1, N},
     {"    5  ", "    5  ", "    1  ", "    1  ", "       "}},
};

class StatusColumnCases : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(StatusColumnCases, EachLineShowsWhatItLeft) {
  const ColumnCase& c = GetParam();
  ClearStore();
  LineNumber n = 0;
  for (const char* s : c.program) StoreLine(++n) = CanonicalLine(s);
  LastLine = n;
  StartRun();
  for (int e : c.inputsOn) ProcessImage.Input[e] = 1;
  Press(F5);
  RunScans(3);
  PlatScriptTicks(1);
  RunScan();
  for (size_t i = 0; i < c.results.size(); ++i) {
    int line = static_cast<int>(i) + 1;
    int row = StatusTop + line;
    EXPECT_EQ(Notes.result[line], c.results[i]) << c.name << " line " << line;
    EXPECT_EQ(Ch(row, 60), c.results[i] == N ? ' ' : '0' + c.results[i]) << c.name << " line " << line;
    EXPECT_EQ(RowText(row, 63, 69), c.values[i]) << c.name << " line " << line;
  }
}
INSTANTIATE_TEST_SUITE_P(Programs, StatusColumnCases, ::testing::ValuesIn(Cases));

TEST(StatusColumn, RowsCellForCell) {
  LoadProgram({"U E 1", "L KF 300", "T AB 0", "PE"});
  StartRun();
  ProcessImage.Input[1] = 1;
  Press(F5);
  RunScan();
  PlatScriptTicks(1);
  RunScan();
  // The title row with its corners, then the lines between the sides.
  EXPECT_EQ(RowText(9, 40, 70), "\xC9\xCD\xCD\xCDNr\xCD" "Anweisung\xCD\xCD\xCDVKE\xCD" "Wert\xCD\xCD\xCD\xBB");
  EXPECT_EQ(RowText(10, 40, 70), "\xBA    1 U  E      1  1      1  \xBA");
  EXPECT_EQ(RowText(11, 40, 70), "\xBA    2 L  KF   300  1    300  \xBA");
  EXPECT_EQ(RowText(12, 40, 70), "\xBA    3 T  AB     0  1    300  \xBA");
  EXPECT_EQ(RowText(13, 40, 70), "\xBA    4 PE                     \xBA");
  for (int r = 14; r <= 17; ++r) EXPECT_EQ(RowText(r, 40, 70), "\xBA" + std::string(29, ' ') + "\xBA") << r;
  for (int r = 9; r <= 17; ++r)
    for (int c = 40; c <= 70; ++c) EXPECT_EQ(Attr(r, c), StatusAttribute) << r << "," << c;
  // Beside it the run screen is untouched: the red area and the panel's shadow.
  for (int r = 9; r <= 17; ++r) {
    EXPECT_EQ(Attr(r, 71), 68);
    EXPECT_EQ(Attr(r, 39), r == 9 ? 68 : 8);
  }
}

TEST(StatusColumn, ShowsTheLastCompletedScanOncePerTick) {
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  Press(F5);
  // Nothing has run while shown: no values yet.
  EXPECT_EQ(Ch(10, 60), ' ');
  RunScans(3);
  EXPECT_EQ(Notes.result[1], 0);
  EXPECT_EQ(Ch(10, 60), ' ');  // the clock has not moved: no redraw
  PlatScriptTicks(1);
  RunScan();
  EXPECT_EQ(Ch(10, 60), '0');
  ProcessImage.Input[1] = 1;
  PlatScriptTicks(1);
  RunStep();  // line 1 of the next scan: the column still shows the last scan
  RunStep();
  EXPECT_EQ(Notes.result[1], 1);
  EXPECT_EQ(Ch(10, 60), '0');
  RunStep();  // "PE" ends the scan
  EXPECT_EQ(Ch(10, 60), '1');
  EXPECT_EQ(Ch(11, 60), '1');
}

// Running without port, force or pause, the steps between poll points go
// through the engine in calls; only the lines shown run one at a time and
// are noted, so a line scrolled into view shows nothing until it has run.
TEST(StatusColumn, InEngineCallsOnlyTheLinesShownAreNoted) {
  ClearStore();
  for (int n = 1; n <= 30; n += 3) {
    StoreLine(static_cast<LineNumber>(n)) = CanonicalLine("U E 1");
    StoreLine(static_cast<LineNumber>(n + 1)) = CanonicalLine("= A 1");
    StoreLine(static_cast<LineNumber>(n + 2)) = CanonicalLine("L KF 7");
  }
  StoreLine(31) = CanonicalLine("PE");
  LastLine = 31;
  StartRun();
  ProcessImage.Input[1] = 1;
  Press(F5);
  Press(PgDn);  // lines 9..16
  for (int i = 0; i < 3; ++i) RunToPollPoint();
  PlatScriptTicks(1);
  RunToPollPoint();
  EXPECT_FALSE(ShowsValues(1));
  EXPECT_FALSE(ShowsValues(8));
  EXPECT_FALSE(ShowsValues(17));
  for (int n = 9; n <= 16; ++n) EXPECT_TRUE(ShowsValues(n)) << n;
  EXPECT_EQ(RowText(10, 42, 45), "   9");
  EXPECT_EQ(RowText(10, 60, 67), "1      7");  // L KF 7: ACCU 1 holds the first value loaded
  EXPECT_EQ(Ch(11, 60), '1');                // U E 1
  EXPECT_EQ(ProcessImage.Output[1], 1);
  // Back to line 1: nothing to show there until the next scan has run.
  Press(Home);
  EXPECT_EQ(RowText(10, 42, 45), "   1");
  EXPECT_EQ(Ch(10, 60), ' ');
  PlatScriptTicks(1);
  RunToPollPoint();
  EXPECT_EQ(Ch(10, 60), '1');
  EXPECT_FALSE(ShowsValues(9));
}

TEST(StatusColumn, ScrollsByPagesAndHomeWithinTheScan) {
  std::vector<const char*> lines(19, "U E 1");
  ClearStore();
  for (int i = 0; i < 19; ++i) StoreLine(static_cast<LineNumber>(i + 1)) = CanonicalLine(lines[i]);
  StoreLine(20) = CanonicalLine("PE");
  StoreLine(21) = CanonicalLine("= A 1");  // after "PE": never part of a scan
  LastLine = 21;
  StartRun();
  Press(F5);
  auto firstShown = [] { return std::stoi(RowText(10, 42, 45)); };
  EXPECT_EQ(firstShown(), 1);
  Press(PgDn);
  EXPECT_EQ(firstShown(), 9);
  Press(PgDn);
  EXPECT_EQ(firstShown(), 13);
  EXPECT_EQ(RowText(17, 42, 48), "  20 PE");
  Press(PgDn);
  EXPECT_EQ(firstShown(), 13);
  Press(PgUp);
  EXPECT_EQ(firstShown(), 5);
  Press(Home);
  EXPECT_EQ(firstShown(), 1);
  // Without the column these keys do nothing at all.
  Press(F5);
  Press(PgDn);
  Press(F5);
  EXPECT_EQ(firstShown(), 1);
}

TEST(StatusColumn, PausedMarksTheNextLineAndFollowsTheSteps) {
  std::vector<const char*> lines = {"U E 1", "= A 1", "U E 2", "= A 2", "U E 3", "= A 3",
                                    "U E 4", "= A 4", "U E 5", "= A 5", "PE"};
  ClearStore();
  for (size_t i = 0; i < lines.size(); ++i) StoreLine(static_cast<LineNumber>(i + 1)) = CanonicalLine(lines[i]);
  LastLine = static_cast<LineNumber>(lines.size());
  StartRun();
  Press(F5);
  Press(F6);  // at the end of a scan: line 1 is next
  ASSERT_EQ(LineCounter, 0);
  EXPECT_EQ(Ch(10, 41), StatusMarkCharacter);
  EXPECT_EQ(Attr(10, 47), StatusMarkAttribute);
  EXPECT_EQ(Ch(11, 41), ' ');
  EXPECT_EQ(Attr(11, 47), StatusAttribute);
  // Held, the values are those as they stand: the whole scan has run.
  EXPECT_EQ(Ch(10, 60), '0');
  ProcessImage.Input[1] = 1;
  StepOneLine();
  EXPECT_EQ(Ch(10, 60), '1');
  EXPECT_EQ(Ch(11, 60), '0');  // line 2 has not run since
  EXPECT_EQ(Ch(11, 41), StatusMarkCharacter);
  EXPECT_EQ(Ch(10, 41), ' ');
  for (int i = 0; i < 8; ++i) StepOneLine();  // line 10 next: the column scrolls along
  EXPECT_EQ(std::stoi(RowText(10, 42, 45)), 3);
  EXPECT_EQ(Ch(17, 41), StatusMarkCharacter);
  StepOneLine();
  StepOneLine();  // "PE": line 1 is next
  EXPECT_EQ(std::stoi(RowText(10, 42, 45)), 1);
  EXPECT_EQ(Ch(10, 41), StatusMarkCharacter);
  EXPECT_EQ(Ch(11, 60), '1');
  Press(F6);  // resumed: no mark
  EXPECT_FALSE(RunPaused);
  EXPECT_EQ(Ch(10, 41), ' ');
}

TEST(StatusColumn, F5TwiceGivesBackThePlainRunScreen) {
  LoadProgram({"U E 1", "= A 1", "PE"});
  StartRun();
  Press(F5);
  PlatScriptTicks(1);
  RunScans(2);
  Press(F5);
  RunScan();
  RunScreenLayout s = RunScreenAtStart();
  int wrong = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      if (Ch(r, c) != s.ch[r][c] || Attr(r, c) != s.attr[r][c]) ADD_FAILURE() << r << "," << c << " " << ++wrong;
  EXPECT_EQ(wrong, 0);
}

TEST(StatusColumn, WhereEachKindOfLineReadsItsResult) {
  struct Kind {
    const char* line;
    ResultSource source;
    bool accu;
  };
  const Kind kinds[] = {
      {"U E 1", ResultSource::HandedOn, false},  {"ON M 3", ResultSource::HandedOn, false},
      {"UN Z 1", ResultSource::HandedOn, false}, {")", ResultSource::HandedOn, false},
      {"<=F", ResultSource::HandedOn, false},    {"NO", ResultSource::HandedOn, false},
      {"= A 1", ResultSource::ActedOn, false},   {"S M 2", ResultSource::ActedOn, false},
      {"U(", ResultSource::ActedOn, false},      {"L KT 5", ResultSource::ActedOn, false},
      {"ZV Z 1", ResultSource::ActedOn, false},  {"L Z 1", ResultSource::ActedOn, true},
      {"-F", ResultSource::ActedOn, true},       {"T MB 2", ResultSource::ActedOn, true},
      {"PE", ResultSource::None, false},         {"L E 1", ResultSource::None, false},
  };
  for (const Kind& k : kinds) {
    ProgramLine blank;
    DecodedLine d = DecodeLine(CanonicalLine(k.line), blank, blank, false);
    EXPECT_EQ(ResultSourceOf(d), k.source) << k.line;
    EXPECT_EQ(ShowsAccu(d), k.accu) << k.line;
  }
}
}  // namespace

namespace {
// Which value each kind of line shows, decided from its text and decoding.
TEST(StatusColumn, WhichValueEachKindOfLineShows) {
  struct Kind {
    const char* line;
    ValueShown shown;
  };
  const Kind kinds[] = {
      {"U E 1", ValueShown::Element},   {"= A 26", ValueShown::Element},  {"S M 999", ValueShown::Element},
      {"U T 1", ValueShown::Timer},     {"SE T 64", ValueShown::Timer},   {"ZV Z 1", ValueShown::Counter},
      {"UN Z 64", ValueShown::Counter}, {"L KT 10", ValueShown::Constant}, {"L KZ 5", ValueShown::Constant},
      {"L KF 5", ValueShown::Accu1},    {"L Z 1", ValueShown::Accu1},     {"T MB 2", ValueShown::Accu1},
      {"+F", ValueShown::Accu1},        {">=F", ValueShown::Accu2},       {"!=F", ValueShown::Accu2},
      {"U(", ValueShown::None},         {")", ValueShown::None},          {"NO", ValueShown::None},
      {"PE", ValueShown::None},         {"U EB 1", ValueShown::None},
  };
  for (const Kind& k : kinds) {
    ProgramLine blank;
    ProgramLine line = CanonicalLine(k.line);
    DecodedLine d = DecodeLine(line, blank, blank, false);
    EXPECT_EQ(static_cast<int>(ValueShownOf(line, d)), static_cast<int>(k.shown)) << k.line;
  }
}
}  // namespace
