/*
 * Defines the shared key state, starting with no second page pending.
 */
#include "help/help_state.h"

uint8_t HelpMode = HelpModeStart;
uint8_t ContinuationPage = NoContinuation;
