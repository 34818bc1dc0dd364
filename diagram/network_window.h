// A network in a window on the text screen: the editor's and the run
// screen's view of the program as a diagram. One painter for both, so
// that the ladder a learner reads while typing is the one that lights up
// while the program runs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "diagram/layout.h"
#include "diagram/network.h"
#include "ui/screen.h"

struct NetworkWindowLook {
  uint8_t left, top, right, bottom;  // the frame, 0-based, inclusive
  TextAttribute frame;
  TextAttribute text;
  TextAttribute lit;  // live: closed contacts, current, coils that are on
};

// The window's title for network `number` of count, lines first to last,
// in at most width columns: shortened as a whole, never cut.
void NetworkTitle(char* out, size_t size, const char* view, int number, int count, int first, int last, int width);
// Frames the window and fills it with network i of DiagramNetworks in
// view (live: lit from the process image), or, for a network the view
// cannot draw in the window, with the reason and the network's lines.
void PaintNetworkWindow(const NetworkWindowLook& look, int i, DiagramView view, bool live);
// A fingerprint of what PaintNetworkWindow would put into the window now,
// so that a live view repaints only when a contact, a coil or a value
// has changed.
uint64_t NetworkWindowSignature(const NetworkWindowLook& look, int i, DiagramView view, bool live);
