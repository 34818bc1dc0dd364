// Reading the help program's screens back from page 0 in the tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/video.h"

namespace help_test {

inline uint8_t Ch(int row, int col) { return VideoPages[0].ch[row][col]; }
inline uint8_t Attr(int row, int col) { return VideoPages[0].attr[row][col]; }

// len cells of a row from col, as UTF-8.
inline std::string TextAt(int row, int col, int len) {
  std::string s;
  for (int c = col; c < col + len && c < VidColumns; ++c) {
    char buf[4];
    int n = Cp437ToUtf8(Ch(row, c), buf);
    s.append(buf, static_cast<size_t>(n));
  }
  return s;
}

inline std::string RowText(int row) { return TextAt(row, 0, VidColumns); }

// The inside of a row (columns 1..78), trailing blanks removed.
inline std::string InnerText(int row) {
  std::string s = TextAt(row, 1, 78);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline std::string Picture() {
  std::string out;
  for (int r = 0; r < VidRows; ++r) out += RowText(r) + "\n";
  return out;
}

// CP437 codes of a UTF-8 text.
inline std::vector<uint8_t> Codes(const std::string& utf8) {
  std::vector<uint8_t> out(utf8.size() + 1);
  int n = Utf8ToCp437Text(utf8.c_str(), out.data(), out.size());
  EXPECT_GE(n, 0) << utf8;
  out.resize(static_cast<size_t>(n < 0 ? 0 : n));
  return out;
}

// The screen every help screen starts from: attribute 30 inside a double
// frame in 31.
struct ExpectedScreen {
  uint8_t ch[25][80];
  uint8_t attr[25][80];

  ExpectedScreen() {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        ch[r][c] = ' ';
        attr[r][c] = 30;
      }
    for (int c = 0; c < 80; ++c) {
      ch[0][c] = ch[24][c] = 205;
      attr[0][c] = attr[24][c] = 31;
    }
    for (int r = 0; r < 25; ++r) {
      ch[r][0] = ch[r][79] = 186;
      attr[r][0] = attr[r][79] = 31;
    }
    ch[0][0] = 201;
    ch[24][0] = 200;
    ch[0][79] = 187;
    ch[24][79] = 188;
  }
  void Put(int row, int col, const std::string& utf8) {
    for (uint8_t c : Codes(utf8)) ch[row][col++] = c;
  }
};

// Every cell of page 0 equals the expected screen; the first differing rows
// are named.
inline ::testing::AssertionResult ScreenIs(const ExpectedScreen& e) {
  std::string diff;
  for (int r = 0; r < 25; ++r) {
    bool same = true;
    for (int c = 0; c < 80; ++c)
      if (Ch(r, c) != e.ch[r][c] || Attr(r, c) != e.attr[r][c]) same = false;
    if (!same) {
      std::string want;
      for (int c = 0; c < 80; ++c) {
        char buf[4];
        want.append(buf, static_cast<size_t>(Cp437ToUtf8(e.ch[r][c], buf)));
      }
      diff += "row " + std::to_string(r) + "\n  got  |" + RowText(r) + "|\n  want |" + want + "|\n";
      for (int c = 0; c < 80; ++c)
        if (Attr(r, c) != e.attr[r][c]) {
          diff += "  attribute at column " + std::to_string(c) + ": " + std::to_string(Attr(r, c)) +
                  " instead of " + std::to_string(e.attr[r][c]) + "\n";
          break;
        }
    }
  }
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff;
}

// Which way the lines of a box-drawing character leave its cell; every
// other character has none.
struct Arms {
  bool up, down, left, right;
};

inline Arms WireArms(uint8_t c) {
  switch (c) {
    case 196: return {false, false, true, true};   // ─
    case 179: return {true, true, false, false};   // │
    case 218: return {false, true, false, true};   // ┌
    case 191: return {false, true, true, false};   // ┐
    case 192: return {true, false, false, true};   // └
    case 217: return {true, false, true, false};   // ┘
    case 195: return {true, true, false, true};    // ├
    case 180: return {true, true, true, false};    // ┤
    case 194: return {false, true, true, true};    // ┬
    case 193: return {true, false, true, true};    // ┴
    case 197: return {true, true, true, true};     // ┼
    default: return {false, false, false, false};
  }
}

// The state of each named contact or coil in a diagram.
using Signals = std::map<std::string, bool>;

inline bool S(const Signals& s, const char* name) { return s.at(name); }

// check(signals, setting) once for every setting of the inputs; setting
// reads " E1=1 E2=0", for the failure message.
template <typename Check>
void ForEverySetting(const std::vector<std::string>& inputs, Check check) {
  const int n = static_cast<int>(inputs.size());
  for (int bits = 0; bits < (1 << n); ++bits) {
    Signals s;
    std::string setting;
    for (int i = 0; i < n; ++i) {
      s[inputs[static_cast<size_t>(i)]] = (bits >> i) & 1;
      setting += " " + inputs[static_cast<size_t>(i)] + "=" + std::to_string((bits >> i) & 1);
    }
    check(s, setting);
  }
}

}  // namespace help_test
