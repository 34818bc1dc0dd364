#include "shell/open_dialog.h"

#include <initializer_list>

#include "core/store.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "shell/commands.h"
#include "shell/main_program.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"

OpenDialogState OpenState;
DirListing OpenListing;

namespace {
// The CP437 form of a name on disk, as the list shows it: "?" stands for
// each character that code page 437 lacks (lossless is then false).
Text ScreenFormOf(const char* utf8, bool* lossless) {
  Text t;
  *lossless = true;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(utf8);
  size_t len = 0;
  while (s[len]) ++len;
  for (size_t r = 0; r < len && t.len < 255;) {
    char32_t cp;
    int k = DecodeUtf8(s + r, len - r, &cp);
    if (k <= 0) break;
    r += static_cast<size_t>(k);
    int code = UnicodeToCp437(cp);
    if (code < 0) *lossless = false;
    t.Append(code < 0 ? '?' : static_cast<uint8_t>(code));
  }
  return t;
}

constexpr int EntryWidth = 19;
constexpr uint8_t ListLeft = 29, ListRight = 47;
constexpr uint8_t ListTop = 5;  // screen row of list row 1
// A directory's name runs up to its "<DIR>" in columns 14..18.
constexpr int DirNameWidth = 13;

uint8_t ScreenRow(int listRow) { return static_cast<uint8_t>(listRow + ListTop - 1); }

void DrawFrame() {
  MouseHide();
  ScrFillBox(27, 4, 50, 19, 17);
  ScrSingleFrame(27, 4, 50, 19, 31);
  ScrShadowRow(29, 20, 52);
  ScrShadowBox(51, 5, 52, 19);
  ScrPutCellAt(29, 4, '[', 31, 0, 1);
  ScrPutCellAt(30, 4, 254, 26, 0, 1);
  ScrPutCellAt(31, 4, ']', 31, 0, 1);
  for (uint8_t row = 5; row <= 18; ++row) ScrPutCellAt(48, row, 179, 31, 0, 1);
  ScrPutCellAt(48, 4, 194, 31, 0, 1);
  ScrPutCellAt(48, 19, 193, 31, 0, 1);
  ScrPutCellAt(49, 5, 30, 30, 0, 1);
  ScrPutCellAt(49, 18, 31, 30, 0, 1);
  for (uint8_t row : {uint8_t{6}, uint8_t{17}}) {
    ScrPutCellAt(48, row, 195, 31, 0, 1);
    ScrPutCellAt(49, row, 196, 31, 0, 1);
    ScrPutCellAt(50, row, 180, 31, 0, 1);
  }
  for (uint8_t row = 7; row <= 16; ++row) ScrPutCellAt(49, row, 177, 30, 0, 1);
  ScrCursorOff();
}

void DrawRows() {
  for (int r = 1; r <= OpenListRows; ++r) {
    int index = OpenState.firstShown + r - 1;
    Text t;
    if (index >= 1 && index <= OpenListing.count) {
      bool exact;
      t = OpenEntryText(OpenListing.entry[index - 1], &exact);
    } else {
      for (int i = 0; i < EntryWidth; ++i) t.Append(' ');
    }
    for (int i = 0; i < EntryWidth; ++i)
      ScrPutCellAt(static_cast<uint8_t>(ListLeft + i), ScreenRow(r), t.ch[i], 30, 0, 1);
  }
}

// The highlight runs from the first column to the row's last non-blank
// character, so a blank row shows none.
void PaintRow(int listRow, TextAttribute attr) {
  uint8_t row = ScreenRow(listRow);
  int last = -1;
  for (int col = ListRight; col >= ListLeft; --col) {
    uint8_t ch, a;
    ScrReadCell(0, static_cast<uint8_t>(col), row, &ch, &a);
    if (ch != ' ') {
      last = col;
      break;
    }
  }
  for (int col = ListLeft; col <= last; ++col) {
    uint8_t ch, a;
    ScrReadCell(0, static_cast<uint8_t>(col), row, &ch, &a);
    ScrPutCellAt(static_cast<uint8_t>(col), row, ch, attr, 0, 1);
  }
}

void Build() {
  DrawFrame();
  DirListCurrent(&OpenListing);
  OpenState.entryCount = OpenListing.count > 0 ? OpenListing.count : 1;
  OpenState.selIndex = 1;
  OpenState.highlightRow = 1;
  OpenState.firstShown = 1;
  OpenState.thumbRow = 199;
  DrawRows();
  PaintRow(1, 79);
  MouseShow();
}

void DrawThumb() {
  int n = OpenState.entryCount > 0 ? OpenState.entryCount : 1;
  // SelIndex * 100 / n / 10, rounded half up.
  int k = (OpenState.selIndex * 200 + n * 10) / (n * 20);
  if (k < 1) k = 1;
  if (k > 10) k = 10;
  if (k == OpenState.thumbRow) return;
  MouseHide();
  for (uint8_t row = 7; row <= 16; ++row) ScrPutCellAt(49, row, 177, 30, 0, 1);
  ScrPutCellAt(49, static_cast<uint8_t>(6 + k), 254, 64, 0, 1);
  MouseShow();
  OpenState.thumbRow = k;
}

void KeyUp() {
  if (OpenState.selIndex <= 1) return;
  MouseHide();
  --OpenState.selIndex;
  if (OpenState.highlightRow > 1) {
    PaintRow(OpenState.highlightRow, 30);
    --OpenState.highlightRow;
  } else {
    --OpenState.firstShown;
    DrawRows();
  }
  PaintRow(OpenState.highlightRow, 79);
  MouseShow();
}

void KeyDown() {
  if (OpenState.selIndex >= OpenState.entryCount) return;
  MouseHide();
  ++OpenState.selIndex;
  if (OpenState.highlightRow < OpenListRows) {
    PaintRow(OpenState.highlightRow, 30);
    ++OpenState.highlightRow;
  } else {
    ++OpenState.firstShown;
    DrawRows();
  }
  PaintRow(OpenState.highlightRow, 79);
  MouseShow();
}

void KeyPageUp() {
  if (OpenState.selIndex <= 1) return;
  MouseHide();
  if (OpenState.selIndex > OpenListRows) {
    OpenState.selIndex -= OpenListRows;
    OpenState.firstShown -= OpenListRows;
    // The window cannot start before entry 1; the highlight then moves to
    // where the selected entry is shown.
    if (OpenState.firstShown < 1) {
      OpenState.firstShown = 1;
      OpenState.highlightRow = OpenState.selIndex;
    }
  } else {
    OpenState.selIndex = 1;
    OpenState.firstShown = 1;
    OpenState.highlightRow = 1;
  }
  DrawRows();
  PaintRow(OpenState.highlightRow, 79);
  MouseShow();
}

void KeyPageDown() {
  if (OpenState.selIndex >= OpenState.entryCount) return;
  MouseHide();
  if (OpenState.selIndex + 2 * OpenListRows < OpenState.entryCount) {
    OpenState.selIndex += OpenListRows;
    OpenState.firstShown += OpenListRows;
    DrawRows();
  }
  PaintRow(OpenState.highlightRow, 79);
  MouseShow();
}

// Enter on the selected entry: true with the result when the dialog ends.
bool Choose(Text* result) {
  int i = OpenState.selIndex;
  if (i < 1 || i > OpenListing.count) {
    *result = Text{};
    return true;
  }
  const DirEntry& e = OpenListing.entry[i - 1];
  if (e.isDirectory) {
    // A directory that cannot be entered leaves the list as it is, which
    // still shows the current directory.
    if (DirEnter(e.name)) Build();
    return false;
  }
  Text name;
  // A name that the program cannot hold as its file name stays unopened.
  if (!OpenEntryName(e, &name)) return false;
  *result = name;
  return true;
}
}  // namespace

