// The instruction list a worked example's help pages show, read back from
// the screen: the test of the example files and the test of their diagrams
// compare against the same reading.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "help/example_pages.h"
#include "help/help_page.h"
#include "tests/unit/help_support.h"

namespace help_test {

// The list on example `letter`'s pages, entry by entry: column 0 the only
// table, 1 the list with brackets, 2 the list with flags. Every entry from
// 1 to the last is there once.
inline std::vector<std::string> ListOnPages(char letter, int column) {
  std::map<int, std::string> entries;
  static const std::regex single(R"(│ +(\d+) +│ (.*?) *(?=│))");
  static const std::regex twin(R"(│ +(\d*) *│ (.{4,5})│ +(\d+) +│ (\S+) *│)");
  for (int page = 1; page <= 2; ++page) {
    const HelpPage* p = page == 1 ? ExampleFirstPage(static_cast<uint8_t>(letter))
                                  : ExampleSecondPage(static_cast<uint8_t>(letter));
    if (p == nullptr) continue;
    ShowHelpPage(*p);
    for (int r = 1; r < 24; ++r) {
      std::string row = RowText(r);
      std::smatch m;
      // The table is the row's last match: a figure's "│ 0 │" can come first.
      if (column == 0)
        for (std::sregex_iterator it(row.begin(), row.end(), single), end; it != end; ++it) {
          std::string text = (*it)[2];
          while (!text.empty() && text.front() == ' ') text.erase(0, 1);
          int k = std::stoi((*it)[1]);
          if (k >= 1) entries[k] = text;
        }
      if (column != 0 && std::regex_search(row, m, twin)) {
        if (column == 2) entries[std::stoi(m[3])] = m[4];
        std::string left = m[2];
        while (!left.empty() && left.back() == ' ') left.pop_back();
        if (column == 1 && !m[1].str().empty()) entries[std::stoi(m[1])] = left;
      }
    }
  }
  std::vector<std::string> list;
  for (int k = 1; k <= static_cast<int>(entries.size()); ++k) {
    EXPECT_EQ(entries.count(k), 1u) << letter << " entry " << k;
    list.push_back(entries[k]);
  }
  return list;
}

}  // namespace help_test
