// The start menu, the reference lists and the examples menu, cell for cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_keys.h"
#include "help/help_state.h"
#include "help/start_menu.h"
#include "platform/platform.h"
#include "tests/unit/help_support.h"

using namespace help_test;

namespace {
// One piece of expected text. Row and column count from 0 and include the frame, so column 0 is
// the left border. The text is UTF-8 and becomes CP437 before it is placed: "ü" is two bytes here
// but takes one cell.
struct Placed {
  int row;
  int col;
  const char* text;
};

// Starts from the empty framed screen and lays the lines over it in order. Put changes characters
// and leaves the attributes at 30, so a line drawn in another colour fails the comparison, and so
// does a leftover character in a cell no line covers. Put does not wrap: a text has to end before
// column 80.
ExpectedScreen ScreenWith(const std::vector<Placed>& lines) {
  ExpectedScreen e;
  for (const Placed& p : lines) e.Put(p.row, p.col, p.text);
  return e;
}

class HelpScreens : public ::testing::Test {
 protected:
  // Each test begins with the start menu up, so the first key a test sends is read as a choice
  // from that menu.
  void SetUp() override {
    PlatStartHeadless();
    ShowStartMenu();
  }
};

// The start menu goes through the text writer, whose first character lands
// in column 2 * pos - 1.
const std::vector<Placed> StartMenu = {
    {1, 35, "Hilfe Menü                 Rückkehr mit ESC "},
    {2, 1, " Editor:"},
    {3, 1, " Es gibt max 4000 Zeilen."},
    {4, 1, " Im Menü Port kann man die Parallele Schnitstelle an/ausschalten."},
    {5, 1, " Somit hat man dann 5 Eingänge (E1..E5) und 8 Ausgänge (A1..A8)."},
    {6, 1, " Wenn der Port eingeschaltet ist kann man die 5 Eingänge nur noch extern"},
    {7, 1, " bedinen."},
    {9, 1, " Ausführunsgsteil:"},
    {10, 1, " Die Eingange kann man mit den Pfeiltasten steuern unzwar zeigt der Pfeil"},
    {11, 1, " auf eine Nummer wenn man dan die Leertaste drückt geht der Eingang ein oder"},
    {12, 1, " aus (Maus wird auch unterstützt)."},
    {16, 23, "     < 1 >   Operationsvorat"},
    {17, 23, "     < 2 >   Operantenvorat"},
    {18, 23, "     < 3 >   Fehlermeldungen"},
    {19, 23, "     < 4 >   Beisbiele"},
};

// Reached with key 1. The lines that begin at column 30 continue the entry above them: they start
// at the first bar, which in a full line lies 13 cells after column 17.
const std::vector<Placed> OperationsFirst = {
    {1, 32, "Operationsvorat"},
    {3, 17, "Operationen  |      Wirkung         |      Operand"},
    {4, 17, "----------------------------------------------------------"},
    {5, 17, "U            | Und-Verknüpfung      |      E  A  M  T  Z"},
    {6, 17, "O            | Oder-Verknüpfung     |      E  A  M  T"},
    {7, 17, "UN           | U Nicht-Verknüpfung  |      E  A  M  T"},
    {8, 17, "ON           | O Nicht-Verknüpfung  |      E  A  M  T"},
    {9, 17, "U(           | Und-Verknüpfung      |"},
    {10, 30, "| Max Verschachtlungs- |"},
    {11, 30, "| tiefe 75             |"},
    {12, 17, "O(           | Oder-Verknüpfung     |"},
    {13, 30, "| Max Verschachtlungs- |"},
    {14, 30, "| tiefe 75             |"},
    {15, 17, "S            | Setzen Speicher      |         A  M"},
    {16, 17, "R            | Rücksetzen Speicher  |         A  M"},
    {17, 17, "NO           | Leerzeile            |"},
    {18, 17, "=            | Zuweisung            |         A  M  T  Z"},
    {19, 17, "LKT          | Zeit Laden           |"},
    {20, 17, "LEB          | Eingangs Byte Laden  |"},
    {21, 17, "LAB          | Ausgangs Byte Laden  |"},
    {23, 17, "Weiter mit ENTER"},
};

// Reached with ENTER from the first page. The middle column is two cells wider here, 24 instead of
// 22, so the second bar moves from column 53 to 55.
const std::vector<Placed> OperationsSecond = {
    {1, 32, "Operationsvorat"},
    {3, 17, "Operationen  |      Wirkung           |    Operand"},
    {4, 17, "----------------------------------------------------------"},
    {5, 17, "LKF          | Konstande Laden        |"},
    {6, 17, "LMB          | Merker Byte Laden      |"},
    {7, 17, "Txx          | Transferiren   MB AB   |"},
    {8, 17, "!=F          | Vergleich auf gleich   |"},
    {9, 17, "><F          | Vergleich auf ungleich |"},
    {10, 17, ">F           | Vergleich auf größer   |"},
    {11, 17, "<F           | Vergleich auf gleiner  |"},
    {12, 17, ">=F          | Vergleich auf größer - |"},
    {13, 30, "| gleich                 |"},
    {14, 17, "<=F          | Vergleich auf kleiner  |"},
    {15, 30, "| - gleich               |"},
    {16, 17, "+F           | Addieren               |"},
    {17, 17, "-F           | Subtrahieren           |"},
    // The counter load, which the first page has no room for.
    {18, 17, "LKZ          | Zehler Laden           |"},
};

// Reached with key 2. Lines start at column 14, which puts the bars at columns 28 and 49.
const std::vector<Placed> Operands = {
    {1, 31, "Operantenvorat"},
    {3, 14, "Operantenart  |      Operant       |    Bedeudung"},
    {4, 14, "-------------------------------------------------------"},
    {5, 14, "Eingänge      | E  1 . . . E  26   |  Max  26 Eingänge"},
    {6, 14, "Ausgänge      | A  1 . . . A  26   |  Max  26 Ausgange"},
    {7, 14, "Merker        | M  1 . . . M 999   |  Max 999 Merker"},
    {8, 14, "Zeiten        | T  1 . . . T  64   |  Max  64 Zeiten"},
    {9, 14, "Zähler        | Z  1 . . . Z  64   |  Max  64 Zähler"},
};

// Reached with key 3. Numbered entries start at column 2 and their explanations at column 6, the
// column where the text after the number begins, for "1.  " as for "10. ".
const std::vector<Placed> Errors = {
    {1, 29, "Fehlermeldungen"},
    {2, 2, "1.  Operation fehlt"},
    {3, 2, "2.  Operand fehlt"},
    {4, 2, "3.  PE fehlt"},
    {5, 2, "4.  Zahl zu klein"},
    {6, 6, "Es wurde ein zu kleiner Eingang, Ausgang, Zähler oder Zeiten gewählt"},
    {7, 2, "5.  Zahl zu groß"},
    {8, 6, "Es wurde ein zu großer Eingang, Ausgang, Zähler oder Zeiten gewählt"},
    {9, 2, "6.  (  Klammer fehlt"},
    {10, 2, "7.  )  Klammer fehlt"},
    {11, 2, "8.  Falsches Zeichen"},
    {12, 6, "Es wurde versucht ein Zeichen stat eine Zahl einzudragen oder es wurde"},
    {13, 6, "versucht die Einer hin zu schreiben wo normalerweise die Zehner stehn"},
    {14, 2, "9.  Eingang kann nicht gesetz werden"},
    {15, 6, "Es wurde versucht mit S oder R einen Eingang/Zeitglied"},
    {16, 6, "zu setzen/rücksetzen"},
    {17, 2, "10. Drucker nicht bereit"},
};

// Reached with key 4. Each row pairs the circuit diagram of a function with its logic diagram
// under the next letter, A with B up to W with X; the right half starts at column 40.
const std::vector<Placed> ExamplesMenu = {
    {1, 34, "Beispiele                         ESC Zurück"},
    {2, 10, "Stromlaufplan                        Logikplan"},
    {4, 3, "< A >  UND-Funktion                  < B >  UND-Funktion (Konjunktion)"},
    {5, 3, "< C >  ODER-Funktion                 < D >  ODER-Funktion (Disjunktion)"},
    {6, 3, "< E >  Klammerfunktion  O(           < F >  Klammerfunktion O("},
    {7, 3, "< G >  Klammerfunktion  U(           < H >  Klammerfunktion U("},
    {8, 3, "< I >  UND-vor-ODER-Funktion         < J >  UND-vor-ODER-Funktion"},
    {9, 3, "< K >  ODER-vor-UND-Funktion         < L >  ODER-vor-UND-Funktion"},
    {10, 3, "< M >  Selbsth.mit dom.Ruecksetzen   < N >  Selbsth.mit dom.Ruecksetzen"},
    {11, 3, "< O >  Selbsth.mit dom.Setzen        < P >  Selbsth.mit dom.Setzen"},
    {12, 3, "< Q >  RS-Speicher dom.Ruecksetzen   < R >  RS-Speicher dom.Ruecksetzen"},
    {13, 3, "< S >  RS-Speicher dom.Setzen        < T >  RS-Speicher dom.Setzen"},
    {14, 3, "< U >  Einschaltverzoegerung         < V >  Einschaltverzoegerung"},
    {15, 3, "< W >  Ausschaltverzoegerung         < X >  Ausschaltverzoegerung"},
};
}  // namespace

