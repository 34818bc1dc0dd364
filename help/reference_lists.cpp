// The reference lists: operations (two pages), operands and the error messages.
// Every text starts in screen column 2 (the rulers count the columns); its
// leading blanks place it.
#include "help/reference_lists.h"

namespace {
// Operation list, first page.
constexpr HelpLine OperationLines1[] = {
    //              1         2         3         4         5         6         7
    //      2345678901234567890123456789012345678901234567890123456789012345678901234
    { 1, R"(                              Operationsvorat)"_cp},
    { 3, R"(               Operationen  |      Wirkung         |      Operand)"_cp},
    { 4, R"(               ----------------------------------------------------------)"_cp},
    { 5, R"(               U            | Und-Verknüpfung      |      E  A  M  T  Z)"_cp},
    { 6, R"(               O            | Oder-Verknüpfung     |      E  A  M  T)"_cp},
    { 7, R"(               UN           | U Nicht-Verknüpfung  |      E  A  M  T)"_cp},
    { 8, R"(               ON           | O Nicht-Verknüpfung  |      E  A  M  T)"_cp},
    { 9, R"(               U(           | Und-Verknüpfung      |)"_cp},
    {10, R"(                            | Max Verschachtlungs- |)"_cp},
    {11, R"(                            | tiefe 75             |)"_cp},
    {12, R"(               O(           | Oder-Verknüpfung     |)"_cp},
    {13, R"(                            | Max Verschachtlungs- |)"_cp},
    {14, R"(                            | tiefe 75             |)"_cp},
    {15, R"(               S            | Setzen Speicher      |         A  M)"_cp},
    {16, R"(               R            | Rücksetzen Speicher  |         A  M)"_cp},
    {17, R"(               NO           | Leerzeile            |)"_cp},
    {18, R"(               =            | Zuweisung            |         A  M  T  Z)"_cp},
    {19, R"(               LKT          | Zeit Laden           |)"_cp},
    {20, R"(               LEB          | Eingangs Byte Laden  |)"_cp},
    {21, R"(               LAB          | Ausgangs Byte Laden  |)"_cp},
    {23, R"(               Weiter mit ENTER)"_cp},
};

// Operation list, second page. Its last row holds the counter load, for which
// the first page has no room.
constexpr HelpLine OperationLines2[] = {
    //              1         2         3         4         5         6         7
    //      2345678901234567890123456789012345678901234567890123456789012345678901234
    { 1, R"(                              Operationsvorat)"_cp},
    { 3, R"(               Operationen  |      Wirkung           |    Operand)"_cp},
    { 4, R"(               ----------------------------------------------------------)"_cp},
    { 5, R"(               LKF          | Konstande Laden        |)"_cp},
    { 6, R"(               LMB          | Merker Byte Laden      |)"_cp},
    { 7, R"(               Txx          | Transferiren   MB AB   |)"_cp},
    { 8, R"(               !=F          | Vergleich auf gleich   |)"_cp},
    { 9, R"(               ><F          | Vergleich auf ungleich |)"_cp},
    {10, R"(               >F           | Vergleich auf größer   |)"_cp},
    {11, R"(               <F           | Vergleich auf gleiner  |)"_cp},
    {12, R"(               >=F          | Vergleich auf größer - |)"_cp},
    {13, R"(                            | gleich                 |)"_cp},
    {14, R"(               <=F          | Vergleich auf kleiner  |)"_cp},
    {15, R"(                            | - gleich               |)"_cp},
    {16, R"(               +F           | Addieren               |)"_cp},
    {17, R"(               -F           | Subtrahieren           |)"_cp},
    {18, R"(               LKZ          | Zehler Laden           |)"_cp},
};

// Operand list.
constexpr HelpLine OperandLines[] = {
    //              1         2         3         4         5         6
    //      2345678901234567890123456789012345678901234567890123456789012345678
    { 1, R"(                             Operantenvorat)"_cp},
    { 3, R"(            Operantenart  |      Operant       |    Bedeudung)"_cp},
    { 4, R"(            -------------------------------------------------------)"_cp},
    { 5, R"(            Eingänge      | E  1 . . . E  26   |  Max  26 Eingänge)"_cp},
    { 6, R"(            Ausgänge      | A  1 . . . A  26   |  Max  26 Ausgange)"_cp},
    { 7, R"(            Merker        | M  1 . . . M 999   |  Max 999 Merker)"_cp},
    { 8, R"(            Zeiten        | T  1 . . . T  64   |  Max  64 Zeiten)"_cp},
    { 9, R"(            Zähler        | Z  1 . . . Z  64   |  Max  64 Zähler)"_cp},
};

// Error list: the numbers are those of the error box.
constexpr HelpLine ErrorLines[] = {
    //              1         2         3         4         5         6         7
    //      23456789012345678901234567890123456789012345678901234567890123456789012345
    { 1, R"(                           Fehlermeldungen)"_cp},
    { 2, R"(1.  Operation fehlt)"_cp},
    { 3, R"(2.  Operand fehlt)"_cp},
    { 4, R"(3.  PE fehlt)"_cp},
    { 5, R"(4.  Zahl zu klein)"_cp},
    { 6, R"(    Es wurde ein zu kleiner Eingang, Ausgang, Zähler oder Zeiten gewählt)"_cp},
    { 7, R"(5.  Zahl zu groß)"_cp},
    { 8, R"(    Es wurde ein zu großer Eingang, Ausgang, Zähler oder Zeiten gewählt)"_cp},
    { 9, R"(6.  (  Klammer fehlt)"_cp},
    {10, R"(7.  )  Klammer fehlt)"_cp},
    {11, R"(8.  Falsches Zeichen)"_cp},
    {12, R"(    Es wurde versucht ein Zeichen stat eine Zahl einzudragen oder es wurde)"_cp},
    {13, R"(    versucht die Einer hin zu schreiben wo normalerweise die Zehner stehn)"_cp},
    {14, R"(9.  Eingang kann nicht gesetz werden)"_cp},
    {15, R"(    Es wurde versucht mit S oder R einen Eingang/Zeitglied)"_cp},
    {16, R"(    zu setzen/rücksetzen)"_cp},
    {17, R"(10. Drucker nicht bereit)"_cp},
};
}  // namespace

