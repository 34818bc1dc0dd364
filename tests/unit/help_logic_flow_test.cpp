// The logic diagrams read as logic: the inputs come from the top rail through
// their contacts, every box computes its sign ("&", "≥ 1", the RS box by its
// inner table, the timer box gives the timer's state) from the wires that
// enter its top edge, and the wire into coil A10 carries exactly what the
// example's logic says, for every setting of the inputs and, where the
// output is fed back, from either state of A10. A diagram that spans two
// pages is read as one, the second page's rows below the first page's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "help/example_pages.h"
#include "help/help_page.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "tests/unit/help_support.h"

using namespace help_test;

namespace {
using Grid = std::vector<std::vector<uint8_t>>;

std::string Utf8(const Grid& g, int r, int c, int len) {
  std::string s;
  for (int x = c; x < c + len && x < static_cast<int>(g[r].size()); ++x) {
    char buf[4];
    s.append(buf, static_cast<size_t>(Cp437ToUtf8(g[r][x], buf)));
  }
  return s;
}

enum class Kind { And, Or, Rs, Timer, Coil };

struct Port {
  int row, col;
  bool negated;
};

struct Box {
  int top, bottom, left, right;
  Kind kind;
  std::vector<Port> inputs;  // left to right on the top edge
  int outRow = -1, outCol = -1;
  bool setWins = false;  // RS box: what the inner table gives with S and R both on
  std::string operand;   // coil: the operand left of it
};

struct LogicDiagram {
  Grid g;
  int rows, cols;
  std::vector<Box> boxes;
  std::vector<std::vector<int>> boxAt;  // -1: not inside a box

  explicit LogicDiagram(Grid grid) : g(std::move(grid)) {
    rows = static_cast<int>(g.size());
    cols = static_cast<int>(g[0].size());
    boxAt.assign(static_cast<size_t>(rows), std::vector<int>(static_cast<size_t>(cols), -1));
    FindBoxes();
  }

  uint8_t At(int r, int c) const { return r < 0 || r >= rows || c < 0 || c >= cols ? ' ' : g[r][c]; }

  bool TopEdge(uint8_t c) const { return c == 196 || c == 193 || c == 'O'; }

  void FindBoxes() {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        if (At(r, c) != 218) continue;
        int right = c + 1;
        while (TopEdge(At(r, right))) ++right;
        if (At(r, right) != 191 || right == c + 1) continue;
        int bottom = r + 1;
        while (At(bottom, c) == 179 && At(bottom, right) == 179) ++bottom;
        if (At(bottom, c) != 192 || At(bottom, right) != 217) continue;
        bool edge = true;
        for (int x = c + 1; x < right; ++x) edge = edge && (At(bottom, x) == 196 || At(bottom, x) == 194);
        if (!edge) continue;
        Box b{r, bottom, c, right, Kind::Coil, {}, -1, -1, false, ""};
        for (int x = c + 1; x < right; ++x) {
          if (At(r, x) == 193 || At(r, x) == 'O') b.inputs.push_back({r, x, At(r, x) == 'O'});
          if (At(bottom, x) == 194) b.outRow = bottom, b.outCol = x;
        }
        std::string inside;
        for (int y = r + 1; y < bottom; ++y) inside += Utf8(g, y, c + 1, right - c - 1) + "\n";
        if (bottom == r + 1) {
          b.kind = Kind::Coil;
          int end = c - 1, start = end;
          while (start > 0 && At(r + 1, start - 1) != ' ' && At(r + 1, start - 1) < 128) --start;
          b.operand = Utf8(g, r + 1, start, end - start + 1);
        } else if (inside.find('&') != std::string::npos) {
          b.kind = Kind::And;
        } else if (inside.find("≥ 1") != std::string::npos) {
          b.kind = Kind::Or;
        } else if (inside.find('S') != std::string::npos && inside.find('R') != std::string::npos) {
          b.kind = Kind::Rs;
          // The inner table's lower row, under S, is the state with both on.
          EXPECT_EQ(b.inputs.size(), 2u);
          if (b.inputs.size() == 2) {
            EXPECT_EQ(At(r + 1, b.inputs[0].col), 'S');
            EXPECT_EQ(At(r + 1, b.inputs[1].col), 'R');
            b.setWins = At(r + 3, b.inputs[0].col) == '1';
          }
        } else if (inside.find('t') != std::string::npos) {
          b.kind = Kind::Timer;
        } else {
          ADD_FAILURE() << "a box without a sign at row " << r << " col " << c;
        }
        int id = static_cast<int>(boxes.size());
        for (int y = r; y <= bottom; ++y)
          for (int x = c; x <= right; ++x) boxAt[y][x] = id;
        boxes.push_back(b);
      }
  }

