// F1 and F8 of the editor: the keys of the screen in use, and the hints on
// the program as "Ausführen" would check it. Both are windows over the
// screen that go away with Esc and change nothing.
#include <cstring>

#include "core/store.h"
#include "lang/check_line.h"
#include "lang/hints.h"
#include "shell/button_box.h"
#include "shell/commands.h"
#include "ui/keys.h"
#include "ui/text_window.h"

namespace {
// The lines as the user typed them, while the check of F8 works on the
// store; the check rewrites lines in place and F8 must leave them as they are.
ProgramLine typedLines[MaxLines + 1];
}  // namespace

// ExtendedKey calls this for F1 while the File menu is closed. The rows are literals with no link
// to the key handling, so a key changed in ExtendedKey or OrdinaryKey needs its row changed here
// by hand.
void ShowEditorKeys() {
  TextWindowBegin("Tasten des Editors"_cp);
  TextWindowAddKey("← → ↑ ↓"_cp, "Cursor bewegen"_cp);
  TextWindowAddKey("Pos1, Ende"_cp, "an den Anfang, hinter das Ende der Zeile"_cp);
  TextWindowAddKey("Bild↑, Bild↓"_cp, "21 Zeilen zurück, weiter"_cp);
  TextWindowAddKey("Strg-Bild↑"_cp, "an die erste Zeile; Strg-Bild↓ an die letzte"_cp);
  TextWindowAddKey("Enter"_cp, "neue Zeile (der Rest der Zeile wandert mit)"_cp);
  TextWindowAddKey("Rücktaste"_cp, "Zeichen davor löschen; in Spalte 1 die ganze Zeile"_cp);
  TextWindowAddKey("Entf"_cp, "Zeichen unter dem Cursor löschen"_cp);
  TextWindowAddKey("Einfg"_cp, "Einfügen oder Überschreiben"_cp);
  TextWindowAddKey("Alt-D"_cp, "Menü \"Datei\" (F1 zeigt dort seine Tasten)"_cp);
  TextWindowAddKey("F2, F3"_cp, "Speichern, Öffnen"_cp);
  TextWindowAddKey("Alt-A"_cp, "\"Ausführen\": prüfen und laufen lassen"_cp);
  TextWindowAddKey("Alt-H"_cp, "\"Help\": Operationen, Operanden, Fehler, Beispiele"_cp);
  TextWindowAddKey("Alt-S"_cp, "\"DOS shell\" bis exit"_cp);
  TextWindowAddKey("Alt-E"_cp, "Programm beenden"_cp);
  TextWindowAddKey("F1"_cp, "diese Tasten"_cp);
  TextWindowAddKey("F8"_cp, "Hinweise zu Zeilen, die anders wirken könnten als gedacht"_cp);
  TextWindowAddKey("F10"_cp, "Netzwerk am Cursor: Kontaktplan, Funktionsplan, zurück"_cp);
  TextWindowAdd(""_cp);
  TextWindowAdd("Zeilen werden kurz geschrieben: UE1, =A1, =A 10, LKT10, SET1."_cp);
  TextWindowShow(ScanF1);
}

// The F1 counterpart for an open File menu, chosen by ExtendedKey when MenuOpen is not 0.
void ShowMenuKeys() {
  TextWindowBegin("Tasten des Menüs Datei"_cp);
  TextWindowAddKey("↑ ↓"_cp, "Eintrag wählen"_cp);
  TextWindowAddKey("Enter"_cp, "den gewählten Eintrag ausführen"_cp);
  // The letters and the names pair up by position, F with "Öffnen" through P with "Port".
  // IsItemLetter accepts the same six in either case.
  TextWindowAddKey("F N S C D P"_cp, "Öffnen, Neu, Speichern, Speichern unter, Drucken, Port"_cp);
  TextWindowAddKey("Alt-E"_cp, "Beenden"_cp);
  TextWindowAddKey("Esc"_cp, "Menü schließen"_cp);
  // ExtendedKey runs Alt-A without looking at MenuOpen, whereas TitleClicks ignores a click on
  // that title while the menu is open.
  TextWindowAddKey("Alt-A"_cp, "\"Ausführen\", auch bei offenem Menü"_cp);
  TextWindowAddKey("F1"_cp, "diese Tasten"_cp);
  TextWindowShow(ScanF1);
}

// Called from inside OpenDialog's key loop, which carries on afterwards with the same selection.
void ShowOpenDialogKeys() {
  TextWindowBegin("Tasten beim Öffnen"_cp);
  TextWindowAddKey("↑ ↓"_cp, "Eintrag wählen"_cp);
  // The 14 is written out and does not follow OpenListRows; it matches the list's screen rows 5 to
  // 18.
  TextWindowAddKey("Bild↑, Bild↓"_cp, "14 Einträge zurück, weiter"_cp);
  TextWindowAddKey("Enter"_cp, "die Datei öffnen, oder in das Verzeichnis wechseln"_cp);
  TextWindowAddKey("Esc"_cp, "abbrechen"_cp);
  // OpenDialog tests these spots in pixels, 8 to a cell: x 392 with y 40 or 144 is column 49, rows
  // 5 and 18, and x 240 with y 32 is column 30, row 4.
  TextWindowAddKey("Maus"_cp, "die Pfeile der Leiste blättern, das Feld oben links bricht ab"_cp);
  TextWindowAddKey("F1"_cp, "diese Tasten"_cp);
  TextWindowShow(ScanF1);
}

