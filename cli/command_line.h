// kalvex with a mode: the front ends without a screen. The program's main
// reads the command line (cli/options.h) and hands it over when it names a
// mode.
#pragma once

struct CliOptions;

// Runs the mode the options name and returns the exit status.
int RunCommandLine(const CliOptions& options);
