/*
 * Fills the shared ErrorBox record, draws the numbered box from the same values and holds the user
 * in a key loop until the box is dismissed. F1 in that loop builds a help window from the record,
 * so the record has to be filled before the wait begins. The checker stores the typed line in the
 * record first, then calls ReportError, which draws and waits.
 */
#include "lang/checker.h"
#include "lang/hints.h"
#include "lang/line_format.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/text_window.h"

uint8_t CheckError = 0;
ErrorBoxRecord ErrorBox;

namespace {
// What each error means and how it is usually mended, for F1 in the box.
Text Meaning(ErrorCode code) {
  switch (code) {
    case ErrOperationMissing:
      return "Die Zeile beginnt mit keiner Operation (U, UN, O, ON, U(, O(, ), S, R, =, L, T, SE, SI, ZV, ZR, die Vergleiche, +F, -F, NO, PE). Eine leere Zeile ist keine Anweisung; nach U und O steht kein einzelnes Leerzeichen."_cp;
    case ErrOperandMissing:
      return "Nach der Operation steht kein Operand in der erwarteten Form, meist ein Leerzeichen zu viel oder zu wenig: UE1, UNE1, =A1, =A 10, LKT10, SET1."_cp;
    case ErrEndMissing: return "Das Programm endet mit einer Zeile PE."_cp;
    case ErrNumberTooSmall:
    case ErrNumberTooLarge:
      // Both number errors share this text because it lists the ranges themselves. They repeat the
      // limits in OperandForms, so a range changed there must be changed here too.
      return "Die Nummer liegt außerhalb ihres Bereichs: E und A 1 bis 26, M 1 bis 999, T und Z 1 bis 64, EB und AB 0 bis 2, MB 1 bis 124."_cp;
    case ErrOpenBracketMissing: return "Bis PE stehen mehr \")\" als \"U(\" und \"O(\"."_cp;
    case ErrCloseBracketMissing: return "Bis PE stehen mehr \"U(\" und \"O(\" als \")\"."_cp;
    case ErrWrongCharacter:
      return "Die Nummer ist keine Zahl: Ziffern, davor höchstens + oder -, oder $ und Hexadezimalziffern, ohne Leerzeichen dazwischen."_cp;
    case ErrCannotSet: return "S, R, SE und SI setzen keinen Eingang, S und R keine Zeit (die startet L KT mit SE oder SI)."_cp;
    case ErrPrinterNotReady: return "Es gibt keinen Standarddrucker, oder er nimmt den Auftrag nicht an."_cp;
    case ErrShellMissing: return "Die Shell ließ sich nicht starten."_cp;
    case ErrNotSaved: return "Die Datei ließ sich nicht schreiben; das Programm bleibt als geändert markiert."_cp;
    case ErrFileCut: return "Die Datei war länger, als das Programm fassen kann; die genannte Zeile ist die erste, die fehlt."_cp;
    // An unlisted code gives an empty text, which ShowErrorHelp still adds to the window.
    default: return {};
  }
}

// F1 in the box: the error's meaning, and for a refused line what it was
// probably meant as.
void ShowErrorHelp() {
  const ErrorBoxRecord& b = ErrorBox;
  TextWindowBegin("Zur Fehlermeldung"_cp);
  Text head = "Fehler "_cp;
  head.Append(NumberText(b.code, 0));
  if (b.line != 0) {
    head.Append(" in Zeile "_cp);
    head.Append(NumberText(b.line, 0));
  }
  // No blank is added after the colon because a message such as " 'PE' Fehlt " brings its own:
  // "Fehler 3 in Zeile 5: 'PE' Fehlt ".
  head.Append(":"_cp);
  head.Append(b.message);
  TextWindowAdd(head, 2);
  TextWindowAdd(Meaning(b.code), 2);
  Text hint;
  // typedKnown is tested first, since typed may otherwise hold the line of an earlier error.
  // RefusedLineHint returns false for codes other than 1 and 2, and then no hint is added.
  if (b.typedKnown && RefusedLineHint(b.typed, b.code, b.programEndFollows, &hint)) TextWindowAdd(hint, 2);
  TextWindowAdd(""_cp);
  TextWindowAdd("Esc oder Enter schließt die Meldung."_cp);
  TextWindowShow(ScanF1);
}
}  // namespace

void DrawErrorFrame() {
  ScrFillBox(21, 10, 56, 13, 119);
  ScrDoubleFrame(21, 10, 56, 13, 127);
  // The shadow lies two columns right and one row below the box: columns 21 to 56 become 23 to 58,
  // rows 10 to 13 become 11 to 14.
  ScrShadowRow(23, 14, 58);
  ScrShadowBox(57, 11, 58, 13);
  ScrWriteText(16, 10, 116, " Fehlermeldung "_cp);
}

void ShowErrorBox(uint8_t code, const Text& message, LineNumber line) {
  // Only these three fields are set here; typed, typedKnown and programEndFollows keep what
  // CheckProgram stored before reporting.
  ErrorBox.code = code;
  ErrorBox.message = message;
  ErrorBox.line = line;
  DrawErrorFrame();
  Text head = "Fehler "_cp;
  head.Append(NumberText(code, 3));
  head.Append("             Linie: "_cp);
  head.Append(NumberText(line, 3));
  ScrWriteText(12, 11, 112, head);
  ScrWriteText(12, 12, 112, message);
  ScrCursorOff();
}

void WaitEscOrEnter() {
  // Set here and not in ShowErrorBox, so drawing the box alone leaves the flag unchanged.
  CheckError = 1;
  // Each code is compared in turn, the scan code of an extended key too.
  uint8_t code;
  for (;;) {
    if (!KbdNextCode(&code, KeyExtended::Kept)) continue;
    // The scan code of an extended key is compared too, as its own code;
    // F1 explains the error.
    if (code == 0) {
      // An extended key arrives as 0 followed by its scan code, so the second half must be read
      // here. After F1 the loop goes on waiting.
      code = KbdRead();
      if (code == ScanF1) ShowErrorHelp();
    }
    if (code == 27 || code == 13) break;
  }
  // Keeps a later error that has no typed line, such as one from printing, from showing this
  // line's hint.
  ErrorBox.typedKnown = false;
}

void ReportError(uint8_t code, const Text& message, LineNumber line) {
  ShowErrorBox(code, message, line);
  WaitEscOrEnter();
}
