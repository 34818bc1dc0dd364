// F10 in the editor: the network under the cursor as a ladder in a window
// right of the program, F10 again as function blocks, a third time closes
// it. While open it follows the cursor's network as the learner types; it
// never changes the program.
#pragma once

// F10: ladder, function blocks, closed.
void DiagramWindowKey();
bool DiagramWindowOpen();
// After a key or a click: the window shows the cursor line's network of the
// program as it now stands.
void DiagramWindowFollow();
// The same when a click has moved the cursor to another line.
void DiagramWindowTrackCursor();
// Gives back the screen under the window, cell for cell (before anything
// that leaves the editor).
void DiagramWindowClose();
