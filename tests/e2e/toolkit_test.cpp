// The toolkit in a real terminal: what toolkit_demo draws must reach the
// screen cell for cell, and what the user types or clicks must reach the
// program as the PC keyboard and mouse would deliver it.
#include <signal.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/harness/terminal_harness.h"
#include "tests/progs/toolkit_demo.h"

using harness::Key;
using harness::Terminal;

namespace {

// The hint is 54 characters long, so it still fits on one row of the narrowest size tried below,
// 56 columns.
const char* const TooSmall = "Das Terminal ist zu klein: mindestens 80 × 25 Zeichen.";

// The key row: "K" count ":" codes.
struct KeyEcho {
  // Stays -1 when the row cannot be read, which is below each count waited for, so a row not yet
  // drawn keeps the wait going.
  int count = -1;
  // In the order of the row, oldest first: KeysEnd compares from the end.
  std::vector<int> codes;
};

// A row "K    2: 0 60" gives count 2 and codes {0, 60}. atoi skips the blanks that pad the count,
// and the blanks after the last code end the reading loop.
KeyEcho ReadKeys(const Terminal& t) {
  KeyEcho e;
  std::string row = t.RowText(demo::KeyRow);
  if (row.empty() || row[0] != 'K') return e;
  size_t colon = row.find(':');
  if (colon == std::string::npos) return e;
  e.count = std::atoi(row.substr(1, colon - 1).c_str());
  std::istringstream s(row.substr(colon + 1));
  int code;
  while (s >> code) e.codes.push_back(code);
  return e;
}

// One entry of the mouse row: a position in pixels, not cells, and the buttons held after the
// change.
struct MouseChange {
  int x, y;
  bool left, right;
  bool operator==(const MouseChange&) const = default;
};

// Used for the failure text of MouseEnds: a left press at 80, 24 prints as (80, 24, left, -).
std::ostream& operator<<(std::ostream& o, const MouseChange& m) {
  return o << "(" << m.x << ", " << m.y << ", " << (m.left ? "left" : "-") << ", "
           << (m.right ? "right" : "-") << ")";
}

// Returns the count in front of the colon and fills `changes` from the entries behind it, so " 80,
// 24,10" becomes {80, 24, true, false}. When the row cannot be read it returns -1 and leaves
// `changes` as it was.
int ReadMouse(const Terminal& t, std::vector<MouseChange>* changes) {
  std::string row = t.RowText(demo::MouseRow);
  if (row.empty() || row[0] != 'M') return -1;
  size_t colon = row.find(':');
  if (colon == std::string::npos) return -1;
  // Static, so that the polling in MouseEnds does not compile the pattern again at each look. The
  // " *" accepts a second number padded with blanks.
  static const std::regex change(R"((\d+), *(\d+),([01])([01]))");
  // A named string, because the regex iterator and its matches point into it throughout the loop.
  std::string rest = row.substr(colon + 1);
  changes->clear();
  for (std::sregex_iterator it(rest.begin(), rest.end(), change), end; it != end; ++it)
    changes->push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3] == "1", (*it)[4] == "1"});
  return std::atoi(row.substr(1, colon - 1).c_str());
}

// Starts the demo and waits until its echo rows are up.
void StartEcho(Terminal& t) {
  // The ASSERTs below leave only this function, and gtest allows them only where the return type
  // is void. Callers therefore wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
  t.Start("toolkit_demo", {.args = {"echo"}});
  ASSERT_TRUE(t.WaitForText(0, demo::KeyRow, "K    0:"));
  ASSERT_TRUE(t.WaitForText(0, demo::MouseRow, "M    0:"));
}

