// Which world the programs run in: the terminal, or a script for tests and
// benchmarks. The Parts never look at this; only platform/ does.
#pragma once

enum class PlatformMode { Terminal, Headless };

extern PlatformMode PlatMode;

// Headless: input and clock come from the script, the screen stays in memory.
void PlatStartHeadless();
