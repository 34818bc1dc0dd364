// The harness itself, checked against the shell: what the tests send must be
// byte for byte what xterm sends, and what they read back must be what a
// terminal shows.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest-spi.h>

#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;

namespace {

harness::LaunchOptions Shell(const std::string& script) { return {.args = {"-c", script}}; }

// Records the next n bytes the terminal sends into keys.bin, then ends.
const char* const RecordBytes = "stty -icanon -echo -icrnl -isig min 1 && printf ready && head -c %d > keys.bin";

std::string Recorder(size_t n) {
  char buf[160];
  std::snprintf(buf, sizeof buf, RecordBytes, static_cast<int>(n));
  return buf;
}

}  // namespace

TEST(Harness, NamedKeysArriveAsXtermSendsThem) {
  struct Case {
    Key key;
    const char* bytes;
  };
  const Case cases[] = {
      {Key::Enter, "\r"},        {Key::Tab, "\t"},         {Key::Backspace, "\x7f"},
      {Key::F1, "\x1bOP"},       {Key::F4, "\x1bOS"},      {Key::F5, "\x1b[15~"},
      {Key::F10, "\x1b[21~"},    {Key::Home, "\x1b[H"},    {Key::End, "\x1b[F"},
      {Key::PgUp, "\x1b[5~"},    {Key::PgDn, "\x1b[6~"},   {Key::Ins, "\x1b[2~"},
      {Key::Del, "\x1b[3~"},     {Key::Up, "\x1b[A"},      {Key::Left, "\x1b[D"},
      {Key::CtrlPgUp, "\x1b[5;5~"}, {Key::CtrlPgDn, "\x1b[6;5~"},
  };
  std::string expected;
  for (const Case& c : cases) expected += c.bytes;
  expected += "\x1b" "a" "\xc3\xa4\xc3\x9f" "\x03\x1a";
  Terminal t;
  t.Start("/bin/sh", Shell(Recorder(expected.size())));
  ASSERT_TRUE(t.WaitForText(0, 0, "ready"));
  for (const Case& c : cases) t.Press(c.key);
  t.Alt('a');
  t.Type("äß");
  t.Ctrl('c');
  t.Ctrl('Z');
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 0);
  EXPECT_EQ(t.ReadFile("keys.bin"), expected);
  EXPECT_EQ(harness::AllKeys().size(), 26u);
}

TEST(Harness, MouseEventsAreSgrAtTheCellUnderThePixel) {
  const std::string expected =
      "\x1b[<0;11;4M" "\x1b[<32;12;4M" "\x1b[<0;12;4m" "\x1b[<2;1;1M\x1b[<2;1;1m";
  Terminal t;
  t.Start("/bin/sh", Shell(Recorder(expected.size())));
  ASSERT_TRUE(t.WaitForText(0, 0, "ready"));
  t.MousePress(80, 24);
  t.MouseDrag(95, 31);
  t.MouseRelease(88, 24);
  t.Click(7, 7, harness::Button::Right);
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ReadFile("keys.bin"), expected);
}

TEST(Harness, ColoursReadBackAsPcAttributes) {
  Terminal t;
  // ANSI blue on red, bright blue on bright black, default colours, 256-colour.
  t.Start("/bin/sh",
          Shell("printf '\\033[34;41mA\\033[94;100mB\\033[0mC\\033[38;5;200mD\\033[0m'; sleep 30"));
  ASSERT_TRUE(t.WaitForText(0, 0, "ABCD"));
  EXPECT_EQ(t.At(0, 0).attr, 4 * 16 + 1) << harness::AttrName(t.At(0, 0).attr);
  EXPECT_EQ(t.At(1, 0).attr, 8 * 16 + 9) << harness::AttrName(t.At(1, 0).attr);
  EXPECT_EQ(t.At(2, 0).attr, 7);
  EXPECT_FALSE(t.At(2, 0).foreignColour);
  EXPECT_TRUE(t.At(3, 0).foreignColour);
  // Never written cells are blanks in the default colours.
  EXPECT_EQ(t.At(40, 10).ch, 32);
  EXPECT_EQ(t.At(40, 10).attr, 7);
}

TEST(Harness, PcColourMappingSwapsRedAndBlue) {
  const int pairs[][2] = {{0, 0}, {1, 4}, {2, 2}, {3, 6}, {4, 1}, {6, 3}, {7, 7},
                          {8, 8}, {9, 12}, {12, 9}, {14, 11}, {15, 15}};
  for (const auto& p : pairs) {
    EXPECT_EQ(harness::PcColourFromAnsi(p[0]), p[1]) << p[0];
    EXPECT_EQ(harness::PcColourFromAnsi(p[1]), p[0]) << p[1];
  }
}