// Compares characters and attributes of the whole page, then the state behind it: the menu is the
// current mode and no second page is waiting for ENTER.
TEST_F(HelpScreens, StartMenuCellForCell) {
  EXPECT_TRUE(ScreenIs(ScreenWith(StartMenu))) << Picture();
  EXPECT_EQ(HelpMode, HelpModeStart);
  EXPECT_EQ(ContinuationPage, NoContinuation);
}

// SetUp has already drawn the menu, so the page is spoiled first; without that, a second call that
// drew nothing would pass. The fill covers the frame too, and 71 is neither 30 nor 31, so a cell
// whose character is rewritten but not its attribute is caught as well.
TEST_F(HelpScreens, StartMenuCoversWhateverWasOnTheScreen) {
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      VideoPages[0].ch[r][c] = 'x';
      VideoPages[0].attr[r][c] = 71;
    }
  ShowStartMenu();
  EXPECT_TRUE(ScreenIs(ScreenWith(StartMenu))) << Picture();
}

TEST_F(HelpScreens, EachListCellForCell) {
  struct Case {
    // Keys sent one after another from the start menu, "\r" being ENTER. The terminating zero ends
    // the loop, so a key with code 0 cannot be part of a case.
    const char* keys;
    const std::vector<Placed>* lines;
  };
  // "1\r32\r1" goes through both operation pages, the errors and the operands, presses ENTER
  // there, and must end on the first operation page, not the second. "3\r" shows that ENTER leaves
  // a list without a second page as it is.
  const Case cases[] = {
      {"1", &OperationsFirst}, {"1\r", &OperationsSecond}, {"2", &Operands},
      {"3", &Errors},          {"4", &ExamplesMenu},
      // Lists look the same however often and from wherever they are chosen.
      {"1\r32\r1", &OperationsFirst}, {"4A4", &ExamplesMenu}, {"3\r", &Errors},
  };
  for (const Case& c : cases) {
    ShowStartMenu();
    for (const char* k = c.keys; *k; ++k) HelpHandleKey(static_cast<uint8_t>(*k));
    EXPECT_TRUE(ScreenIs(ScreenWith(*c.lines))) << "keys " << c.keys << "\n" << Picture();
  }
}