// Waits for the key count to reach `count` and checks the newest codes.
::testing::AssertionResult KeysEnd(Terminal& t, int count, const std::vector<int>& newest) {
  // Waits for at least `count` and tests for equality afterwards, so a surplus code fails at once
  // with the row in the message instead of running into the timeout.
  if (!t.WaitUntil([&] { return ReadKeys(t).count >= count; }))
    return ::testing::AssertionFailure() << "expected " << count << " key codes\n" << t.Picture();
  KeyEcho e = ReadKeys(t);
  // With codes {0, 60, 0, 61} and two expected, the tail is {0, 61}. The min keeps the start
  // inside the vector when the row shows fewer codes than expected; the tail is then too short and
  // the comparison fails.
  std::vector<int> tail(e.codes.end() - std::min(e.codes.size(), newest.size()), e.codes.end());
  if (e.count != count || tail != newest) {
    std::ostringstream s;
    s << "expected " << count << " codes ending in";
    for (int c : newest) s << ' ' << c;
    s << "; the row shows " << e.count << ":";
    for (int c : e.codes) s << ' ' << c;
    return ::testing::AssertionFailure() << s.str() << "\n" << t.Picture();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MouseEnds(Terminal& t, int count, const std::vector<MouseChange>& newest) {
  std::vector<MouseChange> changes;
  // Each look refills `changes`. As in KeysEnd, a count that is too high ends the wait and is
  // caught by the exact comparison below.
  if (!t.WaitUntil([&] { return ReadMouse(t, &changes) >= count; }))
    return ::testing::AssertionFailure() << "expected " << count << " mouse changes\n" << t.Picture();
  int got = ReadMouse(t, &changes);
  std::vector<MouseChange> tail(changes.end() - std::min(changes.size(), newest.size()), changes.end());
  if (got != count || tail != newest) {
    std::ostringstream s;
    s << "expected " << count << " changes ending in";
    for (const MouseChange& m : newest) s << ' ' << m;
    s << "; the row shows " << got << ":";
    for (const MouseChange& m : changes) s << ' ' << m;
    return ::testing::AssertionFailure() << s.str() << "\n" << t.Picture();
  }
  return ::testing::AssertionSuccess();
}

// The screen "slots" saves into a slot.
std::vector<std::vector<harness::Cell>> SlotScreen(int slot) {
  // Indexed row first, then column. The inner loop appends the cells, so columns must be visited
  // from left to right.
  std::vector<std::vector<harness::Cell>> s(25);
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col)
      s[static_cast<size_t>(row)].push_back(
          harness::ExpectedCell(demo::SlotChar(slot, col, row), demo::SlotAttr(slot, col, row)));
  return s;
}

// Blanks (32) in attribute 7, light grey on black.
std::vector<std::vector<harness::Cell>> BlankScreen() {
  return std::vector<std::vector<harness::Cell>>(25, std::vector<harness::Cell>(80, harness::ExpectedCell(32, 7)));
}

::testing::AssertionResult GlyphsShown(const Terminal& t) {
  std::ostringstream diffs;
  int bad = 0;
  for (int code = 0; code < 256; ++code) {
    harness::Cell c = t.At(demo::GlyphCol(code), demo::GlyphRow(code));
    harness::Cell want = harness::ExpectedCell(static_cast<uint8_t>(code), demo::GlyphAttr);
    // The character on the screen and the code read back from it are compared separately, so a
    // wrong glyph shows up even if it reads back as the right code.
    if (c.ch != want.ch || c.unicode != want.unicode || c.attr != want.attr || !c.mapped) {
      // All bad cells are counted, but only the first ten are described, to keep the message
      // readable when the whole table is wrong.
      if (++bad <= 10)
        diffs << "  code " << code << " shows U+" << std::hex << int(c.unicode) << std::dec
              << " (read back as " << int(c.ch) << ") in " << harness::AttrName(c.attr) << "\n";
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " glyphs differ:\n" << diffs.str() << t.Picture();
}

::testing::AssertionResult ColoursShown(const Terminal& t) {
  std::ostringstream diffs;
  int bad = 0;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      // Character 219 is the full block, which shows only the foreground colour; the letters on
      // either side show foreground and background together.
      const uint8_t chars[3] = {demo::ColourLetter(fg), 219, demo::ColourBackgroundLetter(bg)};
      for (int k = 0; k < 3; ++k) {
        harness::Cell c = t.At(demo::ColourCol(fg) + k, demo::ColourRow(bg));
        // The attribute holds the background in the high four bits: background 1 with foreground
        // 14 is 1 * 16 + 14 = 30.
        if (c.ch != chars[k] || c.attr != bg * 16 + fg || c.foreignColour) {
          if (++bad <= 10)
            diffs << "  pair " << harness::AttrName(static_cast<uint8_t>(bg * 16 + fg)) << " cell " << k
                  << " shows " << int(c.ch) << " in " << harness::AttrName(c.attr) << "\n";
        }
      }
    }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " colour cells differ:\n" << diffs.str() << t.Picture();
}

// The rows "echo" and "grid" draw last, before any key came.
bool EchoRowsShown(const Terminal& t) {
  // Seven characters reach just past the number, so a count other than 0 cannot match.
  return t.TextAt(0, demo::PressedRow, 7) == "P    0 " && t.TextAt(0, demo::KeyRow, 7) == "K    0:" &&
         t.TextAt(0, demo::MouseRow, 7) == "M    0:";
}

}  // namespace

TEST(Toolkit, AllGlyphsRoundTrip) {
  Terminal t;
  t.Start("toolkit_demo", {.args = {"grid"}});
  // The result of the wait is dropped on purpose: after a timeout the EXPECT below looks once more
  // and prints which glyphs differ.
  t.WaitUntil([&] { return bool(GlyphsShown(t)); });
  EXPECT_TRUE(GlyphsShown(t));
}

TEST(Toolkit, AllColourPairsRoundTrip) {
  Terminal t;
  t.Start("toolkit_demo", {.args = {"grid"}});
  // As with the glyphs, a timeout here is reported by the EXPECT below, which names the wrong
  // cells.
  t.WaitUntil([&] { return bool(ColoursShown(t)); });
  EXPECT_TRUE(ColoursShown(t));
}

TEST(Toolkit, BoxesFramesShadowsAndTexts) {
  Terminal t;
  t.Start("toolkit_demo", {.args = {"box"}});
  ASSERT_TRUE(t.WaitForText(0, 18, "Zweite Zeile"));
  // Each letter in the colour pictures below stands for one attribute, background * 16 +
  // foreground: 'r' is 7 * 16 + 4, red on light grey, and 's' is 0 * 16 + 8, dark grey on black,
  // the shadow.
  const harness::Legend colours = {{'n', 112}, {'r', 116}, {'g', 119}, {'w', 127}, {'s', 8},
                                   {'b', 46},  {'d', 113}, {'f', 31},  {'y', 30}};
  // Menu bar: each "~" takes no cell and marks the next letter red.
  EXPECT_TRUE(t.Matches(0, 0, {"    Datei    Ausführen    Port░"},
                        {"nnnnrnnnnnnnnrnnnnnnnnnnnnrnnng"}, colours));
  // The dialog: grey, white double frame, title, button with its shadow,
  // drop shadow two columns wide on the right and one row below.
  EXPECT_TRUE(t.Matches(20, 8,
                        {"░╔══════════════════════════════════╗░░░",
                         "░║              Hinweis             ║░░░",
                         "░║                                  ║░░░",
                         "░║                                  ║░░░",
                         "░║                                  ║░░░",
                         "░║    AN   ▄                        ║░░░",
                         "░╚══════════════════════════════════╝░░░",
                         "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"},
                        {"dwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwddd",
                         "dwgggggggggggggnnnnnnnnnggggggggggggwssd",
                         "dwggggggggggggggggggggggggggggggggggwssd",
                         "dwggggggggggggggggggggggggggggggggggwssd",
                         "dwggggggggggggggggggggggggggggggggggwssd",
                         "dwgbbbbbbbbnggggggggggggggggggggggggwssd",
                         "dwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwssd",
                         "dddssssssssssssssssssssssssssssssssssssd"},
                        colours));
  EXPECT_TRUE(t.Matches(2, 2, {"┌─────────┐", "│         │", "│         │", "└─────────┘"},
                        {"fffffffffff", "fffffffffff", "fffffffffff", "fffffffffff"}, colours));
  // Console text takes the colours already on the screen, and its line end
  // goes to column 0 of the next row.
  EXPECT_TRUE(t.Matches(0, 17, {"░░ Zeile eins", "Zweite Zeile"}, {"ddyyyyyyyyyyy", "ddyyyyyyyyyy"},
                        colours));
  // Attribute 119 is 7 * 16 + 7, the same grey in front and behind. The pattern cannot be seen
  // there, but its characters must still be in the cells.
  EXPECT_TRUE(t.Matches(0, 24, {"░░░░░░░░░░"}, {"gggggggggg"}, colours));
  harness::Cursor c = t.CursorState();
  // "Zweite Zeile" has 12 characters and starts in column 0, so the cursor stands right behind it.
  EXPECT_EQ(c.col, 12);
  EXPECT_EQ(c.row, 18);
  EXPECT_TRUE(c.visible);
  EXPECT_EQ(c.shape, harness::CursorShape::Underline);
}

TEST(Toolkit, ConsoleTextKeepsTheRowColoursAndScrollsAtTheBottom) {
  Terminal t;
  t.Start("toolkit_demo", {.args = {"console"}});
  ASSERT_TRUE(t.WaitForText(0, 24, "neu "));
  harness::Legend legend;
  std::vector<std::string> text, attrs;
  for (int row = 0; row < 25; ++row) {
    // 80 characters and the closing zero: "Zeile " takes 6, the number 2 and the padding 72.
    char line[81];
    if (row < 24)
      std::snprintf(line, sizeof line, "Zeile %2d%72s", row + 1, "");
    else
      std::snprintf(line, sizeof line, "%-80s", "neu");
    text.push_back(line);
    // After the scroll each row shows what was the row below it; the new
    // bottom row takes the colour of the old one.
    char marker = static_cast<char>('a' + row);
    // Row 0 must have the colour drawn for row 1 and row 23 that of row 24; row 24 keeps
    // ConsoleAttr(24), so the last two rows look alike.
    legend[marker] = demo::ConsoleAttr(row < 24 ? row + 1 : 24);
    attrs.push_back(std::string(80, marker));
  }
  EXPECT_TRUE(t.Matches(0, 0, text, attrs, legend));
  EXPECT_EQ(t.CursorState().col, 3);
  EXPECT_EQ(t.CursorState().row, 24);
}

TEST(Toolkit, EveryNamedKeyGivesZeroThenItsScanCode) {
  struct Case {
    Key key;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {Key::Enter, {13}},      {Key::Tab, {9}},         {Key::Backspace, {8}},
      {Key::Esc, {27}},        {Key::F1, {0, 59}},      {Key::F2, {0, 60}},
      {Key::F3, {0, 61}},      {Key::F4, {0, 62}},      {Key::F5, {0, 63}},
      {Key::F6, {0, 64}},      {Key::F7, {0, 65}},      {Key::F8, {0, 66}},
      {Key::F9, {0, 67}},      {Key::F10, {0, 68}},     {Key::Home, {0, 71}},
      {Key::Up, {0, 72}},      {Key::PgUp, {0, 73}},    {Key::Left, {0, 75}},
      {Key::Right, {0, 77}},   {Key::End, {0, 79}},     {Key::Down, {0, 80}},
      {Key::PgDn, {0, 81}},    {Key::Ins, {0, 82}},     {Key::Del, {0, 83}},
      {Key::CtrlPgDn, {0, 118}}, {Key::CtrlPgUp, {0, 132}},
  };
  // A key added to the harness without a case here fails the test instead of going unchecked.
  ASSERT_EQ(std::size(cases), harness::AllKeys().size());
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(StartEcho(t));
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(harness::KeyName(c.key));
    t.Press(c.key);
    // The demo's count runs on from key to key: 4 after the four one-code keys, then 6 after F1.
    count += static_cast<int>(c.codes.size());
    ASSERT_TRUE(KeysEnd(t, count, c.codes));
  }
  // F10 was among the keys. Pressed once it is only a key; the exit test below ends the demo by
  // pressing it twice.
  EXPECT_TRUE(t.Running());
}

