// The run screen right after the start of a run, cell for cell, written
// from its layout table (where rows overlap, the later one wins). Shared by
// the headless and the terminal tests of the run screen.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct RunScreenLayout {
  uint8_t ch[25][80];
  uint8_t attr[25][80];

  void Put(int row, int col, uint8_t c, uint8_t a) {
    ch[row][col] = c;
    attr[row][col] = a;
  }
  void Run(int row, int from, int to, uint8_t c, uint8_t a) {
    for (int col = from; col <= to; ++col) Put(row, col, c, a);
  }
  // A double frame from (top, left) to (bottom, right).
  void Frame(int top, int left, int bottom, int right, uint8_t a) {
    Put(top, left, 201, a);
    Run(top, left + 1, right - 1, 205, a);
    Put(top, right, 187, a);
    for (int r = top + 1; r < bottom; ++r) {
      Put(r, left, 186, a);
      Put(r, right, 186, a);
    }
    Put(bottom, left, 200, a);
    Run(bottom, left + 1, right - 1, 205, a);
    Put(bottom, right, 188, a);
  }
  // CP437 bytes.
  void Write(int row, int col, const std::string& cp437, uint8_t a) {
    for (size_t i = 0; i < cp437.size(); ++i) Put(row, col + static_cast<int>(i), static_cast<uint8_t>(cp437[i]), a);
  }
};

inline bool RunScreenSeparator(int c) {
  return (c >= 6 && c <= 22 && c % 2 == 0) || (c >= 25 && c <= 70 && (c - 25) % 3 == 0);
}

inline int RunScreenLabelColumn(int n) { return n <= 9 ? 2 * n + 3 : 3 * n - 7; }

inline RunScreenLayout RunScreenAtStart() {
  RunScreenLayout s;
  for (int r = 0; r < 25; ++r) s.Run(r, 0, 79, ' ', 17);
  s.Frame(0, 0, 24, 78, 31);
  // " Ausführungsteil ... Rückkehr mit ESC" with ü as CP437 129.
  std::string title = " Ausf\x81hrungsteil" + std::string(44, ' ') + "R\x81" "ckkehr mit ESC";
  s.Write(1, 1, title, 31);
  s.Put(2, 0, 204, 31);
  s.Run(2, 1, 77, 205, 31);
  s.Put(2, 78, 185, 31);
  s.Frame(4, 4, 22, 73, 71);
  for (int r = 5; r <= 21; ++r) s.Run(r, 5, 72, ' ', 68);
  s.Write(5, 5, std::string(30, ' ') + "Eing\x84nge", 71);
  for (int r : {6, 8, 18, 20}) {
    s.Put(r, 4, 204, 71);
    s.Put(r, 73, 185, 71);
    s.Run(r, 5, 72, 205, 71);
    for (int c = 5; c <= 72; ++c)
      if (RunScreenSeparator(c)) s.Put(r, c, r == 6 || r == 18 ? 203 : 202, 71);
  }
  for (int r : {7, 19}) {
    s.Put(r, 4, 186, 71);
    s.Put(r, 73, 186, 71);
    for (int c = 5; c <= 72; ++c)
      if (RunScreenSeparator(c)) s.Put(r, c, 186, 71);
    for (int n = 1; n <= 26; ++n) {
      std::string d = std::to_string(n);
      for (size_t i = 0; i < d.size(); ++i)
        s.Put(r, RunScreenLabelColumn(n) + static_cast<int>(i), static_cast<uint8_t>(d[i]), 71);
    }
  }
  s.Write(21, 5, std::string(30, ' ') + "Ausg\x84nge", 71);
  s.Put(8, 5, 24, 71);  // the arrow under E1
  // The timer panel and its shadow.
  for (int r = 9; r <= 16; ++r) s.Run(r, 6, 37, ' ', 31);
  s.Frame(9, 6, 16, 37, 31);
  s.Run(17, 8, 39, ' ', 8);
  for (int r = 10; r <= 16; ++r) s.Run(r, 38, 39, ' ', 8);
  for (int i = 0; i < 6; ++i) {
    char row[40];
    std::snprintf(row, sizeof row, " T %2d = %5d    Z %2d = %5d ", i + 1, 0, i + 1, 0);
    s.Write(10 + i, 7, row, 31);
  }
  return s;
}
