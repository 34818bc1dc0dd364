// F10 on the run screen: the network of the status column's marked line
// (or of line 1) as a ladder in the middle of the screen, live from the
// controller's image: closed contacts, the paths that carry current and
// the coils that are on in the lamp colour, timers and counters with their
// values. F10 again shows function blocks, a third time gives the screen
// back; PgUp and PgDn go to the previous and the next network meanwhile.
// The window stands where the timer panel and the plants draw, so they
// wait while it is shown; the status column stays beside it.
#pragma once
#include <cstdint>

// A run starts without the window.
void ResetLiveDiagram();
bool LiveDiagramShown();
// F10: ladder (of markLine's network, line 1 when 0), blocks, closed.
void LiveDiagramKey(int markLine);
// PgUp (73) or PgDn (81) while shown: the network before or after.
void LiveDiagramTurn(uint8_t scan);
// At a poll point when a frame is due (and at every one while the run is
// held, so that a stepped line shows at once): the window from the image
// as it is, when that differs from what it shows.
void LiveDiagramRedraw(bool due);
// A key that draws in the middle of the screen (F4, F5, the panel's Up
// and Down) is served with the window off and the window back after it,
// fitted beside the status column when that is shown.
void LiveDiagramStepAside();
void LiveDiagramStepBack();