TEST(Toolkit, AltLettersGiveZeroThenTheLettersScanCode) {
  const char* const rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  // Scan codes follow the key positions, so each row needs only its first: Alt-e is the third key
  // of the top row, 16 + 2 = 18.
  const int firstScan[] = {16, 30, 44};
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(StartEcho(t));
  int count = 0;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i) {
      SCOPED_TRACE(std::string("Alt-") + rows[r][i]);
      t.Alt(rows[r][i]);
      count += 2;
      ASSERT_TRUE(KeysEnd(t, count, {0, firstScan[r] + i}));
    }
}

// Terminals send Alt-x as ESC followed by x, so the Esc key and a typed x differ from it only in
// timing. Read as one they would give 0, 45 instead of 27, 120.
TEST(Toolkit, LoneEscIsEscAndTheNextLetterStaysALetter) {
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(StartEcho(t));
  t.Press(Key::Esc);
  t.Type("x");
  EXPECT_TRUE(KeysEnd(t, 2, {27, 120}));
  t.Alt('x');
  EXPECT_TRUE(KeysEnd(t, 4, {27, 120, 0, 45}));
}

TEST(Toolkit, TypedTextArrivesAsCp437Codes) {
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(StartEcho(t));
  t.Type("äöüÄÖÜßa1 ");
  // The first seven characters take two bytes each in UTF-8, so 17 bytes must arrive as 10 codes.
  // A stray code for a second byte would make the count too high.
  EXPECT_TRUE(KeysEnd(t, 10, {132, 148, 129, 142, 153, 154, 225, 97, 49, 32}));
}