TEST(Harness, GlyphsMapBackToCp437AndForeignOnesAreMarked) {
  Terminal t;
  t.Start("/bin/sh", Shell("printf '\\342\\226\\221\\303\\244\\342\\214\\202\\344\\270\\255e\\314\\201'; sleep 30"));
  ASSERT_TRUE(t.WaitForText(0, 0, "░ä⌂"));
  EXPECT_EQ(t.At(0, 0).ch, 176);
  EXPECT_EQ(t.At(1, 0).ch, 132);
  EXPECT_EQ(t.At(2, 0).ch, 127);
  EXPECT_FALSE(t.At(3, 0).mapped);  // a wide CJK glyph
  EXPECT_EQ(t.At(3, 0).width, 2);
  EXPECT_EQ(t.At(4, 0).width, 0);
  EXPECT_FALSE(t.At(5, 0).mapped);  // e with a combining accent
}

TEST(Harness, ModesCursorAndAlternateScreenAreTracked) {
  Terminal t;
  t.Start("/bin/sh", Shell("printf '\\033[?1049h\\033[?1002h\\033[?1006h\\033[4 q\\033[5;11Hx"
                           "\\033[?25l'; sleep 30"));
  ASSERT_TRUE(t.WaitUntil([&] { return !t.CursorState().visible; }));
  EXPECT_TRUE(t.AltScreen());
  EXPECT_EQ(t.Mouse(), harness::MouseMode::Drag);
  EXPECT_TRUE(t.PrivateMode(1006));
  EXPECT_FALSE(t.PrivateMode(2004));
  harness::Cursor c = t.CursorState();
  EXPECT_EQ(c.shape, harness::CursorShape::Underline);
  EXPECT_FALSE(c.blink);
  EXPECT_EQ(c.col, 11);
  EXPECT_EQ(c.row, 4);
}

TEST(Harness, AnswersTheProgramsQueries) {
  Terminal t;
  t.Start("/bin/sh", Shell("stty -icanon -echo min 1 && printf '\\033[3;5H\\033[6n' && head -c 6 > answer.bin"));
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ReadFile("answer.bin"), "\x1b[3;5R");
}

TEST(Harness, EnvironmentArgumentsAndWorkingDirectory) {
  Terminal t;
  t.WriteFile("in.txt", "fixture\n");
  harness::LaunchOptions o = Shell("echo \"$TERM $LANG $LC_ALL $KX_EXTRA $0 $1\" > env.txt; "
                                   "pwd -P > pwd.txt; cat in.txt > out.txt; stty size > size.txt");
  o.args.push_back("zero");
  o.args.push_back("one");
  o.env.push_back({"KX_EXTRA", "extra"});
  t.Start("/bin/sh", o);
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ReadFile("env.txt"), "xterm-256color C.UTF-8 C.UTF-8 extra zero one\n");
  EXPECT_EQ(t.ReadFile("pwd.txt"), std::filesystem::canonical(t.Dir()).string() + "\n");
  EXPECT_EQ(t.ReadFile("out.txt"), "fixture\n");
  EXPECT_EQ(t.ReadFile("size.txt"), "25 80\n");
}

TEST(Harness, WorkingDirectoryIsRemovedAfterwards) {
  std::string dir;
  {
    Terminal t;
    dir = t.Dir();
    t.WriteFile("left.txt", "x");
    t.Start("/bin/sh", Shell("sleep 30"));
  }  // still running: ended by the harness
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(Harness, Cp437FixturesConvertBothWays) {
  EXPECT_EQ(harness::ToCp437("Größe ░\r\n"), "Gr\x94\xe1" "e \xb0\r\n");
  EXPECT_EQ(harness::FromCp437("Gr\x94\xe1" "e \xb0\r\n"), "Größe ░\r\n");
  EXPECT_NONFATAL_FAILURE(harness::ToCp437("€"), "no CP437 form");
}

TEST(Harness, ExitCodesAndSignals) {
  Terminal a;
  a.Start("/bin/sh", Shell("exit 3"));
  ASSERT_TRUE(a.WaitExit());
  EXPECT_EQ(a.ExitCode(), 3);
  Terminal b;
  b.Start("/bin/sh", Shell("printf up; sleep 30"));
  ASSERT_TRUE(b.WaitForText(0, 0, "up"));
  EXPECT_TRUE(b.Running());
  b.Signal(SIGKILL);
  ASSERT_TRUE(b.WaitExit());
  EXPECT_EQ(b.ExitCode(), 128 + SIGKILL);
}

TEST(Harness, ResizeReachesTheProgram) {
  Terminal t;
  t.Start("/bin/sh", Shell("trap 'stty size > size.txt; exit 0' WINCH; printf up; "
                           "while :; do sleep 0.01; done"));
  ASSERT_TRUE(t.WaitForText(0, 0, "up"));
  t.Resize(60, 20);
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ReadFile("size.txt"), "20 60\n");
  EXPECT_EQ(t.Cols(), 60);
  EXPECT_EQ(t.Rows(), 20);
}

