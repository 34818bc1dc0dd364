// "Port" of the File menu: the Port dialog over the editor, then the editor
// back without the menu.
#include "core/globals.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "shell/port_dialog.h"
#include "ui/input.h"
#include "ui/screen.h"

bool ItemPort() {
  MouseHide();
  ScrRestore(SaveSlotBase);
  ScrSave(SaveSlotChild);
  MouseShow();
  uint8_t answer = PortDialog();
  if (answer == PortAnswerOn) PortOn = 1;
  if (answer == PortAnswerOff) PortOn = 0;
  MouseHide();
  ScrRestore(SaveSlotChild);
  // The dialog kept the clock running, so the screen put back may show a
  // minute that has passed: the next pass draws the clock again.
  ShownMinute = 999;
  MenuOpen = 0;
  MouseShow();
  return false;
}
