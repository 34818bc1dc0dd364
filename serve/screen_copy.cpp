/*
 * Keeps a libvterm terminal in step with a session's output and turns its state back into bytes or
 * text. ScreenCopyOpen must come first; until then, and after ScreenCopyClose, the other functions
 * do nothing or answer an empty string. ScreenCopyFeed passes output in, and libvterm reports mode
 * changes to OnTermProp, which notes them in the ScreenCopy. ScreenCopyReplay joins those modes
 * with the cells and cursor read from libvterm.
 */
#include "serve/screen_copy.h"

#include <vterm.h>

#include <cstring>

namespace {
// user is the ScreenCopy given in ScreenCopyOpen, so that object must stay at its address while
// the terminal is open.
int OnTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* copy = static_cast<ScreenCopy*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: copy->cursorVisible = val->boolean != 0; break;
    case VTERM_PROP_ALTSCREEN: copy->altScreen = val->boolean != 0; break;
    case VTERM_PROP_MOUSE: copy->mouse = val->number; break;
    default: break;
  }
  return 1;
}

// Only property changes are listened to; cells are fetched when a replay or a row's text is asked
// for.
const VTermScreenCallbacks Callbacks = {
    nullptr, nullptr, nullptr, OnTermProp, nullptr, nullptr, nullptr, nullptr,
};

// The answers libvterm would give to the program's queries are dropped:
// the browser's terminal answers them itself.
void DropOutput(const char*, size_t, void*) {}

// Encodes one code point: 0xE4 is below 0x800 and becomes the bytes C3 A4.
void AppendUtf8(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (cp >> 18));
    *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Adds parameters that begin with ";", to follow others in Sgr. Foreground index 9 gives ";91",
// index 200 gives ";38;5;200".
void AppendColour(std::string* out, const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    *out += fg ? ";39" : ";49";
  } else if (VTERM_COLOR_IS_INDEXED(&c)) {
    int i = c.indexed.idx;
    if (i < 8)
      *out += ";" + std::to_string((fg ? 30 : 40) + i);
    else if (i < 16)
      *out += ";" + std::to_string((fg ? 90 : 100) + i - 8);
    else
      *out += std::string(fg ? ";38;5;" : ";48;5;") + std::to_string(i);
  } else {
    *out += std::string(fg ? ";38;2;" : ";48;2;") + std::to_string(c.rgb.red) + ";" +
            std::to_string(c.rgb.green) + ";" + std::to_string(c.rgb.blue);
  }
}

// Starting with 0 clears earlier attributes, so each sequence is complete in itself: bold, colour
// 1 on the default background is ESC[0;1;31;49m.
std::string Sgr(const VTermScreenCell& c) {
  std::string s = "\x1b[0";
  if (c.attrs.bold) s += ";1";
  if (c.attrs.underline) s += ";4";
  if (c.attrs.blink) s += ";5";
  if (c.attrs.reverse) s += ";7";
  AppendColour(&s, c.fg, true);
  AppendColour(&s, c.bg, false);
  return s + "m";
}
}  // namespace

// An open copy must be closed before it is opened again, since the reset drops the pointer without
// freeing the terminal.
void ScreenCopyOpen(ScreenCopy* copy, int cols, int rows) {
  *copy = {};
  copy->vt = vterm_new(rows, cols);
  vterm_set_utf8(copy->vt, 1);
  vterm_output_set_callback(copy->vt, DropOutput, nullptr);
  copy->screen = vterm_obtain_screen(copy->vt);
  vterm_screen_enable_altscreen(copy->screen, 1);
  vterm_screen_set_callbacks(copy->screen, &Callbacks, copy);
  vterm_screen_reset(copy->screen, 1);
}

void ScreenCopyClose(ScreenCopy* copy) {
  // vterm_free releases the screen along with the terminal.
  if (copy->vt) vterm_free(copy->vt);
  *copy = {};
}

void ScreenCopyResize(ScreenCopy* copy, int cols, int rows) {
  if (copy->vt) vterm_set_size(copy->vt, rows, cols);
}

void ScreenCopyFeed(ScreenCopy* copy, const char* bytes, size_t len) {
  if (!copy->vt || len == 0) return;
  vterm_input_write(copy->vt, bytes, len);
  vterm_screen_flush_damage(copy->screen);
}

std::string ScreenCopyReplay(const ScreenCopy& copy) {
  if (!copy.vt) return {};
  int rows, cols;
  vterm_get_size(copy.vt, &rows, &cols);
  std::string out;
  out.reserve(static_cast<size_t>(rows * cols) * 4);
  // The alternate screen is chosen before anything is cleared or drawn, so that the picture lands
  // there.
  if (copy.altScreen) out += "\x1b[?1049h";
  // No autowrap while the last column is written, as the program draws.
  out += "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
  std::string last;
  for (int r = 0; r < rows; ++r) {
    // Escape sequences count rows and columns from 1, libvterm from 0.
    out += "\x1b[" + std::to_string(r + 1) + ";1H";
    for (int c = 0; c < cols;) {
      VTermScreenCell cell;
      std::memset(&cell, 0, sizeof cell);
      vterm_screen_get_cell(copy.screen, VTermPos{r, c}, &cell);
      std::string sgr = Sgr(cell);
      // Attributes are sent only where they change, also across row ends.
      if (sgr != last) {
        out += sgr;
        last = sgr;
      }
      // Blank cells are drawn as spaces so that their background colour shows.
      if (cell.chars[0] == 0 || cell.chars[0] == 0xFFFFFFFFu) {
        out += ' ';
      } else {
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) AppendUtf8(&out, cell.chars[i]);
      }
      // A wide character moves on by two columns, past its right half; the step is at least 1, so
      // the loop ends.
      c += cell.width > 1 ? cell.width : 1;
    }
  }
  out += "\x1b[0m";
  VTermPos pos;
  // The cursor is placed last, because drawing the cells moves it.
  vterm_state_get_cursorpos(vterm_obtain_state(copy.vt), &pos);
  out += "\x1b[" + std::to_string(pos.row + 1) + ";" + std::to_string(pos.col + 1) + "H";
  out += copy.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
  static constexpr const char* MouseModes[] = {"", "\x1b[?1000h\x1b[?1006h", "\x1b[?1002h\x1b[?1006h",
                                               "\x1b[?1003h\x1b[?1006h"};
  // Mode 0 needs no bytes, and the range test guards the array of four.
  if (copy.mouse > 0 && copy.mouse < 4) out += MouseModes[copy.mouse];
  return out;
}

std::string ScreenCopyRowText(const ScreenCopy& copy, int row) {
  if (!copy.vt) return {};
  int rows, cols;
  vterm_get_size(copy.vt, &rows, &cols);
  std::string out;
  for (int c = 0; c < cols; ++c) {
    VTermScreenCell cell;
    std::memset(&cell, 0, sizeof cell);
    vterm_screen_get_cell(copy.screen, VTermPos{row, c}, &cell);
    // This value marks the right half of a wide character, whose text was already taken from the
    // left half.
    if (cell.chars[0] == 0xFFFFFFFFu) continue;
    AppendUtf8(&out, cell.chars[0] ? cell.chars[0] : ' ');
  }
  return out;
}
