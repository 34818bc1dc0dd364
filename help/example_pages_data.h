// The 24 worked examples, kept as page data in four files by theme.
#pragma once
#include <cstdint>

#include "help/help_page.h"

struct ExamplePages {
  uint8_t letter;
  HelpPage first;
  HelpPage second;  // count 0: the example has one page
};

extern const ExamplePages LogicExamples[8];    // A B C D I J K L
extern const ExamplePages BracketExamples[4];  // E F G H
extern const ExamplePages LatchExamples[8];    // M N O P Q R S T
extern const ExamplePages TimerExamples[4];    // U V W X
