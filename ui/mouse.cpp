#include "platform/input.h"
#include "ui/input.h"

namespace {
// The driver's pointer counter: shown at 0, hidden below. The terminal draws
// its own pointer, so the count is kept only for the callers' pairing.
int pointerLevel = -1;
}  // namespace

bool MouseReset() {
  pointerLevel = -1;
  return PlatMouseReset();
}

void MouseShow() {
  if (pointerLevel < 0) ++pointerLevel;
}

void MouseHide() { --pointerLevel; }

void MousePoll(uint16_t* x, uint16_t* y, bool* left, bool* right) {
  MouseReport r = PlatMousePoll();
  *x = r.x;
  *y = r.y;
  *left = r.left;
  *right = r.right;
}

void MouseMoveTo(uint16_t x, uint16_t y) { PlatMouseMoveTo(x, y); }

int MouseVisibility() { return pointerLevel; }

void MousePollBytes(uint16_t* x, uint16_t* y, uint8_t* left, uint8_t* right) {
  bool l = false, r = false;
  MousePoll(x, y, &l, &r);
  *left = l ? 1 : 0;
  *right = r ? 1 : 0;
}
