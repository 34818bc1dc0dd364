#include "shell/button_box.h"

#include "core/globals.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {
constexpr uint8_t BoxFill = 125;
constexpr uint8_t BoxFrame = 127;
constexpr uint8_t TitleAttr = 112;
constexpr uint8_t LabelAttr = 46;
constexpr uint8_t MarkAttr = 36;
constexpr uint8_t ButtonShadowAttr = 112;
constexpr uint8_t ButtonRow = 13;
constexpr uint8_t ShadowRow = 14;

void Cell(int col, int row, uint8_t ch, uint8_t attr) {
  ScrPutCellAt(static_cast<uint8_t>(col), static_cast<uint8_t>(row), ch, attr, 0, 1);
}

// The label from column first; the marked letter in red.
void DrawLabel(const ButtonBoxContents& c, int b, int first) {
  const Text& label = c.label[b];
  for (int i = 1; i <= label.len; ++i)
    Cell(first + i - 1, ButtonRow, label.At(i), i == c.markedPos[b] ? MarkAttr : LabelAttr);
}

void DrawNormal(const ButtonBoxContents& c, int b) {
  int s = ButtonStartColumn[b];
  DrawLabel(c, b, s);
  Cell(s + 8, ButtonRow, 220, ButtonShadowAttr);
  Cell(s, ShadowRow, ' ', ButtonShadowAttr);
  for (int col = s + 1; col <= s + 8; ++col) Cell(col, ShadowRow, 223, ButtonShadowAttr);
}

// Pressed, the button loses its shadow and moves one column to the right.
void DrawPressed(const ButtonBoxContents& c, int b) {
  int s = ButtonStartColumn[b];
  for (int col = s; col <= s + 9; ++col) Cell(col, ButtonRow, ' ', BoxFill);
  for (int col = s; col <= s + 8; ++col) Cell(col, ShadowRow, ' ', BoxFill);
  DrawLabel(c, b, s + 1);
}

void DrawBox(const ButtonBoxContents& c) {
  ScrFillBox(21, 10, 57, 15, BoxFill);
  ScrDoubleFrame(21, 10, 57, 15, BoxFrame);
  ScrShadowRow(23, 16, 59);
  ScrShadowBox(58, 11, 59, 15);
  for (int i = 1; i <= c.title.len; ++i) Cell(28 + i - 1, 11, c.title.At(i), TitleAttr);
  for (int b = 0; b < ButtonCount; ++b) DrawNormal(c, b);
}

bool PointerOn(int b) {
  int s = ButtonStartColumn[b];
  return MouseY == ButtonMouseY && MouseX >= 8 * s && MouseX <= 8 * (s + 7);
}

// An extended key is two codes; both are taken, so that a scan code can
// never be mistaken for one of the letters later on.
bool ReadKeyAnswer(const ButtonBoxContents& c, uint8_t* answer) {
  uint8_t code = KbdRead();
  if (code == 0) {
    if (KbdRead() == ScanF1) ShowButtonBoxKeys(c);
    return false;
  }
  for (int k = 0; k < c.keyCount && k < ButtonKeyCapacity; ++k)
    if (c.keys[k].code == code) {
      *answer = c.keys[k].answer;
      return true;
    }
  return false;
}
}  // namespace

uint8_t ButtonBox(const ButtonBoxContents& contents) {
  DrawBox(contents);
  MouseShow();
  bool pressed[ButtonCount] = {false, false, false};
  uint8_t dragGuard = 0;
  uint16_t lastX = 0xFFFF, lastY = 0xFFFF;
  uint8_t lastL = 0xFF;
  for (;;) {
    UpdateClock();
    MousePollBytes(&MouseX, &MouseY, &MouseL, &MouseR);
    bool busy = MouseX != lastX || MouseY != lastY || MouseL != lastL;
    lastX = MouseX;
    lastY = MouseY;
    lastL = MouseL;

    // A press held over from another button counts as one that began
    // elsewhere: a pointer report may jump straight from one button to the
    // next without ever showing the gap between them.
    int heldFrom = -1;
    for (int b = 0; b < ButtonCount; ++b)
      if (pressed[b]) heldFrom = b;

    for (int b = 0; b < ButtonCount; ++b) {
      bool mayPress = dragGuard == 0 && (heldFrom < 0 || heldFrom == b);
      if (PointerOn(b) && MouseL == 1 && mayPress) {
        if (!pressed[b]) {
          MouseHide();
          DrawPressed(contents, b);
          MouseShow();
          pressed[b] = true;
        }
      } else if (pressed[b]) {
        if (PointerOn(b) && MouseL == 0) {
          ScrCursorOn();
          return contents.answer[b];
        }
        MouseHide();
        DrawNormal(contents, b);
        MouseShow();
        pressed[b] = false;
      }
    }
    ScrCursorOff();

    if (KbdPressed()) {
      busy = true;
      uint8_t answer;
      if (ReadKeyAnswer(contents, &answer)) return answer;
    }

    bool anyPressed = pressed[0] || pressed[1] || pressed[2];
    dragGuard = (MouseL == 1 && !anyPressed) ? 1 : 0;
    if (!busy) KbdIdle();
  }
}