  bool IsPort(int r, int c) const {
    if (r < 0 || r >= rows || c < 0 || c >= cols) return false;
    int id = boxAt[r][c];
    if (id < 0) return false;
    const Box& b = boxes[static_cast<size_t>(id)];
    if (r == b.outRow && c == b.outCol) return true;
    for (const Port& p : b.inputs)
      if (p.row == r && p.col == c) return true;
    return false;
  }

  // The operand written left of a contact: letters and digits, which may
  // follow the neighbouring contact without a blank ("E1 \E2 \").
  std::string OperandOf(int r, int c) const {
    int end = c - 2, start = end;
    while (start > 0 && std::isalnum(At(r, start - 1))) --start;
    return Utf8(g, r, start, end - start + 1);
  }

  Arms ArmsAt(int r, int c, const Signals& s) const {
    if (r < 0 || r >= rows || c < 0 || c >= cols) return {false, false, false, false};
    uint8_t ch = At(r, c);
    if (boxAt[r][c] >= 0) {
      // Only a port leads out of a box: an input upwards, the output down.
      if (!IsPort(r, c)) return {false, false, false, false};
      const Box& b = boxes[static_cast<size_t>(boxAt[r][c])];
      return {r == b.top, r == b.bottom, false, false};
    }
    if (ch == '\\' || ch == '/') {
      std::string op = OperandOf(r, c);
      EXPECT_EQ(s.count(op), 1u) << "contact " << op << " at row " << r << " col " << c;
      bool on = s.count(op) != 0 && s.at(op);
      bool closed = ch == '\\' ? on : !on;
      return {closed, closed, false, false};
    }
    if (ch == 192 && At(r + 1, c) == '/') return {true, true, false, false};
    return WireArms(ch);
  }

