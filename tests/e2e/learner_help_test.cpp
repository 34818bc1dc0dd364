// F1 and F8 of the editor in a real terminal: the window with the screen's
// keys or the program's hints opens over the screen, Esc (or its own key)
// closes it, and the screen is back cell for cell, with the program's lines
// as typed and the run starting as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/editor_screen.h"
#include "tests/harness/terminal_harness.h"

using harness::Key;
using harness::Terminal;
using namespace editor_e2e;

namespace {
std::string Program(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

bool SameCursor(const Terminal& t, const harness::Cursor& c) {
  harness::Cursor now = t.CursorState();
  // Where a hidden cursor stands is nothing the user sees.
  return now.visible == c.visible && (!c.visible || (now.col == c.col && now.row == c.row));
}

// Opens the window with `open`, waits for its title, closes it with
// `close`, and waits for the screen it covered.
void OpenAndClose(Terminal& t, Key open, const std::string& title, const std::vector<std::string>& says, Key close) {
  Screen before = t.Snapshot();
  harness::Cursor cursor = t.CursorState();
  t.Press(open);
  ASSERT_TRUE(t.WaitForTextAnywhere(title)) << t.Picture();
  // The footer is drawn last: with it the whole window stands.
  ASSERT_TRUE(t.WaitForTextAnywhere(" Esc schließt ")) << t.Picture();
  for (const std::string& s : says) EXPECT_NE(t.Find(s).first, -1) << s << "\n" << t.Picture();
  t.Press(close);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, before) && SameCursor(t, cursor); })) << t.Picture();
}
}  // namespace

TEST(LearnerHelp, F1InTheEditorShowsItsKeysAndGivesTheScreenBack) {
  Terminal t;
  t.WriteFile("p.kvx", Program({"UE1", "=A1", "PE"}));
  StartEditor(t, {"p.kvx"});
  OpenAndClose(t, Key::F1, " Tasten des Editors ", {"F8", "F10", "Alt-A", "Rücktaste"}, Key::Esc);
  // F1 closes it too.
  OpenAndClose(t, Key::F1, " Tasten des Editors ", {}, Key::F1);
  // The editor goes on as before: a typed character lands in the window.
  t.Type("x");
  ASSERT_TRUE(t.WaitForText(1, 2, "xUE1"));
}

TEST(LearnerHelp, F1InTheFileMenuShowsTheMenuKeysAndTheMenuStaysOpen) {
  Terminal t;
  StartEditor(t);
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(4, 2, "Öffnen"));
  ASSERT_TRUE(t.WaitStable(100));
  OpenAndClose(t, Key::F1, " Tasten des Menüs Datei ", {"Speichern unter", "Menü schließen"}, Key::Esc);
  // Still the open menu: Esc closes it.
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return t.TextAt(4, 2, 6) != "Öffnen"; })) << t.Picture();
}

TEST(LearnerHelp, F8ShowsTheHintsAndLeavesTheLinesAsTyped) {
  Terminal t;
  t.WriteFile("p.kvx", Program({"UE1", "U(", "UE2", ")", "OE3", "=A1", "PE"}));
  StartEditor(t, {"p.kvx"});
  OpenAndClose(t, Key::F8, " Hinweise zum Programm ", {"Zeile 5: \"OE3\" direkt nach \")\""}, Key::Esc);
  EXPECT_EQ(t.TextAt(1, 2, 11), "UE1        ");
  // The run starts as it always did and rewrites the lines.
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(1, 2, "U  E      1")) << t.Picture();
}

TEST(LearnerHelp, F8OnAFaultyProgramNamesTheErrorAndWhatWasMeant) {
  Terminal t;
  t.WriteFile("p.kvx", Program({"UE1", "=A10", "PE"}));
  StartEditor(t, {"p.kvx"});
  OpenAndClose(t, Key::F8, " Hinweise zum Programm ", {"Zeile 2: Fehler 2", "Gemeint ist wohl \"=A 10\""}, Key::F8);
  EXPECT_EQ(t.TextAt(1, 3, 11), "=A10       ");
}

