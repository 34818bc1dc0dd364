// kalvex with options: the modes without a screen. The program's main
// hands over the whole command line when ChooseFrontEnd finds an option.
#pragma once

// Parses the options, runs the mode and returns the exit status.
int RunCommandLine(int argc, char** argv);
