/*
 * Draws one network into a grid of character cells, as a ladder or as function blocks, and in a
 * live view marks the cells that carry a signal. For a logic tree, node values come first, then
 * sizes from the leaves up, and only a drawing that fits is painted, with the outputs to its
 * right. A network without a tree becomes a wrapped row of blocks with no measuring pass, so its
 * overflow is noticed only while painting. The caller gets null on success, otherwise a reason
 * text.
 */
#include "diagram/layout.h"

#include <cstdio>
#include <cstring>

#include "core/process_image.h"

namespace {
// Width and height count cells. The row is relative to the node's own top row and stays 0 in a
// ladder, where the result leaves at the top.
struct Size {
  int w;
  int h;
  int out;  // the row the node's result leaves on
};

// One layout in progress: sizes per node, the canvas, the live marks.
struct Painter {
  const NetworkDiagram& d;
  DiagramView view;
  bool live;
  DiagramCanvas* c;
  // Both tables are indexed like d.nodes. Drawing reads them unchecked, so Values and the
  // measuring pass of the same view must have run before.
  Size size[DiagramNodeCapacity];
  uint8_t value[DiagramNodeCapacity];
  bool tooBig = false;
  bool tooHigh = false;
  int maxW = CanvasWidth, maxH = CanvasHeight;

