// tulmar in a real terminal: the launch check, the screens cell for cell,
// the keys of the edge cases, and every example page.
#include <csignal>
#include <string>
#include <vector>

#include "core/launch_token.h"
#include "platform/cp437.h"
#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;

namespace {

// An array and not a pointer, so that sizeof gives the length plus the closing zero. The text is
// plain ASCII, 71 characters, and so fits on one row of the 80 columns.
const char UsageLine[] = "Nur das Programm 'Kalvex' ist in der Lage den inhalt anzeigen zu lasen.";

// The full path in the directory of the built programs, so the shell that starts it does not
// search the PATH for the name.
std::string Tulmar() { return harness::BinDir() + "/tulmar"; }

// Runs tulmar with the arguments inside a shell that records the terminal's
// modes before and after, so a silent end can be shown to leave them alone.
void RunBetweenSttys(Terminal& t, const std::string& args) {
  // The word after the script becomes $0 in "sh -c", so the path reaches the script as data and
  // stays one word inside the quotes. args is pasted in as shell text: an empty string gives no
  // argument at all, and quotes in it are taken off by the shell. "$?" has to follow the program
  // directly, before stty sets it anew. The shell's own output all goes to files, so what arrives
  // at the terminal comes from tulmar.
  t.Start("/bin/sh", {.args = {"-c", "stty -a >before; \"$0\" " + args +
                                          "; echo \"exit $?\" >code; stty -a >after",
                               Tulmar()}});
  // The three files are complete only once the shell has ended; a caller may read them after this.
  ASSERT_TRUE(t.WaitExit());
}

// Near misses of the token count as no token: other case, one letter changed, one letter too many,
// a cut-off piece. Each must end with code 0, write not a single byte and leave the terminal modes
// as they were.
TEST(HelpLaunchE2E, WithoutTheTokenItEndsSilently) {
  std::string lower = LaunchToken;
  // tolower is defined only for values of an unsigned char (and EOF), hence the inner cast.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string oneOff = LaunchToken;
  // Choosing between two letters makes sure the copy differs from the token at this place: an 'A'
  // turns into 'B', anything else into 'A'.
  oneOff[4] = oneOff[4] == 'A' ? 'B' : 'A';
  const std::vector<std::string> commandLines = {
      "", "wrong", lower, oneOff, std::string(LaunchToken) + "x", "'" + std::string(LaunchToken, 9) + "'",
  };
  // A new terminal for each command line, so neither files nor output of the previous round can be
  // taken for this one's.
  for (const std::string& args : commandLines) {
    Terminal t;
    RunBetweenSttys(t, args);
    EXPECT_EQ(t.ReadFile("code"), "exit 0\n") << args;
    // The full mode listings are compared as text, so a single changed flag shows, even if the
    // program had set it and failed to put it back.
    EXPECT_EQ(t.ReadFile("before"), t.ReadFile("after")) << args;
    EXPECT_EQ(t.Output(), "") << args;
    EXPECT_FALSE(t.AltScreen()) << args;
  }
}

TEST(HelpLaunchE2E, UsageSwitchPrintsItsLineAndLeavesTheTerminalAlone) {
  Terminal t;
  RunBetweenSttys(t, "/?");
  EXPECT_EQ(t.ReadFile("code"), "exit 0\n");
  EXPECT_EQ(t.ReadFile("before"), t.ReadFile("after"));
  // One line at the terminal's cursor and nothing else: no screen switch,
  // no colours, no cursor movement.
  EXPECT_EQ(t.Output(), std::string(UsageLine) + "\r\n");
  // The row may go on with blanks after the text, so only the first 71 characters are compared.
  // This checks what is seen on the screen, the line above it the raw bytes.
  EXPECT_EQ(t.RowText(0).substr(0, sizeof UsageLine - 1), UsageLine);
  EXPECT_FALSE(t.AltScreen());
}

// Starts tulmar the permitted way, with the token as first argument and further words after it. On
// return only the title is known to be on the screen; a test that takes a snapshot must wait for
// the rest of the menu with WaitStable first.
void StartHelp(Terminal& t, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {LaunchToken};
  args.insert(args.end(), more.begin(), more.end());
  t.Start("tulmar", {.args = args});
  ASSERT_TRUE(t.WaitForText(35, 1, "Hilfe Menü"));
}

// The frame around every help screen: white double lines on blue around an
// area of yellow on blue.
std::vector<std::string> FrameAttrs() {
  // One letter for each cell, 1 + 78 + 1 = 80 in a row; Colours says which attribute a letter
  // stands for. Rows 0 and 24 are frame from end to end.
  std::vector<std::string> rows(25, "w" + std::string(78, 'y') + "w");
  rows[0] = rows[24] = std::string(80, 'w');
  return rows;
}

// A help screen as rows of UTF-8 text: the frame with the lines placed in it.
std::vector<std::string> Screen(const std::vector<std::pair<int, std::pair<int, std::string>>>& lines) {
  // The screen is put together in CP437, where one byte is one cell, so a column can be used as an
  // index. In UTF-8 an umlaut takes two bytes and would shift all that follows it.
  std::vector<std::vector<uint8_t>> rows(25, std::vector<uint8_t>(80, ' '));
  for (int r = 0; r < 25; ++r) rows[r][0] = rows[r][79] = 186;
  for (int c = 0; c < 80; ++c) rows[0][c] = rows[24][c] = 205;
  // The corners come last because both loops above have written to them: first the side piece,
  // then the horizontal one.
  rows[0][0] = 201;
  rows[0][79] = 187;
  rows[24][0] = 200;
  rows[24][79] = 188;
  // Each line is {row, {column, text}}, both counted from 0. The text must end before column 79,
  // as nothing here stops it from overwriting the frame: 58 dashes from column 17 fill columns 17
  // to 74.
  for (const auto& [row, placed] : lines) {
    uint8_t codes[256];
    int n = Utf8ToCp437Text(placed.second.c_str(), codes, sizeof codes);
    // Text that gives no codes fails the test and places nothing, since the loop below then has no
    // round to run.
    EXPECT_GT(n, 0) << placed.second;
    for (int i = 0; i < n; ++i) rows[static_cast<size_t>(row)][static_cast<size_t>(placed.first + i)] = codes[i];
  }
  std::vector<std::string> out;
  for (const auto& r : rows) {
    // No CP437 character needs more than three bytes in UTF-8, so 80 cells take at most 240 bytes,
    // plus one for the closing zero.
    char utf8[80 * 3 + 1];
    Cp437TextToUtf8(r.data(), r.size(), utf8, sizeof utf8);
    out.push_back(utf8);
  }
  return out;
}

// An attribute is background times 16 plus foreground: 1 * 16 + 15 = 31 is white on blue, 1 * 16 +
// 14 = 30 yellow on blue.
const harness::Legend Colours = {{'w', 31}, {'y', 30}};

// The extra words after the token must make no difference to the menu. The German text is compared
// as tulmar draws it, spelling included ("bedinen", "Beisbiele"), so correcting a word here alone
// breaks the test.
TEST(HelpScreensE2E, StartMenuCellForCell) {
  Terminal t;
  StartHelp(t, {"more", "words"});
  EXPECT_TRUE(t.WaitForMatch(0, 0,
                             Screen({{1, {35, "Hilfe Menü                 Rückkehr mit ESC "}},
                                     {2, {1, " Editor:"}},
                                     {3, {1, " Es gibt max 4000 Zeilen."}},
                                     {4, {1, " Im Menü Port kann man die Parallele Schnitstelle an/ausschalten."}},
                                     {5, {1, " Somit hat man dann 5 Eingänge (E1..E5) und 8 Ausgänge (A1..A8)."}},
                                     {6, {1, " Wenn der Port eingeschaltet ist kann man die 5 Eingänge nur noch extern"}},
                                     {7, {1, " bedinen."}},
                                     {9, {1, " Ausführunsgsteil:"}},
                                     {10, {1, " Die Eingange kann man mit den Pfeiltasten steuern unzwar zeigt der Pfeil"}},
                                     {11, {1, " auf eine Nummer wenn man dan die Leertaste drückt geht der Eingang ein oder"}},
                                     {12, {1, " aus (Maus wird auch unterstützt)."}},
                                     {16, {23, "     < 1 >   Operationsvorat"}},
                                     {17, {23, "     < 2 >   Operantenvorat"}},
                                     {18, {23, "     < 3 >   Fehlermeldungen"}},
                                     {19, {23, "     < 4 >   Beisbiele"}}}),
                             FrameAttrs(), Colours));
  // The help screens work without a cursor and without mouse reports, so the terminal must have
  // been told to hide the one and never asked for the other.
  EXPECT_FALSE(t.CursorState().visible);
  EXPECT_TRUE(t.AltScreen());
  EXPECT_EQ(t.Mouse(), harness::MouseMode::Off);
}

// Goes from list to list without returning to the start menu, since the digits work on each of
// these screens. Every comparison covers all 25 * 80 cells, blanks included, so a remnant of the
// list before fails it.
TEST(HelpScreensE2E, ReferenceListsCellForCell) {
  Terminal t;
  StartHelp(t);
  t.Type("1");
  EXPECT_TRUE(t.WaitForMatch(0, 0,
      Screen({{1, {32, "Operationsvorat"}},
              {3, {17, "Operationen  |      Wirkung         |      Operand"}},
              {4, {17, std::string(58, '-')}},
              {5, {17, "U            | Und-Verknüpfung      |      E  A  M  T  Z"}},
              {6, {17, "O            | Oder-Verknüpfung     |      E  A  M  T"}},
              {7, {17, "UN           | U Nicht-Verknüpfung  |      E  A  M  T"}},
              {8, {17, "ON           | O Nicht-Verknüpfung  |      E  A  M  T"}},
              {9, {17, "U(           | Und-Verknüpfung      |"}},
              {10, {30, "| Max Verschachtlungs- |"}},
              {11, {30, "| tiefe 75             |"}},
              {12, {17, "O(           | Oder-Verknüpfung     |"}},
              {13, {30, "| Max Verschachtlungs- |"}},
              {14, {30, "| tiefe 75             |"}},
              {15, {17, "S            | Setzen Speicher      |         A  M"}},
              {16, {17, "R            | Rücksetzen Speicher  |         A  M"}},
              {17, {17, "NO           | Leerzeile            |"}},
              {18, {17, "=            | Zuweisung            |         A  M  T  Z"}},
              {19, {17, "LKT          | Zeit Laden           |"}},
              {20, {17, "LEB          | Eingangs Byte Laden  |"}},
              {21, {17, "LAB          | Ausgangs Byte Laden  |"}},
              {23, {17, "Weiter mit ENTER"}}}),
      FrameAttrs(), Colours));
  // Enter turns to the second page of the operations, which shows no prompt as nothing follows it.
  t.Press(Key::Enter);
  EXPECT_TRUE(t.WaitForMatch(0, 0,
      Screen({{1, {32, "Operationsvorat"}},
              {3, {17, "Operationen  |      Wirkung           |    Operand"}},
              {4, {17, std::string(58, '-')}},
              {5, {17, "LKF          | Konstande Laden        |"}},
              {6, {17, "LMB          | Merker Byte Laden      |"}},
              {7, {17, "Txx          | Transferiren   MB AB   |"}},
              {8, {17, "!=F          | Vergleich auf gleich   |"}},
              {9, {17, "><F          | Vergleich auf ungleich |"}},
              {10, {17, ">F           | Vergleich auf größer   |"}},
              {11, {17, "<F           | Vergleich auf gleiner  |"}},
              {12, {17, ">=F          | Vergleich auf größer - |"}},
              {13, {30, "| gleich                 |"}},
              {14, {17, "<=F          | Vergleich auf kleiner  |"}},
              {15, {30, "| - gleich               |"}},
              {16, {17, "+F           | Addieren               |"}},
              {17, {17, "-F           | Subtrahieren           |"}},
              {18, {17, "LKZ          | Zehler Laden           |"}}}),
      FrameAttrs(), Colours));
  // Typed on the second page, not the first: the digit has to work there as well.
  t.Type("2");
  EXPECT_TRUE(t.WaitForMatch(0, 0,
      Screen({{1, {31, "Operantenvorat"}},
              {3, {14, "Operantenart  |      Operant       |    Bedeudung"}},
              {4, {14, std::string(55, '-')}},
              {5, {14, "Eingänge      | E  1 . . . E  26   |  Max  26 Eingänge"}},
              {6, {14, "Ausgänge      | A  1 . . . A  26   |  Max  26 Ausgange"}},
              {7, {14, "Merker        | M  1 . . . M 999   |  Max 999 Merker"}},
              {8, {14, "Zeiten        | T  1 . . . T  64   |  Max  64 Zeiten"}},
              {9, {14, "Zähler        | Z  1 . . . Z  64   |  Max  64 Zähler"}}}),
      FrameAttrs(), Colours));
  t.Type("3");
  EXPECT_TRUE(t.WaitForMatch(0, 0,
      Screen({{1, {29, "Fehlermeldungen"}},
              {2, {2, "1.  Operation fehlt"}},
              {3, {2, "2.  Operand fehlt"}},
              {4, {2, "3.  PE fehlt"}},
              {5, {2, "4.  Zahl zu klein"}},
              {6, {6, "Es wurde ein zu kleiner Eingang, Ausgang, Zähler oder Zeiten gewählt"}},
              {7, {2, "5.  Zahl zu groß"}},
              {8, {6, "Es wurde ein zu großer Eingang, Ausgang, Zähler oder Zeiten gewählt"}},
              {9, {2, "6.  (  Klammer fehlt"}},
              {10, {2, "7.  )  Klammer fehlt"}},
              {11, {2, "8.  Falsches Zeichen"}},
              {12, {6, "Es wurde versucht ein Zeichen stat eine Zahl einzudragen oder es wurde"}},
              {13, {6, "versucht die Einer hin zu schreiben wo normalerweise die Zehner stehn"}},
              {14, {2, "9.  Eingang kann nicht gesetz werden"}},
              {15, {6, "Es wurde versucht mit S oder R einen Eingang/Zeitglied"}},
              {16, {6, "zu setzen/rücksetzen"}},
              {17, {2, "10. Drucker nicht bereit"}}}),
      FrameAttrs(), Colours));
  t.Type("4");
  EXPECT_TRUE(t.WaitForMatch(0, 0,
      Screen({{1, {34, "Beispiele                         ESC Zurück"}},
              {2, {10, "Stromlaufplan                        Logikplan"}},
              {4, {3, "< A >  UND-Funktion                  < B >  UND-Funktion (Konjunktion)"}},
              {5, {3, "< C >  ODER-Funktion                 < D >  ODER-Funktion (Disjunktion)"}},
              {6, {3, "< E >  Klammerfunktion  O(           < F >  Klammerfunktion O("}},
              {7, {3, "< G >  Klammerfunktion  U(           < H >  Klammerfunktion U("}},
              {8, {3, "< I >  UND-vor-ODER-Funktion         < J >  UND-vor-ODER-Funktion"}},
              {9, {3, "< K >  ODER-vor-UND-Funktion         < L >  ODER-vor-UND-Funktion"}},
              {10, {3, "< M >  Selbsth.mit dom.Ruecksetzen   < N >  Selbsth.mit dom.Ruecksetzen"}},
              {11, {3, "< O >  Selbsth.mit dom.Setzen        < P >  Selbsth.mit dom.Setzen"}},
              {12, {3, "< Q >  RS-Speicher dom.Ruecksetzen   < R >  RS-Speicher dom.Ruecksetzen"}},
              {13, {3, "< S >  RS-Speicher dom.Setzen        < T >  RS-Speicher dom.Setzen"}},
              {14, {3, "< U >  Einschaltverzoegerung         < V >  Einschaltverzoegerung"}},
              {15, {3, "< W >  Ausschaltverzoegerung         < X >  Ausschaltverzoegerung"}}}),
      FrameAttrs(), Colours));
}

// The screen stays as it is for a while: a key that must do nothing.
::testing::AssertionResult Unchanged(Terminal& t, const std::vector<std::vector<harness::Cell>>& before) {
  // The key must have been sent before the call. WaitStable holds until the program has read it
  // and the screen has then been quiet for 150 ms; comparing at once would pass simply because the
  // key had not yet had its effect.
  auto stable = t.WaitStable(150);
  if (!stable) return stable;
  return t.MatchesCells(before);
}

// One run of the program taken through a chain of screens. Each step starts from the screen the
// previous one left, and snapshots taken early are compared again later, so steps cannot be moved
// or removed singly.
TEST(HelpKeysE2E, EdgeCasesOfTheKeyLoop) {
  Terminal t;
  StartHelp(t);
  ASSERT_TRUE(t.WaitStable());  // the whole menu, not only its title
  auto menu = t.Snapshot();
  t.Type("x");
  EXPECT_TRUE(Unchanged(t, menu)) << "a letter on the start menu";
  t.Press(Key::Enter);
  EXPECT_TRUE(Unchanged(t, menu)) << "Enter on the start menu";
  t.Send("\x03");
  EXPECT_TRUE(Unchanged(t, menu)) << "Ctrl-C is an ignored key";
  EXPECT_TRUE(t.Running());
  // Arrow and function keys, and what comes after them.
  for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::F1, Key::F7, Key::PgDn, Key::Home})
    t.Press(k);
  // Both numbers are 49. If the second half of an extended key were taken for a character, this
  // key would open the operations list.
  t.Alt('n');  // its scan code is that of "1"
  EXPECT_TRUE(Unchanged(t, menu)) << "extended keys";

  // From here on letters choose an example, so the stray scan codes tried next would have a
  // visible effect, which letters on the start menu do not.
  t.Type("4");
  ASSERT_TRUE(t.WaitForText(34, 1, "Beispiele"));
  ASSERT_TRUE(t.WaitStable());
  auto examples = t.Snapshot();
  t.Press(Key::Up);  // scan code 72, the "H" of example H
  t.Press(Key::F7);  // scan code 65, the "A" of example A
  EXPECT_TRUE(Unchanged(t, examples));
  t.Press(Key::Enter);
  EXPECT_TRUE(Unchanged(t, examples)) << "Enter on the examples menu";

  t.Type("x");
  ASSERT_TRUE(t.WaitForText(29, 1, "Ausschaltverzoegerung"));
  EXPECT_TRUE(t.WaitForText(14, 23, "Weiter mit ENTER"));
  t.Press(Key::Enter);
  // Example X draws entries 1 to 7 on its first page and goes on with entry 8 in row 1 of the
  // second, so this text proves that the page was turned.
  ASSERT_TRUE(t.WaitForText(43, 1, "│  8  │ =A10   │"));
  ASSERT_TRUE(t.WaitStable());
  auto second = t.Snapshot();
  t.Press(Key::Enter);
  EXPECT_TRUE(Unchanged(t, second)) << "Enter on a second page shows it again";

  t.Type("a");
  ASSERT_TRUE(t.WaitForText(34, 1, "UND-FUNKTION"));
  ASSERT_TRUE(t.WaitStable());
  auto pageA = t.Snapshot();
  t.Press(Key::Enter);
  EXPECT_TRUE(Unchanged(t, pageA)) << "Enter on a one-page example";

  // X has a second page waiting for Enter when the 4 arrives. Going back to the menu must drop
  // that page, or the Enter below would draw it over the menu.
  t.Type("X4");
  ASSERT_TRUE(t.WaitForText(34, 1, "Beispiele"));
  t.Press(Key::Enter);
  EXPECT_TRUE(Unchanged(t, examples)) << "Enter after going back to the menu";

  // Brings the operations list to its second page before leaving it, so that the Enter on the
  // operand list meets a state in which pages have just been turned.
  t.Type("1");
  ASSERT_TRUE(t.WaitForText(17, 23, "Weiter mit ENTER"));
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(17, 5, "LKF"));
  t.Type("2");
  ASSERT_TRUE(t.WaitForText(31, 1, "Operantenvorat"));
  ASSERT_TRUE(t.WaitStable());
  auto operands = t.Snapshot();
  t.Press(Key::Enter);
  EXPECT_TRUE(Unchanged(t, operands)) << "Enter on the operand list";
  // Letters choose examples only after "4"; the visit to the examples menu earlier in this run
  // must not leave them switched on.
  t.Type("a");
  EXPECT_TRUE(Unchanged(t, operands)) << "a letter outside examples mode";
}

