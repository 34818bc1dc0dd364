// A fresh program: the empty, unnamed program of the start-up and "Neu",
// with a controller that no run has touched. The one way to get there, for
// the main program, the front ends without a screen and the tests.
#pragma once

// Store blank, editor state and LastLine as after start-up, every per-line
// result 0 and the process image reset. Draws nothing.
void FreshProgram();
