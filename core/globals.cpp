/*
 * Holds the shared input flags, all zero until something writes them.
 */
#include "core/globals.h"

uint16_t MouseX = 0;
uint16_t MouseY = 0;
uint8_t MouseL = 0;
uint8_t MouseR = 0;
volatile uint8_t BreakRequest = 0;
uint8_t PortOn = 0;