void ShowNameEntryKeys() {
  TextWindowBegin("Tasten der Namenseingabe"_cp);
  TextWindowAddKey("Zeichen"_cp, "der Name, höchstens 8 Zeichen; .KVX kommt dazu"_cp);
  TextWindowAddKey("Rücktaste"_cp, "das letzte Zeichen löschen"_cp);
  TextWindowAddKey("Enter"_cp, "unter diesem Namen speichern"_cp);
  TextWindowAddKey("Esc"_cp, "abbrechen"_cp);
  TextWindowAddKey("F1"_cp, "diese Tasten"_cp);
  TextWindowShow(ScanF1);
}

// Builds the help from the box's own labels and answers, so a changed button needs no change here.
void ShowButtonBoxKeys(const ButtonBoxContents& box) {
  Text title = "Tasten: "_cp;
  title.Append(TrimLeft(TrimRight(box.title)));
  TextWindowBegin(title);
  for (int b = 0; b < ButtonCount; ++b) {
    Text key;
    // markedPos counts from 1 within the label as stored, padding included, so the letter is taken
    // before any trimming: in "  Ja" position 3 is the J.
    key.Append(box.label[b].At(box.markedPos[b]));
    Text does = "oder ein Klick auf "_cp;
    does.Append(TrimLeft(TrimRight(box.label[b])));
    TextWindowAddKey(key, does);
  }
  // Code 27 is Esc. It has no label to show, so it is explained through the button that gives the
  // same answer.
  for (int k = 0; k < box.keyCount && k < ButtonKeyCapacity; ++k)
    if (box.keys[k].code == 27) {
      Text does = "wie "_cp;
      for (int b = 0; b < ButtonCount; ++b)
        if (box.answer[b] == box.keys[k].answer) does.Append(TrimLeft(TrimRight(box.label[b])));
      TextWindowAddKey("Esc"_cp, does);
    }
  TextWindowAddKey("F1"_cp, "diese Tasten"_cp);
  TextWindowShow(ScanF1);
}

// Copies the lines out, checks the store, copies them back, and only then builds the window from
// the verdict, HintList and typedLines.
void ShowProgramHints() {
  // Checked as "Ausführen" checks it, on the store, and given back as typed.
  LineNumber last = LastLine;
  // Line numbers index the array directly, so element 0 stays unused and MaxLines is the last
  // valid index.
  for (LineNumber n = 1; n <= last && n <= MaxLines; ++n) typedLines[n] = StoreLine(n);
  ProgramVerdict verdict = CheckLines();
  // This has to run before the lines are put back, as it follows the check on the store. After an
  // error it is skipped, so HintList is not refilled and the error branch must not read it.
  if (verdict.code == 0) FindProgramHints();
  // Runs for either verdict, since a check that stops at an error may already have rewritten
  // lines.
  for (LineNumber n = 1; n <= last && n <= MaxLines; ++n) StoreLine(n) = typedLines[n];

  TextWindowBegin("Hinweise zum Programm"_cp);
  if (verdict.code != 0) {
    Text t = "Zeile "_cp;
    t.Append(NumberText(verdict.line, 0));
    t.Append(": Fehler "_cp);
    t.Append(NumberText(verdict.code, 0));
    t.Append(":"_cp);
    t.Append(*verdict.message);
    TextWindowAdd(t, 2);
    bool endFollows = false;
    for (LineNumber n = static_cast<LineNumber>(verdict.line + 1); n <= last && n <= MaxLines; ++n) {
      ProgramLine l = typedLines[n];
      for (uint8_t& c : l.ch) c = UpperChar(c);
      if (std::memcmp(l.ch, "PE ", 3) == 0) endFollows = true;
    }
    Text hint;
    // The range test comes first because verdict.line is used as an index; outside 1..last the
    // error is shown without a hint.
    if (verdict.line >= 1 && verdict.line <= last &&
        RefusedLineHint(typedLines[verdict.line], verdict.code, endFollows, &hint))
      TextWindowAdd(hint, 2);
    TextWindowAdd("\"Ausführen\" zeigt diesen Fehler und läuft nicht."_cp, 2);
  } else if (HintList.count == 0) {
    TextWindowAdd("Keine Hinweise: nichts im Programm, was überraschen könnte."_cp);
  } else {
    for (int i = 0; i < HintList.count; ++i) {
      Text t = "Zeile "_cp;
      t.Append(NumberText(HintList.hint[i].line, 0));
      t.Append(": "_cp);
      t.Append(HintList.hint[i].text);
      TextWindowAdd(t, 2);
    }
    // The closing row gives the number of dropped hints and is left out when there are none.
    if (HintList.dropped > 0) {
      Text t = "und "_cp;
      t.Append(NumberText(HintList.dropped, 0));
      t.Append(" weitere Hinweise"_cp);
      TextWindowAdd(t);
    }
  }
  TextWindowShow(ScanF8);
}
