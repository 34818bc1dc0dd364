// Draws with the toolkit in a real terminal and echoes what the keyboard and
// the mouse deliver, so the end-to-end tests can read both back.
//
//   toolkit_demo grid    all 256 glyphs and the 16 x 8 colour pairs
//   toolkit_demo box     desktop, boxes, frames, shadows, hot text, console text
//   toolkit_demo slots   a different screen saved into each slot, then blank;
//                        keys 1 4 5 6 restore that slot, c clears
//   toolkit_demo console rows of colour written through the console output,
//                        scrolled up by a line feed on row 24
//   toolkit_demo echo    blank, mouse on; every key code and mouse change echoed
//
// In "echo" and "grid" each KbdRead code is echoed on row 23 and every
// MousePoll change on row 24; row 22 counts the extended keys after whose 0
// KbdPressed already saw another key waiting. In every mode F10 twice in a row ends the
// program; apart from the keys of "slots" no key is a command, so every
// named key can be echoed.
#include <cstdlib>
#include <cstring>

#include "platform/session.h"
#include "tests/progs/toolkit_demo.h"
#include "ui/input.h"
#include "ui/screen.h"
#include "platform/text.h"

namespace {

uint8_t lastKeys[demo::KeysShown];
long keyCount = 0;
MouseState lastMouse[demo::MouseChangesShown];
long mouseCount = 0;
long pressedAfterZero = 0;

void DrawGrid() {
  ScrClear();
  for (int code = 0; code < 256; ++code)
    ScrPutCellAt(static_cast<uint8_t>(demo::GlyphCol(code)), static_cast<uint8_t>(demo::GlyphRow(code)),
                 static_cast<uint8_t>(code), demo::GlyphAttr, 0, 1);
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      auto attr = static_cast<TextAttribute>(bg * 16 + fg);
      auto col = static_cast<uint8_t>(demo::ColourCol(fg));
      auto row = static_cast<uint8_t>(demo::ColourRow(bg));
      ScrPutCellAt(col, row, demo::ColourLetter(fg), attr, 0, 1);
      ScrPutCellAt(static_cast<uint8_t>(col + 1), row, 219, attr, 0, 1);
      ScrPutCellAt(static_cast<uint8_t>(col + 2), row, demo::ColourBackgroundLetter(bg), attr, 0, 1);
    }
}

void DrawBox() {
  ScrDesktop();
  ScrWriteHotText(0, 0, "    ~Datei    ~Ausführen    ~Port"_cp);
  // A dialog as the programs draw one: filled, framed, a button with its
  // one-cell shadow, the drop shadow around it.
  ScrFillBox(21, 8, 56, 14, 119);
  ScrDoubleFrame(21, 8, 56, 14, 127);
  ScrWriteText(18, 9, 112, " Hinweis "_cp);
  ScrWriteText(12, 13, 46, "   AN   "_cp);
  ScrWriteText(16, 13, 112, "▄"_cp);
  ScrShadowBox(57, 9, 58, 14);
  ScrShadowRow(23, 15, 58);
  ScrFillBox(2, 2, 12, 5, 31);
  ScrSingleFrame(2, 2, 12, 5, 31);
  // Console text keeps the colours of the box it lands in.
  ScrFillBox(2, 17, 40, 19, 30);
  ScrGoto(4, 18);
  ScrWriteConsole("Zeile eins\r\nZweite Zeile"_cp);
}

void DrawConsole() {
  for (int row = 0; row < 25; ++row)
    ScrFillBox(0, static_cast<uint8_t>(row), 79, static_cast<uint8_t>(row), demo::ConsoleAttr(row));
  ScrGoto(1, 1);
  for (int row = 0; row < 25; ++row) {
    ScrWriteConsole("Zeile "_cp);
    ScrWriteConsole(NumberText(row, 2));
    if (row < 24) ScrWriteConsole("\r\n"_cp);
  }
  // The line feed on row 24 scrolls everything up one row.
  ScrWriteConsole("\r\nneu"_cp);
}

void DrawSlots() {
  for (int slot : demo::Slots) {
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col)
        ScrPutCellAt(static_cast<uint8_t>(col), static_cast<uint8_t>(row), demo::SlotChar(slot, col, row),
                     demo::SlotAttr(slot, col, row), 0, 1);
    ScrSave(static_cast<uint8_t>(slot));
  }
  ScrClear();
}