// One round for each kind of screen: the start menu, both kinds of list, the examples menu, and
// the examples K and U, which have a second page still to come.
TEST(HelpKeysE2E, EscEndsFromEveryScreenAndGivesTheTerminalBack) {
  for (const char* keys : {"", "1", "2", "3", "4", "4k", "4u"}) {
    Terminal t;
    StartHelp(t);
    t.Type(keys);
    // The empty string stays on the start menu, whose title would never go away, so there is
    // nothing to wait for. Every other screen has different text at column 35 of row 1.
    if (*keys) {
      ASSERT_TRUE(t.WaitUntil([&] { return t.TextAt(35, 1, 5) != "Hilfe"; })) << keys;
    }
    t.Press(Key::Esc);
    ASSERT_TRUE(t.WaitExit()) << keys;
    EXPECT_EQ(t.ExitCode(), 0) << keys;
    EXPECT_FALSE(t.AltScreen()) << keys;
    EXPECT_TRUE(t.CursorState().visible) << keys;
  }
}

TEST(HelpKeysE2E, HangUpOrTerminationEndsWithZeroAndTheTerminalBack) {
  for (int sig : {SIGHUP, SIGTERM}) {
    Terminal t;
    StartHelp(t);
    t.Type("4u");
    ASSERT_TRUE(t.WaitForText(14, 23, "Weiter mit ENTER"));
    t.Signal(sig);
    ASSERT_TRUE(t.WaitExit()) << sig;
    // A program killed by the signal would be reported as 128 plus its number. Zero therefore
    // shows that tulmar caught it and ended by its own path, which also restores the screen and
    // the cursor.
    EXPECT_EQ(t.ExitCode(), 0) << sig;
    EXPECT_FALSE(t.AltScreen()) << sig;
    EXPECT_TRUE(t.CursorState().visible) << sig;
  }
}

