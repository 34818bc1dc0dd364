// Helpers shared by the File menu and dialog tests: the headless screen read
// back, and a temporary working directory that disappears afterwards.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/video.h"

namespace menutest {

// The dialogs poll until they get the key they wait for; a test whose script
// runs dry would spin for ever, so it is ended loudly instead.
inline void Watchdog() { alarm(60); }

inline uint8_t Ch(int row, int col) { return VideoPages[0].ch[row][col]; }
inline uint8_t Attr(int row, int col) { return VideoPages[0].attr[row][col]; }

// The characters of a row from column a to b as a CP437 string.
inline std::string RowText(int row, int a, int b) {
  std::string s;
  for (int c = a; c <= b; ++c) s += static_cast<char>(Ch(row, c));
  return s;
}

inline bool SamePage0(const VideoPage& p) {
  for (int r = 0; r < VidRows; ++r)
    for (int c = 0; c < VidColumns; ++c)
      if (p.ch[r][c] != VideoPages[0].ch[r][c] || p.attr[r][c] != VideoPages[0].attr[r][c])
        return false;
  return true;
}

// A fresh directory that is the current directory while the object lives.
class TempCwd {
 public:
  TempCwd() {
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/kx_menu_XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::current_path(dir_);
  }
  ~TempCwd() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& Dir() const { return dir_; }
  void File(const std::string& rel, const std::string& content = "") const {
    std::ofstream(dir_ / rel, std::ios::binary) << content;
  }
  void Subdir(const std::string& rel) const { std::filesystem::create_directories(dir_ / rel); }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

}  // namespace menutest