  // The net of every cell: cells joined by wires and closed contacts.
  std::vector<std::vector<int>> Nets(const Signals& s) const {
    std::vector<std::vector<int>> net(static_cast<size_t>(rows), std::vector<int>(static_cast<size_t>(cols), -1));
    int next = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        if (net[r][c] >= 0) continue;
        Arms a = ArmsAt(r, c, s);
        if (!(a.up || a.down || a.left || a.right)) continue;
        std::vector<std::pair<int, int>> todo{{r, c}};
        net[r][c] = next;
        while (!todo.empty()) {
          auto [y, x] = todo.back();
          todo.pop_back();
          Arms h = ArmsAt(y, x, s);
          auto join = [&](int ny, int nx, bool ok) {
            if (ny < 0 || ny >= rows || nx < 0 || nx >= cols || !ok || net[ny][nx] >= 0) return;
            net[ny][nx] = next;
            todo.push_back({ny, nx});
          };
          if (h.down) join(y + 1, x, ArmsAt(y + 1, x, s).up);
          if (h.up) join(y - 1, x, ArmsAt(y - 1, x, s).down);
          if (h.right) join(y, x + 1, ArmsAt(y, x + 1, s).left);
          if (h.left) join(y, x - 1, ArmsAt(y, x - 1, s).right);
        }
        ++next;
      }
    return net;
  }

  const Box* Coil(const std::string& operand) const {
    for (const Box& b : boxes)
      if (b.kind == Kind::Coil && b.operand == operand) return &b;
    return nullptr;
  }
  const Box* TimerBox() const {
    for (const Box& b : boxes)
      if (b.kind == Kind::Timer) return &b;
    return nullptr;
  }

  struct Result {
    bool coil, timerInput;
  };

  // What the diagram gives coil A10 from the inputs s. Where the output is
  // fed back, the loop is cut at the coil's wire, which carries the present
  // state s["A10"]: the result is the next state. The timer box gives s["T1"].
  Result Settle(const Signals& s) const {
    std::vector<std::vector<int>> net = Nets(s);
    int count = 0;
    for (auto& row : net)
      for (int v : row) count = std::max(count, v + 1);
    std::vector<bool> rail(static_cast<size_t>(count));
    for (int c = 0; c < cols; ++c)
      if (net[0][c] >= 0) rail[static_cast<size_t>(net[0][c])] = true;
    const Box* coil = Coil("A10");
    EXPECT_NE(coil, nullptr);
    if (coil == nullptr || coil->inputs.size() != 1) return {false, false};
    const int coilNet = net[coil->inputs[0].row][coil->inputs[0].col];
    const bool present = s.count("A10") != 0 && s.at("A10");
    auto drives = [&](size_t i, int n) {
      return boxes[i].kind != Kind::Coil && boxes[i].outRow >= 0 && net[boxes[i].outRow][boxes[i].outCol] == n;
    };
    std::vector<bool> out(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) out[i] = drives(i, coilNet) && present;
    auto value = [&](int n) {
      if (n < 0) return false;
      if (n == coilNet) return present;
      bool v = rail[static_cast<size_t>(n)];
      for (size_t i = 0; i < boxes.size(); ++i) v = v || (drives(i, n) && out[i]);
      return v;
    };
    for (size_t pass = 0; pass <= boxes.size(); ++pass) {
      std::vector<bool> next = out;
      for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        std::vector<bool> in;
        for (const Port& p : b.inputs) in.push_back(value(net[p.row][p.col]) != p.negated);
        switch (b.kind) {
          case Kind::And: {
            bool v = true;
            for (bool x : in) v = v && x;
            next[i] = v;
            break;
          }
          case Kind::Or: {
            bool v = false;
            for (bool x : in) v = v || x;
            next[i] = v;
            break;
          }
          case Kind::Rs:
            if (in.size() == 2) next[i] = in[0] && in[1] ? b.setWins : in[0] ? true : in[1] ? false : present;
            break;
          case Kind::Timer: next[i] = s.count("T1") != 0 && s.at("T1"); break;
          case Kind::Coil: break;
        }
      }
      out = next;
    }
    bool a10 = rail[static_cast<size_t>(coilNet)];
    for (size_t i = 0; i < boxes.size(); ++i) a10 = a10 || (drives(i, coilNet) && out[i]);
    const Box* timer = TimerBox();
    bool timerInput = timer != nullptr && !timer->inputs.empty() &&
                      value(net[timer->inputs[0].row][timer->inputs[0].col]);
    return {a10, timerInput};
  }
};

// The diagram's cells: rows of the first page, then those of the second.
Grid ReadDiagram(char letter, int top, int bottom, int secondBottom, int right) {
  Grid g;
  ShowHelpPage(*ExampleFirstPage(static_cast<uint8_t>(letter)));
  for (int r = top; r <= bottom; ++r) g.emplace_back(&VideoPages[0].ch[r][0], &VideoPages[0].ch[r][0] + right + 1);
  if (secondBottom > 0) {
    ShowHelpPage(*ExampleSecondPage(static_cast<uint8_t>(letter)));
    for (int r = 1; r <= secondBottom; ++r)
      g.emplace_back(&VideoPages[0].ch[r][0], &VideoPages[0].ch[r][0] + right + 1);
  }
  // Blank the frame column so that it joins nothing.
  for (auto& row : g) row[0] = row[1] = ' ';
  return g;
}

using Rule = std::function<bool(const Signals&)>;

struct Logic {
  char letter;
  int top, bottom, secondBottom, right;
  std::vector<std::string> inputs;  // contacts, and A10 / T1 where they feed back
  Rule a10;
  Rule timerInput;  // none without a timer
};

