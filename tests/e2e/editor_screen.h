// The editor started in a terminal, and its screen compared cell for cell
// with one taken earlier. The clock in row 0 moves on its own, so it is left
// out of the comparison.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/terminal_harness.h"

namespace editor_e2e {

using Screen = std::vector<std::vector<harness::Cell>>;

// Every cell except the clock equals the given screen.
inline bool SameScreen(const harness::Terminal& t, const Screen& s) {
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      if (row == 0 && col >= 73 && col <= 77) continue;
      if (t.At(col, row).ch != s[row][col].ch || t.At(col, row).attr != s[row][col].attr)
        return false;
    }
  return true;
}

// kalvex with the given arguments, once its menu line stands and the screen
// has settled.
inline void StartEditor(harness::Terminal& t, const std::vector<std::string>& args = {}) {
  t.Start("kalvex", {.args = args});
  ASSERT_TRUE(t.WaitForText(4, 0, "Datei"));
  ASSERT_TRUE(t.WaitStable(100));
}

}  // namespace editor_e2e