TEST(LearnerHelp, F8OnAProgramWithoutSurprisesSaysSo) {
  Terminal t;
  t.WriteFile("p.kvx", Program({"UE1", "UE2", "=A1", "PE"}));
  StartEditor(t, {"p.kvx"});
  OpenAndClose(t, Key::F8, " Hinweise zum Programm ", {"Keine Hinweise"}, Key::Esc);
}

TEST(LearnerHelp, ManyHintsScrollWithTheKeysOfTheWindow) {
  Terminal t;
  std::vector<std::string> lines{"UE1"};
  for (int i = 0; i < 30; ++i) lines.push_back("=A1");
  lines.push_back("PE");
  t.WriteFile("p.kvx", Program(lines));
  StartEditor(t, {"p.kvx"});
  Screen before = t.Snapshot();
  t.Press(Key::F8);
  ASSERT_TRUE(t.WaitForText(6, 3, "Zeile 2: A1 wird in Zeile 31")) << t.Picture();
  ASSERT_TRUE(t.WaitForTextAnywhere(" Esc schließt ")) << t.Picture();
  t.Press(Key::PgDn);
  // 19 rows a page, two for each hint: the page begins with the second row of line 11.
  ASSERT_TRUE(t.WaitForText(6, 20, "Zeile 20: A1")) << t.Picture();
  t.Press(Key::Up);
  ASSERT_TRUE(t.WaitForText(6, 3, "Zeile 11: A1")) << t.Picture();
  t.Press(Key::PgDn, 3);
  ASSERT_TRUE(t.WaitForText(6, 20, "Zeile 30: A1")) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, before); })) << t.Picture();
}

// On the run screen F1 explains the keys and the colours, and the run goes
// on where it stood when it closes.
TEST(LearnerHelp, F1OnTheRunScreenShowsItsKeysAndColours) {
  Terminal t;
  t.WriteFile("p.kvx", Program({"UE1", "LKT182", "SET1", "UT1", "=A1", "PE"}));
  StartEditor(t, {"p.kvx"});
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil")) << t.Picture();
  ASSERT_TRUE(t.WaitStable(100));
  Screen before = t.Snapshot();
  t.Press(Key::F1);
  ASSERT_TRUE(t.WaitForTextAnywhere(" Tasten des Laufbildschirms ")) << t.Picture();
  ASSERT_TRUE(t.WaitForTextAnywhere(" Esc schließt ")) << t.Picture();
  for (const char* s : {"F5", "F6", "F7", "F8", "F9", "F10", "Tab", "fest auf 1 (F9)", "fest auf 0 (F9)", "angehalten (F6)"})
    EXPECT_NE(t.Find(s).first, -1) << s << "\n" << t.Picture();
  // The samples of the legend stand in the colours of the run screen.
  auto [col, row] = t.Find("leuchtet");
  ASSERT_NE(col, -1);
  EXPECT_EQ(t.At(col - 3, row).attr, 116);  // lit: red on light grey
  EXPECT_EQ(t.At(col - 3, row + 1).attr, 71);
  EXPECT_EQ(t.At(col - 3, row + 2).attr, 113);
  EXPECT_EQ(t.At(col - 3, row + 3).attr, 78);
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, before); })) << t.Picture();
  // The run goes on: E1 switches on, and the timer it starts counts.
  t.Type(" ");
  ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 7).attr == 116; })) << t.Picture();
  ASSERT_TRUE(t.WaitUntil([&] { return t.TextAt(15, 10, 5) != "    0" && t.TextAt(15, 10, 5) != "  182"; }))
      << t.Picture();
  // F1 closes it too.
  t.Press(Key::F1);
  ASSERT_TRUE(t.WaitForTextAnywhere(" Tasten des Laufbildschirms ")) << t.Picture();
  t.Press(Key::F1);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Find(" Tasten des Laufbildschirms ").first == -1; })) << t.Picture();
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitForText(4, 0, "Datei")) << t.Picture();
}