  // A cell outside the limits is dropped and remembered, so drawing can run on and the caller asks
  // once at the end. Width and height end one past the furthest cell written, blanks included.
  void Put(int x, int y, char32_t ch, bool on) {
    if (x < 0 || y < 0 || x >= maxW || y >= maxH) {
      tooBig = true;
      tooHigh = tooHigh || y >= maxH;
      return;
    }
    c->cell[y][x] = ch;
    c->lit[y][x] = on && live ? 1 : 0;
    if (x + 1 > c->width) c->width = x + 1;
    if (y + 1 > c->height) c->height = y + 1;
  }
  void Text(int x, int y, const char* s, bool on) {
    // The texts here are ASCII and "≥".
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p != 0; ++p) {
      if (*p == 0xE2 && p[1] == 0x89 && p[2] == 0xA5) {
        Put(x++, y, U'≥', on);
        p += 2;
        continue;
      }
      Put(x++, y, *p, on);
    }
  }
  // Counts characters, not bytes, by leaving out UTF-8 continuation bytes (10xxxxxx): "≥1" is 2
  // wide although it has 4 bytes.
  static int Width(const char* s) {
    int n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p != 0; ++p)
      if ((*p & 0xC0) != 0x80) ++n;
    return n;
  }

  void Label(const TreeNode& t, char* out, int room) { OperandText(t.letter, ' ', t.number, out, room); }

  // Ladder sizes: a contact is "─┤E1├─" (with "/" when normally closed);
  // a series row sets its members side by side, a parallel group stacks
  // them between two connector columns.
  Size MeasureLadder(int k) {
    const TreeNode& t = d.nodes[k];
    Size s{0, 0, 0};
    if (t.kind == TreeKind::Contact) {
      char label[16];
      Label(t, label, sizeof label);
      // The 4 are two wire cells and two contact bars: a label of 2 characters gives 6, or 7 with
      // the slash.
      s = {Width(label) + 4 + (t.negated ? 1 : 0), 1, 0};
    } else if (t.kind == TreeKind::And) {
      for (int ch = t.firstChild; ch >= 0; ch = d.nodes[ch].nextSibling) {
        Size cs = MeasureLadder(ch);
        s.w += cs.w;
        if (cs.h > s.h) s.h = cs.h;
      }
    } else {
      int widest = 0;
      for (int ch = t.firstChild; ch >= 0; ch = d.nodes[ch].nextSibling) {
        Size cs = MeasureLadder(ch);
        if (cs.w > widest) widest = cs.w;
        s.h += cs.h;
      }
      s.w = widest + 2;
    }
    size[k] = s;
    return s;
  }

  // power tells whether the wire reaching the node's left end is live, value[k] whether the node
  // itself conducts. A contact's symbol lights by its value alone, its right-hand wire only by
  // both, so a closed contact behind an open one is lit between dark wires.
  void DrawLadder(int k, int x, int y, bool power) {
    const TreeNode& t = d.nodes[k];
    const Size& s = size[k];
    bool v = value[k] != 0;
    if (t.kind == TreeKind::Contact) {
      char label[16];
      Label(t, label, sizeof label);
      bool through = power && v;
      Put(x, y, U'─', power);
      Put(x + 1, y, U'┤', v);
      int at = x + 2;
      if (t.negated) Put(at++, y, U'/', v);
      Text(at, y, label, v);
      at += Width(label);
      Put(at, y, U'├', v);
      Put(at + 1, y, U'─', through);
      return;
    }
    if (t.kind == TreeKind::And) {
      int at = x;
      bool p = power;
      for (int ch = t.firstChild; ch >= 0; ch = d.nodes[ch].nextSibling) {
        DrawLadder(ch, at, y, p);
        // Updated only after ch is drawn: the next member gets power only while every member so
        // far conducts.
        p = p && value[ch] != 0;
        at += size[ch].w;
      }
      // A shorter member of the row leaves wire to the row's end: none in
      // a series row, whose width is its members'.
      return;
    }
    int row = y;
    int right = x + s.w - 1;
    bool out = power && v;
    int last = -1;
    for (int ch = t.firstChild; ch >= 0; ch = d.nodes[ch].nextSibling) last = ch;
    for (int ch = t.firstChild; ch >= 0; ch = d.nodes[ch].nextSibling) {
      bool first = ch == t.firstChild;
      bool isLast = ch == last;
      bool branchOut = power && value[ch] != 0;
      Put(x, row, first ? U'┬' : (isLast ? U'└' : U'├'), power);
      DrawLadder(ch, x + 1, row, power);
      // Narrower branches get wire up to the right connector. With branches 6 and 7 wide the
      // connector stands at x + 8; the first branch ends at x + 6 and needs one cell at x + 7.
      for (int fx = x + 1 + size[ch].w; fx < right; ++fx) Put(fx, row, U'─', branchOut);
      // The top right connector is also the group's exit, so it shows the result of all branches;
      // the lower ones show just their own branch.
      Put(right, row, first ? U'┬' : (isLast ? U'┘' : U'┤'), first ? out : branchOut);
      if (!isLast)
        for (int fy = row + 1; fy < row + size[ch].h; ++fy) {
          Put(x, fy, U'│', power);
          Put(right, fy, U'│', out);
        }
      row += size[ch].h;
    }
  }

  // Function blocks: an input is "E1─" ("E1─o" negated) on its own row; a
  // gate stacks its inputs and draws its box right of them, one row of
  // border above and below.
  Size MeasureBlocks(int k) {
    const TreeNode& t = d.nodes[k];
    Size s{0, 0, 0};
    if (t.kind == TreeKind::Contact) {
      char label[16];
      Label(t, label, sizeof label);
      s = {Width(label) + 2, 1, 0};
    } else {
      int widest = 0, rows = 0;
      for (int ch = t.firstChild; ch >= 0; ch = d.nodes[ch].nextSibling) {
        Size cs = MeasureBlocks(ch);
        if (cs.w > widest) widest = cs.w;
        rows += cs.h;
      }
      // Six more columns: five for the box and one for the wire leaving it. Two inputs of one row
      // each give height 4 and out 1, three give 5 and 2.
      s.w = widest + 6;
      s.h = rows + 2;
      s.out = (s.h - 1) / 2;
    }
    size[k] = s;
    return s;
  }

  void DrawBlocks(int k, int x, int y) {
    const TreeNode& t = d.nodes[k];
    const Size& s = size[k];
    bool v = value[k] != 0;
    if (t.kind == TreeKind::Contact) {
      char label[16];
      Label(t, label, sizeof label);
      bool in = ContactValue(t) != 0;
      // The input's own element lights, before a negation.
      bool element = t.negated ? !in : in;
      Text(x, y, label, element);
      Put(x + Width(label), y, U'─', element);
      Put(x + Width(label) + 1, y, U'─', element);
      return;
    }
    int box = x + s.w - 6;
    int row = y + 1;
    for (int ch = t.firstChild; ch >= 0; ch = d.nodes[ch].nextSibling) {
      DrawBlocks(ch, x, row);
      bool cv = value[ch] != 0;
      int outRow = row + size[ch].out;
      // A negated input shows its circle where it meets the box; the wire
      // before it carries the element's own value.
      const TreeNode& cn = d.nodes[ch];
      bool wire = cn.kind == TreeKind::Contact && cn.negated ? !cv : cv;
      for (int fx = x + size[ch].w; fx < box; ++fx) Put(fx, outRow, U'─', wire);
      // Has to follow the wire, since it replaces the wire's last cell. It lights with the negated
      // value: an element at 0 gives a dark wire and a lit circle.
      if (cn.kind == TreeKind::Contact && cn.negated) Put(box - 1, outRow, U'o', cv);
      row += size[ch].h;
    }
    int bottom = y + s.h - 1;
    for (int by = y; by <= bottom; ++by) {
      char32_t l = by == y ? U'┌' : (by == bottom ? U'└' : U'│');
      // For a gate with at least one input, s.out lies between 1 and s.h - 2, so the exit never
      // lands on a corner.
      char32_t r = by == y ? U'┐' : (by == bottom ? U'┘' : (by == y + s.out ? U'├' : U'│'));
      Put(box, by, l, v);
      Put(box + 4, by, r, v);
      if (by == y || by == bottom)
        for (int bx = box + 1; bx < box + 4; ++bx) Put(bx, by, U'─', v);
      else
        for (int bx = box + 1; bx < box + 4; ++bx) Put(bx, by, U' ', v);
    }
    // Inputs meet the box where their wires end.
    row = y + 1;
    for (int ch = t.firstChild; ch >= 0; ch = d.nodes[ch].nextSibling) {
      Put(box, row + size[ch].out, U'┤', value[ch] != 0);
      row += size[ch].h;
    }
    Text(box + 1, y + s.out, t.kind == TreeKind::And ? " & " : "≥1 ", v);
    Put(box + 5, y + s.out, U'─', v);
  }

  // An output's text, live with the timer's or counter's value.
  void OutputText(const OutputItem& o, char* out, int room) {
    char operand[20];
    OperandText(o.letter, o.qualifier, o.number, operand, sizeof operand);
    char shown[16] = "";
    if (live && o.letter == 'T' && o.number >= 1 && o.number <= TimerCount)
      std::snprintf(shown, sizeof shown, ": %u", static_cast<unsigned>(ProcessImage.TimerValue[o.number]));
    if (live && o.letter == 'Z' && o.number >= 1 && o.number <= CounterCount)
      std::snprintf(shown, sizeof shown, ": %u", static_cast<unsigned>(ProcessImage.CounterValue[o.number]));
    bool ladder = view == DiagramView::Ladder;
    switch (o.kind) {
      case OutputKind::Assign:
        std::snprintf(out, static_cast<size_t>(room), ladder ? "( %s )" : "[= %s]", operand);
        break;
      case OutputKind::Set:
      case OutputKind::Reset:
        std::snprintf(out, static_cast<size_t>(room), ladder ? "(%s %s)" : "[%s %s]", o.op, operand);
        break;
      case OutputKind::OnDelay:
      case OutputKind::Pulse:
        std::snprintf(out, static_cast<size_t>(room), "[%s %s KT %u%s]", o.op, operand, o.constant, shown);
        break;
      case OutputKind::CounterPreset:
        std::snprintf(out, static_cast<size_t>(room), "[S %s KZ %u%s]", operand, o.constant, shown);
        break;
      default:
        std::snprintf(out, static_cast<size_t>(room), "[%s %s%s]", o.op, operand, shown);
        break;
    }
  }

  // Whether output o is on now: an output or flag, a timer's output, a
  // counter standing above 0.
  bool OutputOn(const OutputItem& o) {
    // The range is tested before each array read, so a number outside its table counts as off, as
    // does a letter without a case.
    int k = o.number;
    switch (o.letter) {
      case 'A': return k >= 1 && k <= IoCount && ProcessImage.Output[k] != 0;
      case 'M': return k >= 1 && k <= FlagCount && ProcessImage.Flag[k] != 0;
      case 'T': return k >= 1 && k <= TimerCount && ProcessImage.TimerOut[k] != 0;
      case 'Z': return k >= 1 && k <= CounterCount && ProcessImage.CounterValue[k] != 0;
      default: return false;
    }
  }

  // The outputs as a column right of the logic, joined where the logic's
  // result leaves it.
  void DrawOutputs(int x, int y, bool power) {
    for (int i = 0; i < d.outputCount; ++i) {
      const OutputItem& o = d.outputs[i];
      int row = y + i;
      bool first = i == 0, last = i == d.outputCount - 1;
      // Output i takes row y + i: three outputs get ┬, ├ and └ from top to bottom, a single one a
      // plain wire.
      char32_t join = d.outputCount == 1 ? U'─' : (first ? U'┬' : (last ? U'└' : U'├'));
      Put(x, row, join, power);
      if (!last && !first) Put(x, row, U'├', power);
      Put(x + 1, row, U'─', power);
      char text[48];
      OutputText(o, text, sizeof text);
      Text(x + 2, row, text, OutputOn(o));
    }
  }

  // Accumulator networks: their lines as a row of blocks, wrapped.
  void DrawAccumulator(int maxWidth) {
    int x = 0, y = 0;
    for (int i = 0; i < d.outputCount; ++i) {
      const OutputItem& o = d.outputs[i];
      char operand[20] = "";
      if (o.kind != OutputKind::Compare && o.kind != OutputKind::Arithmetic)
        OperandText(o.letter, o.qualifier, o.number, operand, sizeof operand);
      char text[48];
      std::snprintf(text, sizeof text, "[%s%s%s]", o.op, operand[0] ? " " : "", operand);
      int w = Width(text) + (i > 0 ? 1 : 0);
      // With maxWidth 40 and x at 35, a text of 8 needs 9 cells with its connector and wraps: └ at
      // column 0, text from column 1. A text wider than a whole row is not split; Put drops the
      // surplus and the layout is refused.
      if (x > 0 && x + w > maxWidth) {
        x = 0;
        ++y;
        w = Width(text) + 1;
        Put(x++, y, U'└', false);
      } else if (i > 0) {
        Put(x++, y, U'─', false);
      }
      bool on = (o.kind == OutputKind::Assign || o.kind == OutputKind::Set || o.kind == OutputKind::Reset) && OutputOn(o);
      Text(x, y, text, on);
      x += Width(text);
    }
  }

  int OutputsWidth() {
    int widest = 0;
    for (int i = 0; i < d.outputCount; ++i) {
      char text[48];
      OutputText(d.outputs[i], text, sizeof text);
      // Room for the live value of a timer or counter box.
      bool valued = d.outputs[i].letter == 'T' || d.outputs[i].letter == 'Z';
      // The 2 covers the joint and the wire that DrawOutputs puts before the text.
      int w = Width(text) + 2 + (valued ? 8 : 0);
      if (w > widest) widest = w;
    }
    return widest;
  }

  void Values(int k) {
    const TreeNode& t = d.nodes[k];
    if (t.kind == TreeKind::Contact) {
      value[k] = ContactValue(t);
      return;
    }
    // Each child is evaluated even when the result is already settled, because drawing reads the
    // value of every node, not only the root's.
    bool all = true, any = false;
    for (int ch = t.firstChild; ch >= 0; ch = d.nodes[ch].nextSibling) {
      Values(ch);
      all = all && value[ch] != 0;
      any = any || value[ch] != 0;
    }
    value[k] = t.kind == TreeKind::And ? all : any;
  }
};
}  // namespace

