/*
 * Draws the opening screen and resets the key state to match it. ShowStartMenu clears the screen,
 * draws the frame and then writes StartMenuLines; the frame's fill covers the whole screen, so it
 * has to come before the text. With HelpModeStart set, Enter and the letters do nothing until a
 * digit picks a screen.
 */
#include "help/start_menu.h"

#include <cstdint>

#include "help/help_page.h"
#include "help/help_state.h"
#include "ui/screen.h"

namespace {
// The start menu goes through ScrWriteText: its first character lands in
// column 2 * pos - 1.
struct MenuText {
  // Position 18 gives column 2 * 18 - 1 = 35, and 12 gives 23.
  uint8_t pos;
  uint8_t row;
  Text text;
};

constexpr MenuText StartMenuLines[] = {
    {18, 1, "Hilfe Menü                 Rückkehr mit ESC "_cp},
    {1, 2, " Editor:"_cp},
    {1, 3, " Es gibt max 4000 Zeilen."_cp},
    {1, 4, " Im Menü Port kann man die Parallele Schnitstelle an/ausschalten."_cp},
    {1, 5, " Somit hat man dann 5 Eingänge (E1..E5) und 8 Ausgänge (A1..A8)."_cp},
    {1, 6, " Wenn der Port eingeschaltet ist kann man die 5 Eingänge nur noch extern"_cp},
    {1, 7, " bedinen."_cp},
    {1, 9, " Ausführunsgsteil:"_cp},
    {1, 10, " Die Eingange kann man mit den Pfeiltasten steuern unzwar zeigt der Pfeil"_cp},
    {1, 11, " auf eine Nummer wenn man dan die Leertaste drückt geht der Eingang ein oder"_cp},
    {1, 12, " aus (Maus wird auch unterstützt)."_cp},
    {12, 16, "     < 1 >   Operationsvorat"_cp},
    {12, 17, "     < 2 >   Operantenvorat"_cp},
    {12, 18, "     < 3 >   Fehlermeldungen"_cp},
    {12, 19, "     < 4 >   Beisbiele"_cp},
};
}  // namespace

void ShowStartMenu() {
  ScrClear();
  ContinuationPage = NoContinuation;
  DrawHelpPageFrame();
  // 30 is also the value DrawHelpPageFrame fills the box with, so text and background match.
  for (const MenuText& line : StartMenuLines) ScrWriteText(line.pos, line.row, 30, line.text);
  HelpMode = HelpModeStart;
}