namespace {
// A dialog opened from the editor, the key that closes it afterwards, and
// what F1 shows over it.
struct DialogCase {
  const char* name;
  std::vector<std::string> program;
  void (*open)(Terminal&);
  const char* shows;  // the window's title
  const char* says;   // one of its keys
  const char* close;  // typed to leave the dialog afterwards ("" for Esc)
  const char* marker;  // a text of the dialog, gone once it has closed
};

void OpenMenuItem(Terminal& t, const char* letter) {
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(4, 2, "Öffnen"));
  t.Type(letter);
}

const DialogCase Dialogs[] = {
    {"open", {"UE1", "PE"},
     [](Terminal& t) {
       t.Press(Key::F3);
       ASSERT_TRUE(t.WaitForTextAnywhere("../")) << t.Picture();
     },
     " Tasten beim Öffnen ", "14 Einträge", "", "../"},
    {"save as", {"UE1", "PE"},
     [](Terminal& t) {
       OpenMenuItem(t, "c");
       ASSERT_TRUE(t.WaitForText(31, 10, " Speichern unter ")) << t.Picture();
     },
     " Tasten der Namenseingabe ", "höchstens 8 Zeichen", "", " Speichern unter "},
    {"print heading", {"UE1", "PE"},
     [](Terminal& t) {
       OpenMenuItem(t, "d");
       ASSERT_TRUE(t.WaitForText(35, 10, " Drucken ")) << t.Picture();
     },
     " Tasten beim Drucken ", "Überschrift", "", " Drucken "},
    {"port", {"UE1", "PE"},
     [](Terminal& t) {
       OpenMenuItem(t, "p");
       ASSERT_TRUE(t.WaitForText(28, 11, "  Port ein/ausschalten  ")) << t.Picture();
     },
     " Tasten: Port ein/ausschalten ", "oder ein Klick auf AUS", "e", "Port ein/ausschalten"},
    {"save question", {"UE1", "PE"},
     [](Terminal& t) {
       t.Type("x");
       ASSERT_TRUE(t.WaitForText(1, 2, "xUE1"));
       t.Alt('e');
       ASSERT_TRUE(t.WaitForText(28, 11, "    Datei speichern  ")) << t.Picture();
     },
     " Tasten: Datei speichern ", "oder ein Klick auf NEIN", "e", "Datei speichern"},
};
}  // namespace

TEST(LearnerHelp, F1InEachDialogShowsItsKeysAndTheDialogGoesOn) {
  for (const DialogCase& c : Dialogs) {
    SCOPED_TRACE(c.name);
    Terminal t;
    t.WriteFile("p.kvx", Program(c.program));
    StartEditor(t, {"p.kvx"});
    c.open(t);
    ASSERT_TRUE(t.WaitStable(100));
    OpenAndClose(t, Key::F1, c.shows, {c.says, "F1"}, Key::Esc);
    // The dialog takes its keys as before: it closes, the editor is back.
    if (*c.close == 0)
      t.Press(Key::Esc);
    else
      t.Type(c.close);
    ASSERT_TRUE(t.WaitUntil([&] { return t.Find(c.marker).first == -1; })) << t.Picture();
  }
}

// F1 in the error box of "Ausführen": what the error means and what the
// refused line was probably meant as; Enter still closes the box.
TEST(LearnerHelp, F1InTheErrorBoxExplainsTheErrorAndTheLineAsTyped) {
  Terminal t;
  t.WriteFile("p.kvx", Program({"UE1", "=A10", "PE"}));
  StartEditor(t, {"p.kvx"});
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(31, 10, " Fehlermeldung ")) << t.Picture();
  ASSERT_TRUE(t.WaitStable(100));
  OpenAndClose(t, Key::F1, " Zur Fehlermeldung ", {"Fehler 2 in Zeile 2", "Gemeint ist wohl \"=A 10\"", "Leerzeichen"},
               Key::Esc);
  // The box is still there and takes Enter as before; the line stays as
  // far as the check rewrote it.
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Find("Fehlermeldung").first == -1; })) << t.Picture();
  EXPECT_TRUE(t.WaitForText(1, 3, "=  A1     0")) << t.Picture();
}
