// A network laid out as cells: the ladder (contacts in series and parallel
// between the rail and the coils) or the function blocks (& and ≥1 boxes
// fed by their inputs), as Unicode box-drawing characters, every cell also
// marked when the live view lights it (a closed contact, a path that
// carries current, a coil that is on).
#pragma once
#include <cstdint>

#include "diagram/network.h"

inline constexpr int CanvasWidth = 160;
inline constexpr int CanvasHeight = 64;

enum class DiagramView : uint8_t { Ladder, Blocks };

struct DiagramCanvas {
  int width;   // the cells the drawing uses
  int height;
  char32_t cell[CanvasHeight][CanvasWidth];
  uint8_t lit[CanvasHeight][CanvasWidth];
};

// Why a drawable network does not fit the space it is given.
inline constexpr const char* ReasonTooWide = "Netzwerk zu breit für die Darstellung";
inline constexpr const char* ReasonTooHigh = "Netzwerk zu hoch für die Darstellung";

// Lays network d out in view into at most maxWidth × maxHeight cells
// (at most the canvas); live reads the process image for the lit marks and
// the values in the timer and counter boxes. Null when it fits, else the
// reason. A network the view cannot draw gives its own reason.
const char* LayOutNetwork(const NetworkDiagram& d, DiagramView view, int maxWidth, int maxHeight, bool live,
                          DiagramCanvas* canvas);
