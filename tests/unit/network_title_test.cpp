// The diagram window's title in the room its frame leaves: the whole
// words where they fit, shorter forms where not, and never a number cut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "diagram/network_window.h"

namespace {
TEST(NetworkTitle, TheLongestFormThatFitsAndNoNumberCut) {
  struct Case {
    int number, count, first, last, width;
    const char* title;
  } cases[] = {
      // The editor's window, 62 columns: always the words.
      {12, 34, 100, 120, 62, " KOP  Netzwerk 12 von 34: Zeilen 100-120 "},
      // The run screen's beside the status column, 34 columns.
      {1, 2, 1, 4, 35, " KOP  Netzwerk 1 von 2: Zeilen 1-4 "},
      {1, 2, 1, 4, 34, " KOP  Netzwerk 1/2: Zeilen 1-4 "},
      {2, 3, 10, 12, 34, " KOP  Netzwerk 2/3: Zeilen 10-12 "},
      {12, 34, 100, 120, 34, " KOP 12/34: Zeilen 100-120 "},
      {12, 34, 100, 120, 20, " KOP 12/34: 100-120 "},
      {12, 34, 100, 120, 12, " KOP 12/34 "},
      {12, 34, 100, 120, 6, " KOP "},
  };
  for (const Case& c : cases) {
    char title[80];
    NetworkTitle(title, sizeof title, "KOP", c.number, c.count, c.first, c.last, c.width);
    EXPECT_EQ(std::string(title), c.title) << "width " << c.width;
    EXPECT_LE(static_cast<int>(std::strlen(title)), c.width) << title;
  }
}
}  // namespace
