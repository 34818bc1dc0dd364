/*
 * Turns the difference between the remembered terminal state and a page into escape sequences.
 * RenderFrame walks the cells and, for each changed one, moves the cursor, sets the colours and
 * writes the glyph, leaving out what the state says is already in place. The state is updated as
 * the bytes are produced, before they are sent, so output that gets lost must be followed by
 * RenderInvalidate.
 */
#include "platform/renderer.h"

#include <cstring>

#include "platform/cp437.h"

namespace {

// Appends without a bounds check or a closing NUL; the caller's buffer must have room for the
// whole output.
struct Out {
  char* p;
  size_t n;
  void Put(const char* s) {
    size_t k = std::strlen(s);
    std::memcpy(p + n, s, k);
    n += k;
  }
  void Put(char c) { p[n++] = c; }
  // Digits come out lowest first and are copied back in reverse; v must not be negative. 0 still
  // gives one digit.
  void Number(int v) {
    char digits[12];
    int k = 0;
    do {
      digits[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0);
    while (k > 0) p[n++] = digits[--k];
  }
};

// UTF-8 of every CP437 code, built once: the renderer's inner loop copies.
struct GlyphTable {
  char bytes[256][4];
  uint8_t len[256];
  GlyphTable() {
    for (int c = 0; c < 256; ++c) len[c] = static_cast<uint8_t>(Cp437ToUtf8(static_cast<uint8_t>(c), bytes[c]));
  }
};
const GlyphTable glyphs;

// Terminals disagree about the width of some symbols of 1..31 and 127
// (☺ ♥ ♪ ...); after one of them the cursor is placed anew.
bool WidthUnsure(uint8_t c) { return (c >= 1 && c <= 31) || c == 127; }

// A move to the right in the same row is a relative step: column 4 to 9 gives ESC[5C. Other moves
// are absolute and count from 1, so row 4, column 0 gives ESC[5H. An unknown position (-1) matches
// no row and so takes the absolute form.
void MoveTo(RenderState& st, Out& o, int row, int col) {
  if (st.row == row && st.col == col) return;
  if (st.row == row && st.col >= 0 && col > st.col) {
    int gap = col - st.col;
    o.Put("\x1b[");
    if (gap > 1) o.Number(gap);
    o.Put('C');
  } else if (row == 0 && col == 0) {
    o.Put("\x1b[H");
  } else {
    o.Put("\x1b[");
    o.Number(row + 1);
    if (col > 0) {
      o.Put(';');
      o.Number(col + 1);
    }
    o.Put('H');
  }
  st.row = row;
  st.col = col;
}

// Sends only the parts that differ. Attribute 0x1E from unknown colours: with 8 colours,
// foreground 14 becomes bold plus colour 6, giving 1;33;44; with 16 it gives 93;44.
void SetColors(RenderState& st, Out& o, uint8_t attr, const RenderOptions& options) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;  // bit 7 would be blink; nothing sets it
  bool eight = options.colors == 8;
  int bold = eight ? (fg >= 8 ? 1 : 0) : 0;
  bool fgChange = st.fg != fg;
  bool bgChange = st.bg != bg;
  bool boldChange = eight && st.bold != bold;
  if (!fgChange && !bgChange && !boldChange) return;
  o.Put("\x1b[");
  bool first = true;
  auto part = [&](int code) {
    if (!first) o.Put(';');
    o.Number(code);
    first = false;
  };
  if (boldChange) part(bold ? 1 : 22);
  if (fgChange || boldChange) part(eight ? 30 + AnsiColor(fg & 7) : (fg < 8 ? 30 : 90) + AnsiColor(fg & 7));
  if (bgChange) part(40 + AnsiColor(bg));
  o.Put('m');
  st.fg = fg;
  st.bg = bg;
  st.bold = eight ? bold : -1;
}

bool SameColors(const RenderState& st, uint8_t attr, const RenderOptions& options) {
  int fg = attr & 15;
  if (st.fg != fg || st.bg != ((attr >> 4) & 7)) return false;
  return options.colors != 8 || st.bold == (fg >= 8 ? 1 : 0);
}

void PutGlyph(RenderState& st, Out& o, int row, int col, uint8_t c) {
  std::memcpy(o.p + o.n, glyphs.bytes[c], glyphs.len[c]);
  o.n += glyphs.len[c];
  // With autowrap off the cursor stays in the last column; say unknown.
  if (col + 1 >= VidColumns || WidthUnsure(c)) {
    st.row = -1;
    st.col = -1;
  } else {
    st.row = row;
    st.col = col + 1;
  }
}

void HideCursor(RenderState& st, Out& o) {
  if (!st.visible) return;
  o.Put("\x1b[?25l");
  st.visible = false;
}

}  // namespace

