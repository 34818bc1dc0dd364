/*
 * Fills a text window with the run screen's keys and colour samples, then shows it with the
 * controller's clock held. The rows are added between the begin and the show call, in the order
 * they are to be read.
 */
#include "runscreen/run_keys_help.h"

#include "controller/controller_clock.h"
#include "platform/clock.h"
#include "runscreen/force_marks.h"
#include "runscreen/halt_mark.h"
#include "runscreen/run_screen.h"
#include "runtime/stepping.h"
#include "ui/keys.h"
#include "ui/text_window.h"

void ShowRunScreenKeys() {
  TextWindowBegin("Tasten des Laufbildschirms"_cp);
  TextWindowAddKey("← →"_cp, "Pfeil unter den Ein- oder Ausgängen bewegen"_cp);
  TextWindowAddKey("Leertaste"_cp, "Eingang unter dem Pfeil umschalten (auch mit der Maus)"_cp);
  TextWindowAddKey("↑ ↓"_cp, "Zeiten und Zähler blättern"_cp);
  TextWindowAddKey("F4"_cp, "nächste Anlage, nach der letzten wieder die Zeiten"_cp);
  TextWindowAddKey("F3"_cp, "beim Tor: Lichtschranke unterbrechen und freigeben"_cp);
  TextWindowAddKey("F5"_cp, "Statusspalte (Bild↑ Bild↓ Pos1 blättern sie)"_cp);
  TextWindowAddKey("F6"_cp, "anhalten und weiter (\"HALT\" in der Titelzeile)"_cp);
  TextWindowAddKey("F7, F8"_cp, "angehalten: ein Zyklus bis \"PE\", eine Zeile"_cp);
  TextWindowAddKey("Tab"_cp, "Pfeil zwischen Eingängen und Ausgängen"_cp);
  TextWindowAddKey("F9"_cp, "Element unter dem Pfeil: frei, fest 1, fest 0"_cp);
  TextWindowAddKey("F10"_cp, "das Netzwerk als Kontaktplan, live (Bild↑ Bild↓)"_cp);
  TextWindowAddKey("Esc"_cp, "zurück zum Editor; alles Erzwungene wird frei"_cp);
  TextWindowAddKey("F1"_cp, "diese Tasten; die Steuerung steht so lange still"_cp);
  TextWindowAdd("Farben der Ein- und Ausgänge:"_cp);
  // The samples use the attribute constants of the screen itself, so a colour changed there
  // changes here too.
  TextWindowAddSample(" 1 "_cp, OnAttribute, "leuchtet: das Element ist 1"_cp);
  TextWindowAddSample(" 1 "_cp, OffAttribute, "aus: das Element ist 0"_cp);
  TextWindowAddSample(" 1 "_cp, ForcedOnAttribute, "fest auf 1 (F9): Tasten, Maus, Port, Programm ändern es nicht"_cp);
  TextWindowAddSample(" 1 "_cp, ForcedOffAttribute, "fest auf 0 (F9)"_cp);
  TextWindowAddSample("HALT"_cp, HaltAttribute, "in der Titelzeile: angehalten (F6)"_cp);

  // The controller's time stands while the window is open, as it does
  // paused, so that no timer runs on unseen.
  bool held = RunPaused;
  // Only a running clock is held here. For a paused run both calls are skipped, as releasing the
  // clock on closing the window would end a hold that belongs to the pause.
  if (!held) HoldControllerClock();
  TextWindowShow(ScanF1);
  // The tick count is read after the window closes, so the release gets the present time and not
  // the time of opening.
  if (!held) ReleaseControllerClock(PlatTimerTicks());
}