bool OpenEntryName(const DirEntry& e, Text* name) {
  bool lossless;
  *name = ScreenFormOf(e.name, &lossless);
  if (name->len == 0) return false;
  // The path functions are told which entry the name stands for, so that it
  // opens this entry and no other: a name shown with stand-ins, and a name
  // holding a "\\", which is a character of the name here and no separator.
  (void)lossless;
  DosRememberChoice(name->ch, name->len, e.name);
  return true;
}

Text OpenEntryText(const DirEntry& e, bool* exact) {
  Text t;
  *exact = true;
  if (e.isParent) {
    t = "../"_cp;
  } else {
    bool lossless;
    Text name = ScreenFormOf(e.name, &lossless);
    if (!lossless) *exact = false;
    int room = e.isDirectory ? DirNameWidth : EntryWidth;
    if (name.len > room) {
      name.len = static_cast<uint8_t>(room);
      name.ch[room - 1] = '~';
      *exact = false;
    }
    t = name;
  }
  while (t.len < EntryWidth) t.Append(' ');
  if (e.isDirectory && !e.isParent) {
    Text dir = "<DIR>"_cp;
    for (int i = 0; i < dir.len; ++i) t.ch[13 + i] = dir.ch[i];
  }
  return t;
}

Text OpenDialog() {
  OpenState.clickLatch = 0;
  Build();
  for (;;) {
    UpdateClock();
    uint16_t x, y;
    bool left, right;
    MousePoll(&x, &y, &left, &right);
    bool acted = false;
    if (left && OpenState.clickLatch == 0) {
      if (x == 240 && y == 32) return "0"_cp;
      if (x == 392 && y == 40) {
        OpenState.clickLatch = 1;
        KeyUp();
        acted = true;
      } else if (x == 392 && y == 144) {
        OpenState.clickLatch = 1;
        KeyDown();
        acted = true;
      }
    }
    DrawThumb();
    if (KbdPressed()) {
      acted = true;
      uint8_t c = KbdRead();
      if (c == 13) {
        Text result;
        if (Choose(&result)) return result;
      } else if (c == 27) {
        return "0"_cp;
      } else if (c == 0) {
        uint8_t scan = KbdRead();
        if (scan == 72) KeyUp();
        if (scan == 80) KeyDown();
        if (scan == 73) KeyPageUp();
        if (scan == 81) KeyPageDown();
        if (scan == ScanF1) ShowOpenDialogKeys();
      }
    }
    OpenState.clickLatch = left ? 1 : 0;
    if (!acted) KbdIdle();
  }
}