void RenderInvalidate(RenderState& st) {
  st.valid = false;
  st.row = st.col = -1;
  st.fg = st.bg = st.bold = -1;
  st.visible = true;  // not known: hide it before drawing
  st.look = CursorLook::Unknown;
}

CursorLook CursorLookOf(CursorShape shape) {
  if (shape.start & 0x20) return CursorLook::Hidden;
  // The BIOS underline sits in the bottom lines of the cell (11..12 of 14);
  // a shape from the top half down is a block.
  return shape.start >= 6 ? CursorLook::Underline : CursorLook::Block;
}

size_t RenderFrame(RenderState& st, const VideoPage& page, CursorShape shape,
                   const RenderOptions& options, char* out) {
  Out o = {out, 0};
  if (!st.valid) {
    HideCursor(st, o);
    // The colours are reset before the clear, since many terminals erase with the current
    // background.
    o.Put("\x1b[0m\x1b[H\x1b[2J");
    st.row = 0;
    st.col = 0;
    st.fg = st.bg = st.bold = -1;
  }
  for (int r = 0; r < VidRows; ++r) {
    const uint8_t* ch = page.ch[r];
    const uint8_t* at = page.attr[r];
    if (st.valid && std::memcmp(st.ch[r], ch, VidColumns) == 0 &&
        std::memcmp(st.attr[r], at, VidColumns) == 0)
      continue;
    for (int c = 0; c < VidColumns; ++c) {
      if (st.valid && st.ch[r][c] == ch[c] && st.attr[r][c] == at[c]) continue;
      HideCursor(st, o);
      // A short run of unchanged plain cells in the current colours costs
      // less to write again than to step over.
      if (st.valid && st.row == r && st.col >= 0 && c > st.col && c - st.col <= 3) {
        // Going from column 10 to 12 takes two bytes as text but four as ESC[2C. The cells between
        // already match the page, because changed ones were drawn when the loop passed them.
        bool cheap = true;
        for (int k = st.col; k < c; ++k)
          cheap = cheap && ch[k] >= 32 && ch[k] < 127 && SameColors(st, at[k], options);
        if (cheap)
          for (int k = st.col; k < c; ++k) o.Put(static_cast<char>(ch[k]));
        if (cheap) st.col = c;
      }
      MoveTo(st, o, r, c);
      SetColors(st, o, at[c], options);
      PutGlyph(st, o, r, c, ch[c]);
      st.ch[r][c] = ch[c];
      st.attr[r][c] = at[c];
    }
  }
  st.valid = true;

  CursorLook look = CursorLookOf(shape);
  bool onPage = page.cursorRow < VidRows && page.cursorCol < VidColumns;
  if (look == CursorLook::Hidden || !onPage) {
    HideCursor(st, o);
  } else {
    // Output so far may have moved or hidden the cursor, so it is put back; MoveTo adds nothing if
    // it is already there. Showing it comes last, so that it does not flash at the old place.
    bool drawn = o.n > 0;
    if (drawn || !st.visible || st.row != page.cursorRow || st.col != page.cursorCol ||
        st.look != look) {
      MoveTo(st, o, page.cursorRow, page.cursorCol);
      if (options.cursorShapes && st.look != look) o.Put(look == CursorLook::Block ? "\x1b[2 q" : "\x1b[4 q");
      st.look = look;
      if (!st.visible) o.Put("\x1b[?25h");
      st.visible = true;
    }
  }
  return o.n;
}

size_t RenderTooSmall(RenderState& st, char* out) {
  Out o = {out, 0};
  RenderInvalidate(st);
  // Autowrap is on only for the message, so that a narrow terminal wraps it instead of cutting it
  // off; frames are drawn with it off.
  o.Put("\x1b[?25l\x1b[0m\x1b[H\x1b[2J\x1b[?7h");
  o.Put("Das Terminal ist zu klein: mindestens 80 \xc3\x97 25 Zeichen.");
  o.Put("\x1b[?7l");
  st.visible = false;
  return o.n;
}