// ---- the example pages ----

struct Layout {
  // Screen row of entry 1 on the first page. The entries stand two rows apart.
  int entry1Row;
  int tableCol;
  // Two lists side by side, 25 columns wide, in place of one list of 16.
  bool dbl;
};

struct ExamplePage {
  char letter;
  Layout layout;
  std::vector<std::string> entries;  // the table rows as drawn, entry 1 first
  // The entries after this many are looked for on the second page.
  int firstPageEntries;
  int secondEntry1Row;  // 0: one page, or the table ended on the first page
  // Kept apart from secondEntry1Row because U and V have a second page but no table on it: their
  // six entries all fit on the first.
  bool twoPages;
  int widestColumn;     // the last column any page of the example writes
};

// Column and width give the table's last column: 43 + 16 - 1 = 58, 42 + 16 - 1 = 57 and 38 + 25 -
// 1 = 62. These are the widestColumn values in Pages(), except for the Timer examples, whose pages
// reach column 66.
const Layout Two{9, 43, false}, Timer{8, 43, false}, OLay{8, 42, false}, Bracket{11, 38, true};

// One table row of 16 cells: S(10, "PE") gives "│  10 │ PE     │". The number field is five wide
// for one or two digits. The entry may have at most seven characters, as the padding is computed
// unsigned and cannot go below zero.
std::string S(int k, const std::string& a) {
  std::string n = k < 10 ? "  " + std::to_string(k) + "  " : "  " + std::to_string(k) + " ";
  return "│" + n + "│ " + a + std::string(7 - a.size(), ' ') + "│";
}
std::vector<std::string> Single(const std::vector<std::string>& list) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < list.size(); ++i) rows.push_back(S(static_cast<int>(i + 1), list[i]));
  return rows;
}
// Entry k, counted from 1, of one list in a double table, always 12 cells wide. Past the end of
// the list the cells stay blank but keep their lines. An entry may have at most five characters
// here.
std::string Half(const std::vector<std::string>& l, size_t k) {
  if (k > l.size()) return "    │      │";
  std::string n = std::to_string(k);
  return " " + n + std::string(3 - n.size(), ' ') + "│ " + l[k - 1] + std::string(5 - l[k - 1].size(), ' ') + "│";
}
// The number of rows follows b, so b must be the longer list. With 8 entries in a and 10 in b,
// rows 9 and 10 are blank on the left.
std::vector<std::string> Double(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> rows;
  for (size_t k = 1; k <= b.size(); ++k) rows.push_back("│" + Half(a, k) + Half(b, k));
  return rows;
}

