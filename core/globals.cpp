#include "core/globals.h"

#include "ui/input.h"

uint16_t MouseX = 0;
uint16_t MouseY = 0;
uint8_t MouseL = 0;
uint8_t MouseR = 0;
volatile uint8_t BreakRequest = 0;
uint8_t PortOn = 0;

void PollMouseGlobals() {
  bool left, right;
  MousePoll(&MouseX, &MouseY, &left, &right);
  MouseL = left ? 1 : 0;
  MouseR = right ? 1 : 0;
}
