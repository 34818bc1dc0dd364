// Page 0 as terminal output: the cells that changed since the last frame
// sent, as ECMA-48/xterm sequences, into one buffer for one write. Pure: it
// only fills the buffer and remembers what the terminal now shows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/video.h"

// Enough for a whole frame whatever the cells hold.
inline constexpr size_t RenderBufferBytes = 65536;

enum class CursorLook : int8_t { Unknown = -1, Hidden = 0, Underline = 1, Block = 2 };

struct RenderOptions {
  int colors;         // 8: bright foregrounds become bold; otherwise 16
  bool cursorShapes;  // the terminal takes DECSCUSR
};

struct RenderState {
  uint8_t ch[VidRows][VidColumns];  // what the terminal shows
  uint8_t attr[VidRows][VidColumns];
  bool valid;          // false: the next frame redraws everything
  int row;             // the terminal's cursor, -1 when not known
  int col;
  int fg;              // the current colours as PC colour numbers, -1 unknown
  int bg;
  int bold;            // 8-colour terminals only, -1 unknown
  bool visible;        // the terminal's cursor is shown
  CursorLook look;     // the shape last set
};

// Forgets what the terminal shows: the next frame clears and redraws whole.
void RenderInvalidate(RenderState& st);

// The sequences that bring the terminal from st to page, its cursor and
// shape; returns their length (0 when nothing changed).
size_t RenderFrame(RenderState& st, const VideoPage& page, CursorShape shape,
                   const RenderOptions& options, char* out);

// The one line shown while the terminal is smaller than 80 x 25.
size_t RenderTooSmall(RenderState& st, char* out);

// The cursor shape a BIOS start and end line stand for.
CursorLook CursorLookOf(CursorShape shape);

// The ANSI colour index (0..7) of a PC colour (0..7): red and blue swap.
constexpr int AnsiColor(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }
