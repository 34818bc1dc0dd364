// The worked examples A to X: a circuit or logic diagram beside its
// instruction list.
#pragma once
#include <cstdint>

#include "help/help_page.h"

// The first page of the example of an upper-case letter A..X, or nullptr.
const HelpPage* ExampleFirstPage(uint8_t letter);
// Its second page, or nullptr when the example fits on one page.
const HelpPage* ExampleSecondPage(uint8_t letter);
