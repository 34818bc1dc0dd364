// The server's own copy of a pupil's screen: every byte the session writes
// also goes through libvterm here, so that a page that connects (a new tab,
// another device, a page that fell behind) is sent the whole screen at once
// instead of waiting for the program to draw it again.
#pragma once
#include <string>

struct VTerm;
struct VTermScreen;

struct ScreenCopy {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursorVisible = true;
  bool altScreen = false;
  int mouse = 0;  // libvterm's mouse mode: none, click, drag, move
};

void ScreenCopyOpen(ScreenCopy* copy, int cols, int rows);
void ScreenCopyClose(ScreenCopy* copy);
void ScreenCopyResize(ScreenCopy* copy, int cols, int rows);
void ScreenCopyFeed(ScreenCopy* copy, const char* bytes, size_t len);
// Bytes that draw the copy on a fresh terminal: screen, every cell with its
// colours, the cursor and the modes the program set (mouse reports, cursor
// visibility).
std::string ScreenCopyReplay(const ScreenCopy& copy);
// The text of one row as UTF-8 (tests and the teacher's overview).
std::string ScreenCopyRowText(const ScreenCopy& copy, int row);