TEST(Toolkit, ControlBytesArriveAsTheirCodes) {
  struct Case {
    const char* bytes;
    int code;
  };
  // Ctrl-C is a key here (the demo does not treat it as Ctrl-Break); ^H is
  // Backspace like DEL; a line feed is Enter like a carriage return.
  const Case cases[] = {{"\x03", 3}, {"\x08", 8}, {"\n", 13}, {"\x01", 1}};
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(StartEcho(t));
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    t.Send(c.bytes);
    // One byte must give exactly one code, hence the count goes up by one per case.
    ASSERT_TRUE(KeysEnd(t, ++count, {c.code}));
  }
}

TEST(Toolkit, KbdPressedAfterTheZeroSeesOnlyAWaitingKey) {
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(StartEcho(t));
  t.Press(Key::F2);
  ASSERT_TRUE(KeysEnd(t, 2, {0, 60}));
  // When the program has read the 0 of F2, the scan code 60 is still to come, but it must not
  // count as a waiting key.
  EXPECT_TRUE(t.WaitForText(0, demo::PressedRow, "P    0 "));
  // Two extended keys in one write: after the first 0 the second key is
  // already waiting, after the second 0 nothing is.
  t.Send(harness::KeySequence(Key::F2) + harness::KeySequence(Key::F3));
  // Two codes from the first F2 and four from this write.
  ASSERT_TRUE(KeysEnd(t, 6, {0, 60, 0, 61}));
  EXPECT_TRUE(t.WaitForText(0, demo::PressedRow, "P    1 "));
}

