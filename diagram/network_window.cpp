#include "diagram/network_window.h"

#include <cstdio>
#include <cstring>

#include "platform/cp437.h"

namespace {
NetworkDiagram Network;
DiagramCanvas Canvas;

// The screen code of a drawing's character; the box-drawing block is
// looked up once.
uint8_t ScreenCode(char32_t c) {
  static uint8_t boxes[128];
  static bool filled = false;
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  if (c >= 0x2500 && c < 0x2580) {
    if (!filled) {
      for (int i = 0; i < 128; ++i) {
        int code = UnicodeToCp437(static_cast<char32_t>(0x2500 + i));
        boxes[i] = code < 0 ? '?' : static_cast<uint8_t>(code);
      }
      filled = true;
    }
    return boxes[c - 0x2500];
  }
  int code = UnicodeToCp437(c);
  return code < 0 ? '?' : static_cast<uint8_t>(code);
}

// A UTF-8 text at (col, row), cut at the window's right edge; answers the
// columns it took.
int PutText(int col, int row, int right, const char* utf8, TextAttribute attr) {
  uint8_t code[256];
  int n = Utf8ToCp437Text(utf8, code, sizeof code);
  if (n < 0) n = 0;
  int x = col;
  for (int i = 0; i < n && x <= right; ++i, ++x)
    ScrPutCellAt(static_cast<uint8_t>(x), static_cast<uint8_t>(row), code[i], attr, 0, 1);
  return x - col;
}

// The words of text over the rows from row on, broken at blanks; answers
// the next free row.
int PutWrapped(int left, int right, int row, int bottom, const char* text, TextAttribute attr) {
  int width = right - left + 1;
  const char* p = text;
  while (*p != 0 && row <= bottom) {
    // Count characters, not bytes, up to the width.
    const char* end = p;
    const char* lastBlank = nullptr;
    int chars = 0;
    while (*end != 0 && chars < width) {
      if (*end == ' ') lastBlank = end;
      ++end;
      while ((static_cast<unsigned char>(*end) & 0xC0) == 0x80) ++end;
      ++chars;
    }
    if (*end != 0 && lastBlank != nullptr) end = lastBlank;
    char piece[256];
    size_t len = static_cast<size_t>(end - p) < sizeof piece - 1 ? static_cast<size_t>(end - p) : sizeof piece - 1;
    std::memcpy(piece, p, len);
    piece[len] = 0;
    PutText(left, row++, right, piece, attr);
    p = end;
    while (*p == ' ') ++p;
  }
  return row;
}
}  // namespace

void NetworkTitle(char* out, size_t size, const char* view, int number, int count, int first, int last, int width) {
  // From the whole words to the bare numbers: the first that fits, so a
  // narrow window (the run screen's beside the status column) never shows
  // a number cut in half.
  int n = std::snprintf(out, size, " %s  Netzwerk %d von %d: Zeilen %d-%d ", view, number, count, first, last);
  if (n > width) n = std::snprintf(out, size, " %s  Netzwerk %d/%d: Zeilen %d-%d ", view, number, count, first, last);
  if (n > width) n = std::snprintf(out, size, " %s %d/%d: Zeilen %d-%d ", view, number, count, first, last);
  if (n > width) n = std::snprintf(out, size, " %s %d/%d: %d-%d ", view, number, count, first, last);
  if (n > width) n = std::snprintf(out, size, " %s %d/%d ", view, number, count);
  if (n > width) std::snprintf(out, size, " %s ", view);
}

void PaintNetworkWindow(const NetworkWindowLook& look, int i, DiagramView view, bool live) {
  int left = look.left + 1, right = look.right - 1, top = look.top + 1, bottom = look.bottom - 1;
  ScrFillBox(look.left, look.top, look.right, look.bottom, look.text);
  ScrSingleFrame(look.left, look.top, look.right, look.bottom, look.frame);
  const char* name = view == DiagramView::Ladder ? "KOP" : "FUP";
  if (i < 0 || i >= DiagramNetworks.count) {
    char title[40];
    std::snprintf(title, sizeof title, " %s ", name);
    PutText(look.left + 2, look.top, right, title, look.frame);
    PutWrapped(left + 1, right - 1, top, bottom, "Kein Netzwerk: das Programm ist leer.", look.text);
    return;
  }
  BuildNetwork(i, &Network);
  char title[80];
  NetworkTitle(title, sizeof title, name, i + 1, DiagramNetworks.count, Network.first, Network.last,
               right - (look.left + 2) + 1);
  PutText(look.left + 2, look.top, right, title, look.frame);
  const char* why = LayOutNetwork(Network, view, right - left - 1, bottom - top + 1, live, &Canvas);
  if (why == nullptr) {
    for (int y = 0; y < Canvas.height && top + y <= bottom; ++y)
      for (int x = 0; x < Canvas.width && left + 1 + x <= right; ++x) {
        TextAttribute a = Canvas.lit[y][x] ? look.lit : look.text;
        ScrPutCellAt(static_cast<uint8_t>(left + 1 + x), static_cast<uint8_t>(top + y), ScreenCode(Canvas.cell[y][x]), a,
                     0, 1);
      }
    return;
  }
  // No drawing: why, then the network as its list.
  char reason[200];
  if (why == Network.reason && Network.reasonLine != 0)
    std::snprintf(reason, sizeof reason, "Zeile %d: %s", Network.reasonLine, why);
  else
    std::snprintf(reason, sizeof reason, "%s", why);
  int row = PutWrapped(left + 1, right - 1, top, bottom, reason, look.text);
  ++row;
  for (int n = Network.first; n <= Network.last && row <= bottom; ++n, ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%4d ", n);
    PutText(left + 1, row, right, number, look.text);
    const ProgramLine& l = StoreLine(static_cast<LineNumber>(n));
    for (int p = 1; p <= LineLength && left + 6 + p <= right; ++p)
      ScrPutCellAt(static_cast<uint8_t>(left + 5 + p), static_cast<uint8_t>(row), l.At(p), look.text, 0, 1);
  }
}

uint64_t NetworkWindowSignature(const NetworkWindowLook& look, int i, DiagramView view, bool live) {
  if (i < 0 || i >= DiagramNetworks.count) return 0;
  BuildNetwork(i, &Network);
  int width = look.right - look.left - 2, height = look.bottom - look.top - 1;
  const char* why = LayOutNetwork(Network, view, width, height, live, &Canvas);
  // FNV-1a over the cells and their marks; the window's place and the
  // network's lines are part of it too.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(static_cast<uint64_t>(i) << 8 | static_cast<uint64_t>(view));
  mix(look.right);
  mix(reinterpret_cast<uintptr_t>(why));
  if (why != nullptr) return h;
  for (int y = 0; y < Canvas.height; ++y)
    for (int x = 0; x < Canvas.width; ++x) mix(static_cast<uint64_t>(Canvas.cell[y][x]) << 1 | Canvas.lit[y][x]);
  return h;
}