TEST_F(HelpScreens, OperationListColumnsLineUp) {
  HelpHandleKey('1');
  // Row 4 is left out because the dashed rule has no bars. The rows without an operation name are
  // included, since they carry bars of their own.
  for (int row : {3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
    EXPECT_EQ(Ch(row, 30), '|') << row;
    EXPECT_EQ(Ch(row, 53), '|') << row;
  }
  // Row 5 is the one that names all five operand letters. They begin 7 cells after the bar at 53,
  // hence 60, and follow at steps of 3.
  const int letterColumns[] = {60, 63, 66, 69, 72};
  const char letters[] = "EAMTZ";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Ch(5, letterColumns[i]), letters[i]);
  HelpHandleKey(13);
  // ENTER has turned the page, so the second bar is now looked for at 55; row 18 is the last
  // entry.
  for (int row = 5; row <= 18; ++row) {
    EXPECT_EQ(Ch(row, 30), '|') << row;
    EXPECT_EQ(Ch(row, 55), '|') << row;
  }
}

// Looks at the margins directly, without the expected tables, so a table that shared a mistake
// with the screen would not hide it. Rows 0 and 24 are the horizontal frame; in between, text has
// to stay within columns 2 to 77.
TEST_F(HelpScreens, NoListLineReachesTheFrame) {
  for (const char* keys : {"1", "1\r", "2", "3", "4"}) {
    ShowStartMenu();
    for (const char* k = keys; *k; ++k) HelpHandleKey(static_cast<uint8_t>(*k));
    for (int r = 1; r < 24; ++r) {
      EXPECT_EQ(Ch(r, 79), 186) << keys << " row " << r;
      EXPECT_EQ(Ch(r, 78), ' ') << keys << " row " << r;
      EXPECT_EQ(Ch(r, 1), ' ') << keys << " row " << r;
    }
  }
}