// PageOf takes the array by reference, so the count comes from its type and follows each row added
// or removed: here 21 entries, for rows 1, 3 to 21 and 23. The page holds just a pointer to the
// table, which has static storage and so stays valid for the whole run. Rows 2 and 22 have no
// entry and stay blank, because ShowHelpPage draws a fresh frame first. Row 23 with the Enter
// prompt is the last row inside the frame, whose bottom edge is row 24.
const HelpPage OperationListFirstPage = PageOf(OperationLines1);
// 17 entries, for row 1 and rows 3 to 18. Enter shows this page while HelpMode is
// HelpModeOperations, which key 1 sets; ContinuationPage plays no part, as it serves the examples
// alone. Showing it changes no state, so another Enter draws it again and key 1 leads back to the
// first page. Nothing records which of the two pages is on the screen, so a third one would need
// state of its own.
const HelpPage OperationListSecondPage = PageOf(OperationLines2);
// 8 entries, for row 1 and rows 3 to 9. Placement follows the row stored in each entry, not its
// index: entry 1 holds row 3, and ShowHelpPage passes 4 to ScrGoto, which counts from 1. An
// inserted row therefore means renumbering those below it, since of two entries with the same row
// the later is written over the earlier. Enter does nothing in HelpModeOperands, so the list has
// to fit on one screen.
const HelpPage OperandListPage = PageOf(OperandLines);
// 17 entries, for rows 1 to 17, but only ten messages, because some run over several rows: message
// 8 starts in row 11 and goes on in 12 and 13, so message 9 starts in row 14. The message numbers
// are plain text and must be edited by hand when the numbering changes. Rows 18 to 23 are still
// free inside the frame. A text longer than HelpLineWidth stops the build, as HelpLine's
// constructor runs at compile time.
const HelpPage ErrorListPage = PageOf(ErrorLines);