// Built once, at the first call. Most lists serve two neighbouring letters, the circuit diagram
// and the logic diagram of the same function.
const std::vector<ExamplePage>& Pages() {
  static const std::vector<ExamplePage> pages = [] {
    std::vector<std::string> andL = {"UE1", "UE2", "UE3", "=A10", "PE"};
    std::vector<std::string> orL = {"UE1", "OE2", "OE3", "=A10", "PE"};
    std::vector<std::string> oK = {"UE1", "UE2", "O(", "UE3", "UE4", ")", "=A10", "PE"};
    std::vector<std::string> oM = {"UE1", "UE2", "=M1", "UE3", "UE4", "=M2", "UM1", "OM2", "=A10", "PE"};
    std::vector<std::string> uK = {"UE1", "U(", "UE2", "OE3", ")", "UE4", "=A10", "PE"};
    // Differs from the list above only in the blank within "=A1 0". Example G is drawn that way
    // and H is not, so the two lists must stay separate.
    std::vector<std::string> uKG = {"UE1", "U(", "UE2", "OE3", ")", "UE4", "=A1 0", "PE"};
    std::vector<std::string> uM = {"UE2", "OE3", "=M1", "UE1", "UE4", "=M2", "UM1", "UM2", "=A10", "PE"};
    std::vector<std::string> io = {"UE1", "UE2", "O(", "UE3", "UE4", "O(", "UE5", "UE6", ")", ")", "=A10", "PE"};
    std::vector<std::string> ou = {"UE1", "O(", "UE2", "OE4", "UE3", ")", "=A10", "PE"};
    std::vector<std::string> mn = {"UE1", "OA10", "UNE2", "=A10", "PE"};
    std::vector<std::string> op = {"UA10", "UNE2", "OE1", "=A10", "PE"};
    std::vector<std::string> qr = {"UE1", "SA10", "UE2", "RA10", "PE"};
    std::vector<std::string> st = {"UE2", "RA10", "UE1", "SA10", "PE"};
    std::vector<std::string> uv = {"UE1", "LKT10", "SET1", "UT1", "=A10", "PE"};
    // The same as for U except for the blank in "U E1", which only V shows.
    std::vector<std::string> v = {"U E1", "LKT10", "SET1", "UT1", "=A10", "PE"};
    std::vector<std::string> wx = {"UNE1", "UA10", "LKT10", "SET1", "UA10", "UNT1", "OE1", "=A10", "PE"};
    return std::vector<ExamplePage>{
        {'A', Two, Single(andL), 5, 0, false, 58}, {'B', Two, Single(andL), 5, 0, false, 58},
        {'C', Two, Single(orL), 5, 0, false, 58},  {'D', Two, Single(orL), 5, 0, false, 58},
        {'E', Bracket, Double(oK, oM), 6, 2, true, 62}, {'F', Bracket, Double(oK, oM), 6, 2, true, 62},
        {'G', Bracket, Double(uKG, uM), 6, 2, true, 62}, {'H', Bracket, Double(uK, uM), 6, 2, true, 62},
        {'I', Two, Single(io), 7, 2, true, 58},    {'J', Two, Single(io), 7, 2, true, 58},
        {'K', Two, Single(ou), 7, 2, true, 58},    {'L', Two, Single(ou), 7, 2, true, 58},
        {'M', Two, Single(mn), 5, 0, false, 58},   {'N', Two, Single(mn), 5, 0, false, 58},
        {'O', OLay, Single(op), 5, 0, false, 57},  {'P', Two, Single(op), 5, 0, false, 58},
        {'Q', Two, Single(qr), 5, 0, false, 58},   {'R', Two, Single(qr), 5, 0, false, 58},
        {'S', Two, Single(st), 5, 0, false, 58},   {'T', Two, Single(st), 5, 0, false, 58},
        {'U', Timer, Single(uv), 6, 0, true, 66},  {'V', Timer, Single(v), 6, 0, true, 66},
        {'W', Timer, Single(wx), 7, 1, true, 66},  {'X', Timer, Single(wx), 7, 1, true, 66},
    };
  }();
  return pages;
}

