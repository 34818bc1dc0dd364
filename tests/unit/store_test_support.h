// Shared helpers of the main program's headless tests: a fresh editor on
// the in-memory screen, scripted keys run through main-loop passes, and a
// temporary working directory.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/store.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "shell/main_program.h"
#include "tests/unit/fresh_state.h"
#include "ui/input.h"

namespace kxtest {

inline std::string Line(LineNumber n) {
  const ProgramLine& l = StoreLine(n);
  return std::string(reinterpret_cast<const char*>(l.ch), LineLength);
}

inline void SetLine(LineNumber n, const std::string& s) {
  ProgramLine& l = StoreLine(n);
  l.Clear();
  for (size_t i = 0; i < s.size() && i < static_cast<size_t>(LineLength); ++i) l.ch[i] = static_cast<uint8_t>(s[i]);
}

inline std::string Padded(const std::string& s) {
  std::string r = s;
  r.resize(LineLength, ' ');
  return r;
}

inline std::string ScreenText(int row, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(VideoPages[0].ch[row][col + i]);
  return s;
}

inline uint8_t Attr(int row, int col) { return VideoPages[0].attr[row][col]; }
inline uint8_t Ch(int row, int col) { return VideoPages[0].ch[row][col]; }

// Runs passes until every scripted key has been handled, then one more so
// the line/column field and the cursor follow.
inline void RunKeys() {
  for (int guard = 0; guard < 100000 && (PlatScriptPendingKeys() > 0 || KbdPending != 0); ++guard) MainLoopPass();
  MainLoopPass();
}

inline void Key(uint8_t c) { PlatScriptKey(c, 0); }
inline void Ext(uint8_t scan) { PlatScriptKey(0, scan); }
inline void Type(const std::string& s) {
  for (char c : s) Key(static_cast<uint8_t>(c));
}

// A fresh start of the main program without a command-line argument.
inline void StartEditor(const char* arg = nullptr) {
  FreshState();
  SetCommandLineArg(arg);
  Startup();
}

// Puts the cursor on line n, column c, with the window placed the way the
// keys would leave it.
inline void PlaceCursor(LineNumber n, int16_t c) {
  EditorStateRecord& e = EditorState;
  e.CurLine = n;
  e.CurCol = c;
  e.TopLine = n <= 21 ? 1 : static_cast<LineNumber>(n - 20);
  e.BottomLine = static_cast<LineNumber>(e.TopLine + 20);
  e.WinRow = static_cast<int16_t>(n - e.TopLine + 1);
  e.TrackedLine = n;
  RedrawWindow();
}

// A temporary working directory, removed with everything in it.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kx_store_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream f(name, std::ios::binary);
    f << bytes;
  }
  static std::string ReadFile(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  static int EntryCount() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) {
      (void)e;
      ++n;
    }
    return n;
  }
  std::filesystem::path dir_;
  std::filesystem::path old_;
};

}  // namespace kxtest