TEST(Toolkit, PressAndReleaseInOneWriteAreBothSeen) {
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(StartEcho(t));
  // Column 10, row 3 is pixel 80, 24.
  t.Click(Terminal::PixelOfColumn(10), Terminal::PixelOfRow(3));
  // Both states must be kept in order: if only the latest were, the press would vanish behind the
  // release and the count would fall short.
  EXPECT_TRUE(MouseEnds(t, 2, {{80, 24, true, false}, {80, 24, false, false}}));
  t.Click(Terminal::PixelOfColumn(79), Terminal::PixelOfRow(24), harness::Button::Right);
  // The last cell of the screen: 79 * 8 = 632 and 24 * 8 = 192.
  EXPECT_TRUE(MouseEnds(t, 4, {{632, 192, false, true}, {632, 192, false, false}}));
}

TEST(Toolkit, WithoutMouseResetNoMouseIsReported) {
  Terminal t;
  t.Start("toolkit_demo", {.args = {"grid"}});
  ASSERT_TRUE(t.WaitForText(0, demo::MouseRow, "M    0:"));
  EXPECT_EQ(t.Mouse(), harness::MouseMode::Off);
  // A terminal may report clicks anyway; they must not reach the program.
  t.Click(80, 24);
  t.Type("x");
  // The x was sent after the click, so once its code is there the click has been dealt with. A
  // count of exactly 1 also shows that no byte of the report was taken for a key.
  ASSERT_TRUE(KeysEnd(t, 1, {120}));
  EXPECT_TRUE(t.WaitForText(0, demo::MouseRow, "M    0:"));
}

TEST(Toolkit, DragReportsTheButtonHeldAtEachPosition) {
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(StartEcho(t));
  t.MousePress(8, 8);
  ASSERT_TRUE(MouseEnds(t, 1, {{8, 8, true, false}}));
  t.MouseDrag(200, 100);
  // Positions are reported as the top left pixel of the cell: row 100 / 8 = 12 gives 96, while 200
  // is already a multiple of 8.
  ASSERT_TRUE(MouseEnds(t, 2, {{200, 96, true, false}}));
  t.MouseDrag(300, 150);
  // 300 / 8 = 37 gives 296, and 150 / 8 = 18 gives 144.
  ASSERT_TRUE(MouseEnds(t, 3, {{296, 144, true, false}}));
  t.MouseRelease(300, 150);
  EXPECT_TRUE(MouseEnds(t, 4, {{296, 144, false, false}}));
}