const char* LayOutNetwork(const NetworkDiagram& d, DiagramView view, int maxWidth, int maxHeight, bool live,
                          DiagramCanvas* canvas) {
  canvas->width = 0;
  canvas->height = 0;
  // Put tests only against these limits, so they must not exceed the canvas arrays; a larger
  // request is cut down rather than refused.
  if (maxWidth > CanvasWidth) maxWidth = CanvasWidth;
  if (maxHeight > CanvasHeight) maxHeight = CanvasHeight;
  bool drawable = view == DiagramView::Ladder ? d.kop : d.fup;
  if (!drawable) return d.reason;
  Painter p{d, view, live, canvas, {}, {}, false, false, maxWidth, maxHeight};
  // Only the cells the drawing may use: the live view lays out every frame.
  for (int y = 0; y < maxHeight; ++y)
    for (int x = 0; x < maxWidth; ++x) {
      canvas->cell[y][x] = U' ';
      canvas->lit[y][x] = 0;
    }
  if (d.root < 0) {
    p.DrawAccumulator(maxWidth);
  } else {
    p.Values(d.root);
    Size s = view == DiagramView::Ladder ? p.MeasureLadder(d.root) : p.MeasureBlocks(d.root);
    // The 1 is the column of the ladder's left rail. Logic 6 wide with an output text of 6
    // characters, no timer or counter, needs 1 + 6 + 8 = 15.
    int width = 1 + s.w + p.OutputsWidth();
    // The outputs start on the result's row and may reach below the logic: a gate of height 4 with
    // out 1 and five outputs needs 1 + 5 = 6 rows.
    int outputsEnd = (view == DiagramView::Ladder ? 0 : s.out) + d.outputCount;
    int height = s.h > outputsEnd ? s.h : outputsEnd;
    if (width > maxWidth) return ReasonTooWide;
    if (height > maxHeight) return ReasonTooHigh;
    bool result = p.value[d.root] != 0;
    if (view == DiagramView::Ladder) {
      for (int y = 0; y < height; ++y) p.Put(0, y, U'│', true);
      p.DrawLadder(d.root, 1, 0, true);
      p.DrawOutputs(1 + s.w, 0, result);
    } else {
      p.DrawBlocks(d.root, 0, 0);
      p.DrawOutputs(s.w, s.out, result);
    }
  }
  // Accumulator rows were not measured, so the marks left by Put are their only size check. When
  // both limits were crossed, height is the reason given.
  if (p.tooBig) return p.tooHigh ? ReasonTooHigh : ReasonTooWide;
  return nullptr;
}
