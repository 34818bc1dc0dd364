// The menu of the 24 worked examples (key 4).
#pragma once
#include "help/help_page.h"

extern const HelpPage ExamplesMenuPage;