TEST(Toolkit, EverySaveSlotRestoresCellForCell) {
  Terminal t;
  t.Start("toolkit_demo", {.args = {"slots"}});
  ASSERT_TRUE(t.WaitForCells(BlankScreen()));
  // Out of order, so that each slot must hold its own screen.
  for (int slot : {6, 1, 5, 4, 6}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    t.Type(std::to_string(slot));
    ASSERT_TRUE(t.WaitForCells(SlotScreen(slot)));
    harness::Cursor c = t.CursorState();
    // The cursor stands on the last cell while all 25 rows matched, so reaching that corner has
    // not scrolled the screen.
    EXPECT_EQ(c.col, 79);
    EXPECT_EQ(c.row, 24);
    EXPECT_TRUE(c.visible);
  }
  t.Type("c");
  EXPECT_TRUE(t.WaitForCells(BlankScreen()));
}

TEST(Toolkit, TooSmallTerminalShowsTheHintAndGrowingBackRedrawsExactly) {
  Terminal t;
  t.Start("toolkit_demo", {.args = {"grid"}});
  // The echo rows are drawn after the grid: the screen to come back is the
  // whole first frame, not the part of it that had arrived.
  t.WaitUntil([&] { return GlyphsShown(t) && ColoursShown(t) && EchoRowsShown(t); });
  ASSERT_TRUE(GlyphsShown(t));
  ASSERT_TRUE(EchoRowsShown(t)) << t.Picture();
  const auto screen = t.Snapshot();
  // Too small both ways, one column short, one row short, and a width that only just holds the
  // hint.
  const int sizes[][2] = {{60, 20}, {79, 25}, {80, 24}, {56, 25}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    t.Resize(size[0], size[1]);
    // The hint must be seen before growing back. Otherwise the old screen could still be standing
    // and would match without having been redrawn.
    ASSERT_TRUE(t.WaitForTextAnywhere(TooSmall));
    t.Resize(80, 25);
    ASSERT_TRUE(t.WaitForCells(screen));
  }
}

TEST(Toolkit, LargerTerminalShowsTheScreenAtTheTopLeft) {
  Terminal t;
  t.Start("toolkit_demo", {.args = {"grid"}, .cols = 100, .rows = 30});
  t.WaitUntil([&] { return GlyphsShown(t) && ColoursShown(t); });
  EXPECT_TRUE(GlyphsShown(t));
  EXPECT_TRUE(ColoursShown(t));
  // Column 90, row 27 lies outside the 80 by 25 screen and must stay blank.
  EXPECT_EQ(t.At(90, 27).ch, 32);
}

TEST(Toolkit, TerminalIsGivenBackAtExit) {
  enum class Ending { F10Twice, Terminate, HangUp };
  for (Ending ending : {Ending::F10Twice, Ending::Terminate, Ending::HangUp}) {
    SCOPED_TRACE(static_cast<int>(ending));
    Terminal t;
    ASSERT_NO_FATAL_FAILURE(StartEcho(t));
    // The modes must be seen switched on first, or the checks after the exit would also pass for a
    // program that never set them. 1006 is the mouse reporting with decimal coordinates.
    ASSERT_TRUE(t.WaitUntil([&] {
      return t.AltScreen() && t.Mouse() != harness::MouseMode::Off && t.PrivateMode(1006);
    })) << t.Picture();
    if (ending == Ending::F10Twice) {
      t.Press(Key::F10, 2);
    } else {
      // Both signals would kill a process that does not handle them. The exit code 0 below shows
      // that the program ends in the ordinary way instead.
      t.Signal(ending == Ending::Terminate ? SIGTERM : SIGHUP);
    }
    ASSERT_TRUE(t.WaitExit());
    EXPECT_EQ(t.ExitCode(), 0);
    EXPECT_FALSE(t.AltScreen());
    EXPECT_EQ(t.Mouse(), harness::MouseMode::Off);
    EXPECT_FALSE(t.PrivateMode(1006));
    EXPECT_FALSE(t.PrivateMode(1002));
    EXPECT_TRUE(t.CursorState().visible);
    // The normal screen is as the program found it: empty.
    EXPECT_EQ(t.Find("K    0:").first, -1) << t.Picture();
  }
}