const std::vector<Logic>& Logics() {
  static const std::vector<Logic> logics = {
      {'B', 6, 17, 0, 40, {"E1", "E2", "E3"},
       [](const Signals& s) { return S(s, "E1") && S(s, "E2") && S(s, "E3"); }, nullptr},
      {'D', 6, 17, 0, 40, {"E1", "E2", "E3"},
       [](const Signals& s) { return S(s, "E1") || S(s, "E2") || S(s, "E3"); }, nullptr},
      {'F', 4, 19, 0, 35, {"E1", "E2", "E3", "E4"},
       [](const Signals& s) { return (S(s, "E1") && S(s, "E2")) || (S(s, "E3") && S(s, "E4")); }, nullptr},
      {'H', 4, 19, 0, 35, {"E1", "E2", "E3", "E4"},
       [](const Signals& s) { return S(s, "E1") && (S(s, "E2") || S(s, "E3")) && S(s, "E4"); }, nullptr},
      {'J', 6, 21, 0, 41, {"E1", "E2", "E3", "E4", "E5", "E6"},
       [](const Signals& s) {
         return (S(s, "E1") && S(s, "E2")) || (S(s, "E3") && S(s, "E4")) || (S(s, "E5") && S(s, "E6"));
       },
       nullptr},
      {'L', 6, 21, 4, 40, {"E1", "E2", "E3", "E4"},
       [](const Signals& s) { return S(s, "E1") || ((S(s, "E2") || S(s, "E4")) && S(s, "E3")); }, nullptr},
      {'N', 6, 22, 0, 40, {"E1", "E2", "A10"},
       [](const Signals& s) { return (S(s, "E1") || S(s, "A10")) && !S(s, "E2"); }, nullptr},
      {'P', 6, 22, 0, 40, {"E1", "E2", "A10"},
       [](const Signals& s) { return (S(s, "A10") && !S(s, "E2")) || S(s, "E1"); }, nullptr},
      {'R', 6, 21, 0, 40, {"E1", "E2", "A10"},
       [](const Signals& s) { return (S(s, "E1") || S(s, "A10")) && !S(s, "E2"); }, nullptr},
      {'T', 6, 21, 0, 40, {"E1", "E2", "A10"},
       [](const Signals& s) { return S(s, "E1") || (S(s, "A10") && !S(s, "E2")); }, nullptr},
      {'V', 5, 19, 0, 40, {"E1", "T1"}, [](const Signals& s) { return S(s, "T1"); },
       [](const Signals& s) { return S(s, "E1"); }},
      // The switch-off delay: A10 follows E1 up and holds until the timer,
      // started while E1 is off and A10 on, has run out.
      {'X', 5, 21, 6, 40, {"E1", "T1", "A10"},
       [](const Signals& s) { return (S(s, "A10") && !S(s, "T1")) || S(s, "E1"); },
       [](const Signals& s) { return !S(s, "E1") && S(s, "A10"); }},
  };
  return logics;
}

class LogicFlow : public ::testing::Test {
 protected:
  void SetUp() override { PlatStartHeadless(); }
};

TEST_F(LogicFlow, BoxesGiveCoilA10WhatTheExampleSays) {
  for (const Logic& k : Logics()) {
    LogicDiagram d(ReadDiagram(k.letter, k.top, k.bottom, k.secondBottom, k.right));
    ForEverySetting(k.inputs, [&](const Signals& s, const std::string& setting) {
      LogicDiagram::Result r = d.Settle(s);
      EXPECT_EQ(r.coil, k.a10(s)) << k.letter << ": A10 with" << setting;
      if (k.timerInput) {
        EXPECT_EQ(r.timerInput, k.timerInput(s)) << k.letter << ": timer input with" << setting;
      }
    });
  }
}

TEST_F(LogicFlow, EveryContactIsAnInputOfTheExample) {
  for (const Logic& k : Logics()) {
    LogicDiagram d(ReadDiagram(k.letter, k.top, k.bottom, k.secondBottom, k.right));
    std::map<std::string, int> seen;
    for (int r = 0; r < d.rows; ++r)
      for (int c = 0; c < d.cols; ++c)
        if (d.At(r, c) == '\\' || d.At(r, c) == '/') ++seen[d.OperandOf(r, c)];
    for (const auto& [op, count] : seen) {
      EXPECT_EQ(count, 1) << k.letter << ": " << op;
      bool known = false;
      for (const std::string& in : k.inputs) known = known || in == op;
      EXPECT_TRUE(known) << k.letter << ": contact " << op;
    }
  }
}
}  // namespace
