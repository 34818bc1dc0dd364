// The circuit diagrams read as circuits: current flows from the top rail
// along the wires and through the closed contacts, and the coil is energised
// exactly when the circuit the example is about says so, for every setting
// of its contacts. A wire drawn one column off, a contact in the wrong branch
// or a branch joined in the wrong place shows up here, not only in a picture.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "help/example_pages.h"
#include "help/help_page.h"
#include "platform/platform.h"
#include "tests/unit/help_support.h"

using namespace help_test;

namespace {
constexpr uint8_t Hook = 192;  // └ above a normally closed contact

// The operand written left of a contact: "E2 /", "A10 \", "T1 \".
std::string OperandOf(int row, int col) {
  int end = col - 2, start = end;
  while (start > 1 && Ch(row, start - 1) != ' ') --start;
  return TextAt(row, start, end - start + 1);
}

// The diagram of one page between two rows, left of the table.
struct Diagram {
  int top, bottom, right;
  std::vector<std::vector<bool>> blocked;  // coil boxes: current stops there

  Diagram(int t, int b, int r) : top(t), bottom(b), right(r), blocked(25, std::vector<bool>(80)) {
    // A coil is "┌─┴─┐" over "└─┬─┘"; nothing flows through it, and the
    // bottom rail behind it is not a way back up into another coil.
    for (int row = top + 1; row <= bottom; ++row)
      for (int col = 2; col + 4 <= right; ++col)
        if (TextAt(row, col, 5) == "└─┬─┘" && TextAt(row - 1, col, 5) == "┌─┴─┐")
          for (int c = col; c < col + 5; ++c) blocked[row][c] = blocked[row - 1][c] = true;
  }

  bool Closed(int row, int col, const Signals& s) const {
    std::string op = OperandOf(row, col);
    auto it = s.find(op);
    EXPECT_NE(it, s.end()) << "contact " << op << " at row " << row << " col " << col;
    bool on = it != s.end() && it->second;
    return Ch(row, col) == '\\' ? on : !on;
  }

  Arms ArmsAt(int row, int col, const Signals& s) const {
    uint8_t ch = Ch(row, col);
    if (ch == '\\' || ch == '/') {
      bool closed = Closed(row, col, s);
      return {closed, closed, false, false};
    }
    // The hook of a normally closed contact carries the wire down into it.
    if (ch == Hook && row + 1 <= bottom && Ch(row + 1, col) == '/') return {true, true, false, false};
    return WireArms(ch);
  }