// The whole row from column 0, blank after the text.
void WriteRow(int row, const Text& line) {
  for (int col = 0; col < 80; ++col)
    ScrPutCellAt(static_cast<uint8_t>(col), static_cast<uint8_t>(row), col < line.len ? line.ch[col] : 32, 7,
                 0, 1);
}

void ShowKeys() {
  Text line;
  line.Append('K');
  line.Append(NumberText(keyCount, 5));
  line.Append(':');
  long shown = keyCount < demo::KeysShown ? keyCount : demo::KeysShown;
  for (long i = 0; i < shown; ++i) line.Append(NumberText(lastKeys[demo::KeysShown - shown + i], 4));
  WriteRow(demo::KeyRow, line);
}

void ShowPressed() {
  Text line;
  line.Append('P');
  line.Append(NumberText(pressedAfterZero, 5));
  WriteRow(demo::PressedRow, line);
}

void ShowMouse() {
  Text line;
  line.Append('M');
  line.Append(NumberText(mouseCount, 5));
  line.Append(':');
  long shown = mouseCount < demo::MouseChangesShown ? mouseCount : demo::MouseChangesShown;
  for (long i = 0; i < shown; ++i) {
    const MouseState& m = lastMouse[demo::MouseChangesShown - shown + i];
    line.Append(NumberText(m.x, 5));
    line.Append(',');
    line.Append(NumberText(m.y, 3));
    line.Append(',');
    line.Append(m.left ? '1' : '0');
    line.Append(m.right ? '1' : '0');
  }
  WriteRow(demo::MouseRow, line);
}

void RecordKey(uint8_t code) {
  std::memmove(lastKeys, lastKeys + 1, sizeof lastKeys - 1);
  lastKeys[demo::KeysShown - 1] = code;
  ++keyCount;
}

void RecordMouse(const MouseState& m) {
  std::memmove(lastMouse, lastMouse + 1, sizeof lastMouse - sizeof lastMouse[0]);
  lastMouse[demo::MouseChangesShown - 1] = m;
  ++mouseCount;
}

bool QuitTyped() {
  return keyCount >= 4 && lastKeys[demo::KeysShown - 4] == 0 && lastKeys[demo::KeysShown - 3] == 68 &&
         lastKeys[demo::KeysShown - 2] == 0 && lastKeys[demo::KeysShown - 1] == 68;
}

void Quit() {
  SessionEnd();
  std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "echo";
  SessionOptions options;
  options.interruptIsBreak = false;  // Ctrl-C is echoed as key 3
  if (!SessionStart(options)) return 0;
  SessionOnHangup(Quit);
  KbdReset();
  // The echo rows would cover what "box" and "slots" draw on rows 23 and 24.
  bool echo = std::strcmp(mode, "echo") == 0 || std::strcmp(mode, "grid") == 0;
  if (std::strcmp(mode, "grid") == 0)
    DrawGrid();
  else if (std::strcmp(mode, "box") == 0)
    DrawBox();
  else if (std::strcmp(mode, "console") == 0)
    DrawConsole();
  else if (std::strcmp(mode, "slots") == 0)
    DrawSlots();
  else
    ScrClear();
  MouseState mouse{0, 0, false, false};
  if (std::strcmp(mode, "echo") == 0) {
    MouseReset();
    MouseMoveTo(0, 0);
  }
  if (echo) {
    ShowKeys();
    ShowMouse();
    ShowPressed();
  }
  for (;;) {
    bool busy = false;
    MouseState now{};
    MousePoll(&now.x, &now.y, &now.left, &now.right);
    if (now.x != mouse.x || now.y != mouse.y || now.left != mouse.left || now.right != mouse.right) {
      mouse = now;
      RecordMouse(now);
      if (echo) ShowMouse();
      busy = true;
    }
    if (KbdPending == 1 || KbdPressed()) {
      uint8_t code = KbdRead();
      RecordKey(code);
      if (code == 0 && KbdPending == 1 && KbdPressed()) ++pressedAfterZero;
      if (echo) {
        ShowKeys();
        ShowPressed();
      } else if (code == '1' || code == '4' || code == '5' || code == '6') {
        ScrRestore(static_cast<uint8_t>(code - '0'));
      } else if (code == 'c') {
        ScrClear();
      }
      if (QuitTyped()) break;
      busy = true;
    }
    if (!busy) KbdIdle();
  }
  SessionEnd();
  return 0;
}
