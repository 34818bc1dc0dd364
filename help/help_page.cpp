#include "help/help_page.h"

#include "ui/screen.h"

void DrawHelpPageFrame() {
  ScrFillBox(0, 0, 79, 24, 30);
  ScrDoubleFrame(0, 0, 79, 24, 31);
}

void ShowHelpPage(const HelpPage& page) {
  ScrClear();
  DrawHelpPageFrame();
  for (int i = 0; i < page.count; ++i) {
    const HelpLine& line = page.lines[i];
    // Console text takes the attribute of the cells it lands on: the frame's.
    ScrGoto(3, static_cast<uint8_t>(line.row + 1));
    ScrWriteConsole(line.AsText());
    ScrWriteConsole("\r\n"_cp);
  }
}
