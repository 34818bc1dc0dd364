// Starting another program in the terminal and waiting for it: the shell
// and the help viewer. The caller gives the terminal away first
// (SessionSuspend) and takes it back afterwards (SessionResume).
#pragma once

// Runs the program at path with the given arguments (argv[0] first, a null
// pointer last) in the foreground of the terminal, so that Ctrl-C and Ctrl-Z
// go to it, and waits until it ends. Returns 0 when it ran, whatever its exit
// status, or the error number of a start that failed.
int ChildRun(const char* path, const char* const argv[]);

// True when path names a regular file this process may execute: a start
// that would fail for want of the program is known before the terminal is
// handed over.
bool ChildCanStart(const char* path);

// The user's login shell from the password database, or /bin/sh when the
// entry names none. Written into out (capacity n, always terminated).
void ChildLoginShell(char* out, int n);

// The directory of the running executable (from the process itself, never
// the current directory), without a trailing "/"; false when it cannot be
// found or does not fit.
bool ChildOwnDirectory(char* out, int n);
