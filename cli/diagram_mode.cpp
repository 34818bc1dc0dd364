// --diagram: the program's networks as ladder or function-block diagrams,
// as text beside their lines, as JSON lines, or as an SVG drawing for
// worksheets. The networks come from the same decoding the engine runs.
#include <cstdio>
#include <string>

#include "cli/json.h"
#include "cli/modes.h"
#include "cli/output.h"
#include "cli/output_file.h"
#include "cli/program_check.h"
#include "core/store.h"
#include "diagram/layout.h"
#include "diagram/network.h"
#include "platform/safe_text.h"

namespace {
// Shared by the helpers below: BuildNetwork refills Network, and each LayOutNetwork call draws
// over Canvas. A helper therefore works on the network built last, and Canvas must be read before
// the next layout.
NetworkDiagram Network;
DiagramCanvas Canvas;

// Encodes code points up to U+FFFF in one to three bytes; the box-drawing character U+2500, for
// example, becomes E2 94 80.
std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::string LineText(int n) {
  char number[8];
  std::snprintf(number, sizeof number, "%4d ", n);
  return number + Utf8Of(StoreLine(static_cast<LineNumber>(n)).AsText());
}

std::string ReasonText(const NetworkDiagram& d, const char* reason) {
  if (reason == nullptr) return "";
  // This compares pointers, not words: only the network's own reason belongs to reasonLine. A
  // reason returned by LayOutNetwork is another pointer and is passed on without a line number.
  if (reason == d.reason && d.reasonLine != 0) return "Zeile " + std::to_string(d.reasonLine) + ": " + reason;
  return reason;
}

std::string Operand(uint8_t letter, uint8_t qualifier, int32_t number) {
  char text[24];
  OperandText(letter, qualifier, number, text, sizeof text);
  return text;
}

// Walks the tree from node k by recursion. A contact becomes a leaf object; other nodes become one
// "and" or "or" key whose array holds the children in sibling order, a negative index ending the
// chain.
std::string TreeJson(const NetworkDiagram& d, int k) {
  const TreeNode& t = d.nodes[k];
  if (t.kind == TreeKind::Contact) {
    JsonObject o;
    JsonAdd(o, "contact", Operand(t.letter, ' ', t.number));
    JsonAddBool(o, "not", t.negated != 0);
    JsonAddNumber(o, "line", t.line);
    return JsonText(o);
  }
  std::string list = "[";
  for (int c = t.firstChild; c >= 0; c = d.nodes[c].nextSibling)
    list += (list.size() > 1 ? "," : "") + TreeJson(d, c);
  JsonObject o;
  JsonAddRaw(o, t.kind == TreeKind::And ? "and" : "or", list + "]");
  return JsonText(o);
}

std::string OutputsJson(const NetworkDiagram& d) {
  std::string list = "[";
  for (int i = 0; i < d.outputCount; ++i) {
    const OutputItem& out = d.outputs[i];
    JsonObject o;
    JsonAddNumber(o, "line", out.line);
    JsonAdd(o, "op", out.op);
    // Comparisons and arithmetic carry no operand of their own. They still get the key, with null,
    // so that each output object has an "operand".
    bool bare = out.kind == OutputKind::Compare || out.kind == OutputKind::Arithmetic;
    if (bare)
      JsonAddRaw(o, "operand", "null");
    else
      JsonAdd(o, "operand", Operand(out.letter, out.qualifier, out.number));
    // A constLine of 0 means that the output has no constant, and both constant keys are then left
    // out.
    if (out.constLine != 0) {
      JsonAdd(o, "constant", std::string(out.kind == OutputKind::CounterPreset ? "KZ " : "KT ") +
                                 std::to_string(out.constant));
      JsonAddNumber(o, "constantLine", out.constLine);
    }
    if (out.kind == OutputKind::Contact) JsonAddBool(o, "not", out.negated != 0);
    list += (list.size() > 1 ? "," : "") + JsonText(o);
  }
  return list + "]";
}

// Whether a view draws the network within the canvas.
bool Fits(DiagramView view) { return LayOutNetwork(Network, view, CanvasWidth, CanvasHeight, false, &Canvas) == nullptr; }

std::string JsonLine(const std::string& file) {
  // Fits runs only where the network itself allows the view. Both trial layouts use the same
  // Canvas, which does no harm here because only their result counts, not the drawing.
  bool kop = Network.kop && Fits(DiagramView::Ladder);
  bool fup = Network.fup && Fits(DiagramView::Blocks);
  const char* reason = Network.reason;
  // Fits keeps only yes or no, so the ladder is laid out again for its reason. The reason is about
  // the ladder alone: "fup" can be true beside it.
  if (reason == nullptr && !kop) reason = LayOutNetwork(Network, DiagramView::Ladder, CanvasWidth, CanvasHeight, false, &Canvas);
  JsonObject o;
  JsonAdd(o, "file", file);
  JsonAddNumber(o, "first", Network.first);
  JsonAddNumber(o, "last", Network.last);
  JsonAddBool(o, "kop", kop);
  JsonAddBool(o, "fup", fup);
  if (reason == nullptr)
    JsonAddRaw(o, "reason", "null");
  else
    JsonAdd(o, "reason", ReasonText(Network, reason));
  JsonAddRaw(o, "logic", Network.root >= 0 ? TreeJson(Network, Network.root) : "null");
  JsonAddRaw(o, "outputs", OutputsJson(Network));
  return JsonText(o) + "\n";
}

// The view a network is drawn in: the one asked for, else the ladder where
// it draws and the function blocks where only they do.
DiagramView ViewFor(const CliOptions& o) {
  // A view asked for is returned even if the network cannot be drawn in it; TextBlock then prints
  // the reason in place of the drawing. The automatic choice looks at the kop flag, not at the
  // canvas size.
  if (o.diagramView == 1) return DiagramView::Ladder;
  if (o.diagramView == 2) return DiagramView::Blocks;
  return Network.kop ? DiagramView::Ladder : DiagramView::Blocks;
}

// The network's rows: its lines on the left, the drawing (or why there is
// none) on the right.
std::string TextBlock(int index, const CliOptions& o) {
  DiagramView view = ViewFor(o);
  const char* why = LayOutNetwork(Network, view, CanvasWidth, CanvasHeight, false, &Canvas);
  std::string out = "Netzwerk " + std::to_string(index + 1) + ", Zeilen " + std::to_string(Network.first) + "–" +
                    std::to_string(Network.last) + (why ? "" : (view == DiagramView::Ladder ? " (KOP)" : " (FUP)")) + "\n";
  int lines = Network.last - Network.first + 1;
  // The taller side decides. Three program lines beside a drawing five rows high give five rows,
  // the last two with blanks on the left; without a drawing only the program lines count.
  int rows = why ? lines : (Canvas.height > lines ? Canvas.height : lines);
  for (int r = 0; r < rows; ++r) {
    std::string left = r < lines ? LineText(Network.first + r) : std::string(16, ' ');
    std::string right;
    if (!why && r < Canvas.height) {
      // Blank cells at the right edge are dropped before encoding, so a drawing row without
      // content leaves right empty and adds no gap after the program line.
      int w = Canvas.width;
      while (w > 0 && Canvas.cell[r][w - 1] == U' ') --w;
      for (int x = 0; x < w; ++x) right += Utf8(Canvas.cell[r][x]);
    }
    std::string row = left + (right.empty() ? "" : "   " + right);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  if (why) out += "     " + ReasonText(Network, why) + "\n";
  return out + "\n";
}

std::string XmlEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// The drawing of every network for a worksheet: rows of a fixed-pitch
// font, so the box-drawing characters meet as on the screen.
std::string SvgDrawing(const CliOptions& o) {
  constexpr int CellW = 9, CellH = 18, Margin = 20;
  std::string body;
  int y = Margin;
  // The drawing is at least 40 cells wide, which gives 2 * 20 + 40 * 9 = 400 units even for short
  // rows.
  int widest = 40;
  for (int i = 0; i < DiagramNetworks.count; ++i) {
    BuildNetwork(i, &Network);
    std::string block = TextBlock(i, o);
    size_t at = 0;
    while (at < block.size()) {
      // TextBlock ends its text with a newline, so find succeeds for each row. Without that
      // newline, end + 1 would wrap to 0 and the loop would start over.
      size_t end = block.find('\n', at);
      std::string row = block.substr(at, end - at);
      at = end + 1;
      // Moves down before the test for an empty row, so the blank row that ends each block still
      // leaves its space between two networks.
      y += CellH;
      // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are passed over, or
      // box-drawing characters would count three times and make the picture too wide.
      int cells = 0;
      for (unsigned char c : row)
        if ((c & 0xC0) != 0x80) ++cells;
      if (cells > widest) widest = cells;
      if (row.empty()) continue;
      body += "<text x=\"" + std::to_string(Margin) + "\" y=\"" + std::to_string(y) + "\" xml:space=\"preserve\">" +
              XmlEscaped(row) + "</text>\n";
    }
  }
  int width = 2 * Margin + widest * CellW, height = y + Margin;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
         "\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
         "<g font-family=\"DejaVu Sans Mono, monospace\" font-size=\"15\" fill=\"black\" style=\"white-space:pre\">\n" +
         body + "</g>\n</svg>\n";
}
}  // namespace

int DiagramMode(const CliOptions& o) {
  const std::string& path = o.operands[0];
  if (!LoadRunnableProgram(path)) return ExitFault;
  // Has to follow the load and precede both branches, which walk the networks by
  // DiagramNetworks.count.
  SplitNetworks();
  if (o.svgGiven) {
    // The drawing never takes the place of the program it draws.
    std::string problem;
    std::FILE* file = OpenOutputFile(o.svgPath, {path}, &problem);
    if (file == nullptr) {
      Err("kalvex: " + SafeText(o.svgPath) + ": " + problem + "\n");
      return ExitUsage;
    }
    std::string svg = SvgDrawing(o);
    bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    // fclose stands first in the condition so that the file is closed after a short write too. Its
    // result matters because buffered data may fail to reach the disk only then.
    written = std::fclose(file) == 0 && written;
    if (!written) {
      Err("kalvex: " + SafeText(o.svgPath) + ": die Zeichnung konnte nicht geschrieben werden\n");
      return ExitFault;
    }
    return ExitRight;
  }
  std::string out;
  for (int i = 0; i < DiagramNetworks.count; ++i) {
    BuildNetwork(i, &Network);
    out += o.json ? JsonLine(path) : TextBlock(i, o);
  }
  Out(out);
  return ExitRight;
}