// What must hold on every page: the frame whole and nothing inside it in
// another colour, no text in the columns beside the frame or beyond the
// example's own width (which also shows that the page before is gone), and
// the prompt only where it belongs.
void CheckPage(const Terminal& t, const ExamplePage& e, int page) {
  std::string at = std::string(1, e.letter) + " page " + std::to_string(page);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      bool border = r == 0 || r == 24 || c == 0 || c == 79;
      harness::Cell cell = t.At(c, r);
      EXPECT_EQ(cell.attr, border ? 31 : 30) << at << " row " << r << " col " << c;
      if (border) {
        uint8_t want = (r == 0 || r == 24) ? 205 : 186;
        // The columns at the edge override the horizontal piece: row 0 and row 24 get their
        // corners, such as 188 at column 79 of row 24, and the rows between get the side piece.
        if (c == 0 || c == 79) want = r == 0 ? (c == 0 ? 201 : 187) : r == 24 ? (c == 0 ? 200 : 188) : 186;
        EXPECT_EQ(cell.ch, want) << at << " row " << r << " col " << c;
      } else if (c == 1 || c > e.widestColumn) {
        EXPECT_EQ(cell.ch, ' ') << at << " row " << r << " col " << c;
      }
    }
  bool prompt = page == 1 && e.twoPages;
  // Find gives column and row, or -1 for both when the text is nowhere on the screen, so a prompt
  // in a wrong place fails as well.
  std::pair<int, int> where = t.Find("Weiter mit ENTER");
  if (prompt) {
    EXPECT_EQ(where, std::make_pair(14, 23)) << at;
  } else {
    EXPECT_EQ(where, std::make_pair(-1, -1)) << at;
  }
}

