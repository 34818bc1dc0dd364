// The run screen's loop around the scan engine: every step paces the scan,
// exchanges the port, keeps the panel current, executes its line, reads one
// key, serves the mouse and redraws what changed, until Esc.
#pragma once

// Resets the image, draws the run screen and steps until Esc.
void RunSimulator();

// The pieces of RunSimulator, for tests and benchmarks that drive the run
// headless: StartRun does everything before the first step, RunStep one
// step; it answers false when Esc ended the run.
void StartRun();
bool RunStep();