  // Whether current from the top rail reaches the cell (row, col).
  bool Reaches(int row, int col, const Signals& s) const {
    std::vector<std::vector<bool>> seen(25, std::vector<bool>(80));
    std::vector<std::pair<int, int>> todo;
    for (int c = 2; c <= right; ++c)
      if (WireArms(Ch(top, c)).right || WireArms(Ch(top, c)).left) todo.push_back({top, c});
    while (!todo.empty()) {
      auto [r, c] = todo.back();
      todo.pop_back();
      if (seen[r][c]) continue;
      seen[r][c] = true;
      if (r == row && c == col) return true;
      if (blocked[r][c] || r == bottom) continue;
      Arms a = ArmsAt(r, c, s);
      auto step = [&](int nr, int nc, bool back) {
        if (nr < top || nr > bottom || nc < 2 || nc > right || seen[nr][nc]) return;
        if (blocked[nr][nc] && !(nr == row && nc == col)) return;
        if (back) todo.push_back({nr, nc});
      };
      if (a.down && r + 1 <= bottom) step(r + 1, c, ArmsAt(r + 1, c, s).up);
      if (a.up && r - 1 >= top) step(r - 1, c, ArmsAt(r - 1, c, s).down);
      if (a.right) step(r, c + 1, ArmsAt(r, c + 1, s).left);
      if (a.left) step(r, c - 1, ArmsAt(r, c - 1, s).right);
    }
    return false;
  }
};

// The top connection of the coil drawn with its operand, "A10└─┬─┘".
bool FindCoil(const std::string& operand, int top, int bottom, int* row, int* col) {
  std::string label = operand + "└─┬─┘";
  for (int r = top + 1; r <= bottom; ++r) {
    std::string text = RowText(r);
    size_t at = text.find(label);
    if (at == std::string::npos) continue;
    // Count cells, not bytes: the row is UTF-8.
    int c = 0;
    for (int x = 0; x < 80; ++x)
      if (TextAt(r, x, static_cast<int>(operand.size())) == operand &&
          TextAt(r, x + static_cast<int>(operand.size()), 5) == "└─┬─┘")
        c = x;
    *row = r - 1;
    *col = c + static_cast<int>(operand.size()) + 2;
    return TextAt(r - 1, c + static_cast<int>(operand.size()), 5) == "┌─┴─┐";
  }
  return false;
}

using Rule = std::function<bool(const Signals&)>;

struct Circuit {
  char letter;
  int top, bottom, right;           // the diagram's rows; the column left of the table
  std::vector<std::string> inputs;  // every contact on the page
  std::vector<std::pair<std::string, Rule>> coils;
};

const std::vector<Circuit>& Circuits() {
  static const std::vector<Circuit> circuits = {
      {'A', 6, 17, 40, {"E1", "E2", "E3"},
       {{"A10", [](const Signals& s) { return S(s, "E1") && S(s, "E2") && S(s, "E3"); }}}},
      {'C', 6, 15, 40, {"E1", "E2", "E3"},
       {{"A10", [](const Signals& s) { return S(s, "E1") || S(s, "E2") || S(s, "E3"); }}}},
      {'E', 5, 15, 35, {"E1", "E2", "E3", "E4"},
       {{"A10", [](const Signals& s) { return (S(s, "E1") && S(s, "E2")) || (S(s, "E3") && S(s, "E4")); }}}},
      {'G', 5, 19, 35, {"E1", "E2", "E3", "E4"},
       {{"A10", [](const Signals& s) { return S(s, "E1") && (S(s, "E2") || S(s, "E3")) && S(s, "E4"); }}}},
      {'I', 6, 17, 40, {"E1", "E2", "E3", "E4", "E5", "E6"},
       {{"A10",
         [](const Signals& s) {
           return (S(s, "E1") && S(s, "E2")) || (S(s, "E3") && S(s, "E4")) || (S(s, "E5") && S(s, "E6"));
         }}}},
      {'K', 6, 21, 40, {"E1", "E2", "E3", "E4"},
       {{"A10", [](const Signals& s) { return S(s, "E1") || ((S(s, "E2") || S(s, "E4")) && S(s, "E3")); }}}},
      // The holding contact carries the coil's own state.
      {'M', 6, 19, 40, {"E1", "E2", "A10"},
       {{"A10", [](const Signals& s) { return (S(s, "E1") || S(s, "A10")) && !S(s, "E2"); }}}},
      {'O', 5, 19, 39, {"E1", "E2", "A10"},
       {{"A10", [](const Signals& s) { return (S(s, "A10") && !S(s, "E2")) || S(s, "E1"); }}}},
      // The timer coil follows E1; its contact drives A10.
      {'U', 5, 17, 40, {"E1", "T1"},
       {{"T1", [](const Signals& s) { return S(s, "E1"); }}, {"A10", [](const Signals& s) { return S(s, "T1"); }}}},
      {'W', 5, 17, 40, {"E1", "T1"},
       {{"T1", [](const Signals& s) { return S(s, "E1"); }}, {"A10", [](const Signals& s) { return S(s, "T1"); }}}},
  };
  return circuits;
}

class CircuitFlow : public ::testing::Test {
 protected:
  void SetUp() override { PlatStartHeadless(); }
};

TEST_F(CircuitFlow, EveryContactOnTheDiagramIsOneTheCircuitNames) {
  for (const Circuit& k : Circuits()) {
    ShowHelpPage(*ExampleFirstPage(static_cast<uint8_t>(k.letter)));
    std::map<std::string, int> seen;
    for (int r = k.top; r <= k.bottom; ++r)
      for (int c = 2; c <= k.right; ++c)
        if (Ch(r, c) == '\\' || Ch(r, c) == '/') ++seen[OperandOf(r, c)];
    for (const std::string& in : k.inputs) EXPECT_EQ(seen[in], 1) << k.letter << ": " << in;
    EXPECT_EQ(seen.size(), k.inputs.size()) << k.letter << "\n" << Picture();
  }
}

TEST_F(CircuitFlow, CoilsAreEnergisedExactlyAsTheCircuitSays) {
  for (const Circuit& k : Circuits()) {
    ShowHelpPage(*ExampleFirstPage(static_cast<uint8_t>(k.letter)));
    Diagram d(k.top, k.bottom, k.right);
    for (const auto& [coil, rule] : k.coils) {
      int row = 0, col = 0;
      ASSERT_TRUE(FindCoil(coil, k.top, k.bottom, &row, &col)) << k.letter << ": coil " << coil << "\n"
                                                               << Picture();
      ForEverySetting(k.inputs, [&](const Signals& s, const std::string& setting) {
        EXPECT_EQ(d.Reaches(row, col, s), rule(s)) << k.letter << ": coil " << coil << " with" << setting;
      });
    }
  }
}
}  // namespace