void CheckEntries(const Terminal& t, const ExamplePage& e, int page) {
  // The widths of the rows that Double and S build.
  const int width = e.layout.dbl ? 25 : 16;
  int first = page == 1 ? 1 : e.firstPageEntries + 1;
  int last = page == 1 ? e.firstPageEntries : static_cast<int>(e.entries.size());
  int row = page == 1 ? e.layout.entry1Row : e.secondEntry1Row;
  for (int k = first; k <= last; ++k, row += 2)
    EXPECT_EQ(t.TextAt(e.layout.tableCol, row, width), e.entries[static_cast<size_t>(k - 1)])
        << e.letter << " page " << page << " entry " << k << "\n" << t.Picture();
}

// All examples are visited in one run of the program, each opened from the second page of X, so
// the switch from page to page is tested along with the pages.
TEST(HelpExamplesE2E, EveryPageInTheTerminal) {
  Terminal t;
  StartHelp(t);
  t.Type("4");
  ASSERT_TRUE(t.WaitForText(34, 1, "Beispiele"));
  for (const ExamplePage& e : Pages()) {
    // From a page with text in other places, so a remnant would show.
    t.Type("x");
    t.Press(Key::Enter);
    ASSERT_TRUE(t.WaitForText(17, 14, "│            │<- T1 ->│")) << e.letter;
    // Adding 32 turns the capital into the small letter: 'A' is 65, 'a' is 97.
    t.Type(std::string(1, static_cast<char>(e.letter + 32)));
    const std::string entry1 = e.entries[0];
    // The new table must be there and the timing drawing of X gone from columns 30 to 39 of row
    // 14; the first alone could be true while the old page is only partly replaced.
    ASSERT_TRUE(t.WaitUntil([&] {
      return t.TextAt(e.layout.tableCol, e.layout.entry1Row, e.layout.dbl ? 25 : 16) == entry1 &&
             t.TextAt(30, 14, 10) != "│<- T1 ->│";
    })) << e.letter << "\n" << t.Picture();
    ASSERT_TRUE(t.WaitStable(40));
    CheckPage(t, e, 1);
    CheckEntries(t, e, 1);
    if (!e.twoPages) continue;
    auto firstPage = t.Snapshot();
    t.Press(Key::Enter);
    // The prompt began in this cell, so a blank here shows that the second page has replaced the
    // first.
    ASSERT_TRUE(t.WaitUntil([&] { return t.At(14, 23).ch == ' '; })) << e.letter;
    ASSERT_TRUE(t.WaitStable(40));
    CheckPage(t, e, 2);
    // The second pages of U and V get only the general checks, as they have no table.
    if (e.secondEntry1Row != 0) CheckEntries(t, e, 2);
  }
}

}  // namespace