namespace {

// A program the machine keeps from running: it reads nothing for a while,
// then takes the bytes one read at a time and shows each read as hex.
const char* const SlowReader =
    "stty -icanon -echo min 1 time 0; printf 'ready\\n'; sleep %s; "
    "for i in 1 2; do dd bs=16 count=1 2>/dev/null | od -An -tx1; done; sleep 30";

std::string SlowReaderFor(const char* seconds) {
  char buf[240];
  std::snprintf(buf, sizeof buf, SlowReader, seconds);
  return buf;
}

}  // namespace

TEST(Harness, LoneEscReachesASlowReaderInAReadOfItsOwn) {
  // The pause after Esc counts from the program's read: written together
  // into a stalled program's queue, Esc and the next key would be one read,
  // an Alt key.
  Terminal t;
  t.Start("/bin/sh", Shell(SlowReaderFor("0.4")));
  ASSERT_TRUE(t.WaitForText(0, 0, "ready"));
  auto start = std::chrono::steady_clock::now();
  t.Press(Key::Esc);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(ms.count(), harness::LoneEscPauseMs);
  t.Type("x");
  ASSERT_TRUE(t.WaitForText(0, 2, " 78"));
  EXPECT_EQ(t.TextAt(0, 1, 4), " 1b ");
}

TEST(Harness, WaitStableJudgesOnlyAfterTheProgramReadTheInput) {
  // Quiet before the program has even read the key proves nothing: the
  // wait holds until the key is read and its effect has had its chance.
  struct Case {
    const char* stall;  // how long the program reads nothing
    int quietMs;
  };
  for (const Case c : {Case{"0.3", 60}, Case{"0.6", 40}, Case{"0", 60}}) {
    SCOPED_TRACE(c.stall);
    Terminal t;
    t.Start("/bin/sh", Shell(SlowReaderFor(c.stall)));
    ASSERT_TRUE(t.WaitForText(0, 0, "ready"));
    t.Type("a");
    ASSERT_TRUE(t.WaitStable(c.quietMs));
    EXPECT_EQ(t.TextAt(0, 1, 3), " 61") << t.Picture();
  }
}

TEST(Harness, InputReadTellsWhetherTheProgramTookItsBytes) {
  Terminal t;
  t.Start("/bin/sh", Shell("stty -icanon -echo min 1 time 0; printf 'ready\\n'; "
                           "read -r go; printf 'took\\n'; sleep 30"));
  ASSERT_TRUE(t.WaitForText(0, 0, "ready"));
  EXPECT_TRUE(t.InputRead());
  // Unread while the shell reads only up to a line end: "b" stays queued.
  t.Send("a\nb");
  ASSERT_TRUE(t.WaitForText(0, 1, "took"));
  EXPECT_FALSE(t.InputRead());
  ASSERT_TRUE(t.WaitUntil([&] { return t.SessionAsleep(); }));
}

TEST(Harness, MismatchPrintsAPictureWithALegend) {
  Terminal t;
  t.Start("/bin/sh", Shell("printf '\\033[37;44mHallo\\033[0m'; sleep 30"));
  ASSERT_TRUE(t.WaitForText(0, 0, "Hallo"));
  EXPECT_TRUE(t.Matches(0, 0, {"Hallo"}, {"bbbbb"}, {{'b', 23}}));
  ::testing::AssertionResult r = t.Matches(0, 0, {"Hallx"}, {"bbbbw"}, {{'b', 23}, {'w', 31}});
  ASSERT_FALSE(r);
  std::string msg = r.message();
  EXPECT_NE(msg.find("column 4, row 0: expected 'x'"), std::string::npos) << msg;
  EXPECT_NE(msg.find("expected attribute 31 (white on blue), shows 23 (light grey on blue)"),
            std::string::npos)
      << msg;
  EXPECT_NE(msg.find("  0 |Hallo"), std::string::npos) << msg;
  EXPECT_NE(msg.find("a = 23 (light grey on blue)"), std::string::npos) << msg;
}
