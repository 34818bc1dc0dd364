// The modes of the command line; each returns the exit status.
#pragma once
#include "cli/options.h"

// 0 everything right; 1 a faulty program, an unreadable program file or a
// missed expectation; 2 a usage error or a faulty scenario file.
inline constexpr int ExitRight = 0;
inline constexpr int ExitFault = 1;
inline constexpr int ExitUsage = 2;
// A run or test that SIGINT, SIGTERM or SIGHUP cut short, after its report
// so far: 128 + the signal, as a shell reports a program the signal ended
// (130 for Ctrl-C).
inline constexpr int ExitSignalBase = 128;
// What a run or test cut short says on standard error; the status to exit
// with (ExitSignalBase + signal), or -1 when no stop signal came.
int StoppedStatus();

int CheckMode(const CliOptions& o);
int ListMode(const CliOptions& o);
int RunMode(const CliOptions& o);
int TableMode(const CliOptions& o);
int TestMode(const CliOptions& o);
int DiagramMode(const CliOptions& o);
int GradeMode(const CliOptions& o);
