// The numbered error box, cell for cell, and the wait for Esc or Enter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/checker.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "ui/text_window.h"

namespace {
struct Cell {
  uint8_t ch;
  uint8_t attr;
};

class ErrorBox : public ::testing::Test {
 protected:
  Cell grid[VidRows][VidColumns];

  // A background whose every cell differs, so that the shadow can be seen to
  // keep the characters and to touch exactly its cells.
  void SetUp() override {
    PlatStartHeadless();
    for (int r = 0; r < VidRows; ++r)
      for (int c = 0; c < VidColumns; ++c) {
        VideoPages[0].ch[r][c] = static_cast<uint8_t>('A' + (r * 80 + c) % 26);
        VideoPages[0].attr[r][c] = static_cast<uint8_t>(16 + (r * 7 + c) % 200);
        grid[r][c] = {VideoPages[0].ch[r][c], VideoPages[0].attr[r][c]};
      }
  }

  void Put(int row, int col, const Text& t, uint8_t attr) {
    for (int i = 0; i < t.len; ++i) grid[row][col + i] = {t.ch[i], attr};
  }

  // The box as the user sees it, built from its description rather than
  // from the drawing code.
  void ExpectBox(const Text& head, const Text& message, bool cursorHidden = true) {
    for (int r = 10; r <= 13; ++r)
      for (int c = 21; c <= 56; ++c) {
        uint8_t ch = ' ';
        uint8_t attr = 119;
        bool top = r == 10, bottom = r == 13, left = c == 21, right = c == 56;
        if (top || bottom || left || right) attr = 127;
        if (top || bottom) ch = 205;
        if (left || right) ch = 186;
        if (top && left) ch = 201;
        if (top && right) ch = 187;
        if (bottom && left) ch = 200;
        if (bottom && right) ch = 188;
        grid[r][c] = {ch, attr};
      }
    for (int c = 23; c <= 58; ++c) grid[14][c].attr = 8;
    for (int r = 11; r <= 13; ++r)
      for (int c = 57; c <= 58; ++c) grid[r][c].attr = 8;
    Put(10, 31, " Fehlermeldung "_cp, 116);
    Put(11, 23, head, 112);
    Put(12, 23, message, 112);
    for (int r = 0; r < VidRows; ++r)
      for (int c = 0; c < VidColumns; ++c) {
        EXPECT_EQ(VideoPages[0].ch[r][c], grid[r][c].ch) << "row " << r << " col " << c;
        EXPECT_EQ(VideoPages[0].attr[r][c], grid[r][c].attr) << "row " << r << " col " << c;
      }
    EXPECT_EQ(VidGetCursorShape().start & 32, cursorHidden ? 32 : 0) << "cursor hidden";
  }
};

TEST_F(ErrorBox, CheckerErrorWithItsLine) {
  ShowErrorBox(2, MsgOperandMissing, 17);
  ExpectBox("Fehler   2             Linie:  17"_cp, " 'Operant' Fehlt "_cp);
}

TEST_F(ErrorBox, ThreeDigitLine) {
  ShowErrorBox(5, MsgNumberTooLarge, 300);
  ExpectBox("Fehler   5             Linie: 300"_cp, " Zahl zu groß "_cp);
}

// A line number of four digits and the longest message both reach the
// right edge of the frame in column 56.
TEST_F(ErrorBox, FourDigitLineAndLongestMessage) {
  ShowErrorBox(9, MsgInputCannotBeSet, 1234);
  ExpectBox("Fehler   9             Linie: 1234"_cp, " Eingang kann nicht gesetz werden "_cp);
}

TEST_F(ErrorBox, ErrorsOfOtherSubsystemsUseLineZero) {
  ShowErrorBox(11, MsgShellMissing, 0);
  ExpectBox("Fehler  11             Linie:   0"_cp, " Command.com liegt nicht im Root"_cp);
}

TEST_F(ErrorBox, FailedSaveHasItsOwnCode) {
  ShowErrorBox(ErrNotSaved, MsgNotSaved, 0);
  ExpectBox("Fehler  12             Linie:   0"_cp, " Datei nicht gespeichert "_cp);
}

TEST_F(ErrorBox, FrameAloneHasNoTextRows) {
  DrawErrorFrame();
  ExpectBox(Text{}, Text{}, false);
}

TEST(ErrorMessages, TextsAreExact) {
  const struct {
    const Text& text;
    const char* bytes;
  } cases[] = {
      {MsgOperationMissing, " 'Operation' Fehlt "},
      {MsgOperandMissing, " 'Operant' Fehlt "},
      {MsgEndMissing, " 'PE' Fehlt "},
      {MsgNumberTooSmall, " Zahl zu glein "},
      {MsgNumberTooLarge, " Zahl zu gro\xe1 "},  // ß is 225 in code page 437
      {MsgOpenBracketMissing, " (  Klammer fehlt "},
      {MsgCloseBracketMissing, " )  Klammer fehlt "},
      {MsgWrongCharacter, " Falsches Zeichen "},
      {MsgInputCannotBeSet, " Eingang kann nicht gesetz werden "},
      {MsgTimerCannotBeSet, " T  kann nicht gesetz werden "},
      {MsgPrinterNotReady, " Drucker nicht bereit "},
      {MsgShellMissing, " Command.com liegt nicht im Root"},
      {MsgNotSaved, " Datei nicht gespeichert "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(c.text.ch, c.text.ch + c.text.len), std::string(c.bytes));
}

// Keys as the box sees them: character code and scan code.
struct Key {
  uint8_t ch;
  uint8_t scan;
};

TEST(WaitEscOrEnter, OnlyEscOrEnterCloses) {
  const Key up = {0, 72}, down = {0, 80}, letter = {'a', 30}, space = {' ', 57},
            f2 = {0, 60}, esc = {27, 1}, enter = {13, 28}, after = {'q', 16};
  const std::vector<std::vector<Key>> cases = {
      {enter, after},
      {esc, after},
      {letter, up, enter, after},
      {up, down, f2, esc, after},
      {space, letter, up, esc, after},
  };
  for (const auto& keys : cases) {
    PlatStartHeadless();
    CheckError = 0;
    for (const Key& k : keys) PlatScriptKey(k.ch, k.scan);
    WaitEscOrEnter();
    EXPECT_EQ(CheckError, 1);
    // It stopped at the closing key: only the key after it is left.
    EXPECT_EQ(PlatScriptPendingKeys(), 1) << keys.size() << " keys";
  }
}

TEST(WaitEscOrEnter, WaitsForAKeyThatComesLater) {
  PlatStartHeadless();
  PlatScriptKey(27, 1, 500);
  WaitEscOrEnter();
  EXPECT_GE(PlatScriptPollCount(), 500u);
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}
}  // namespace

namespace {
std::string WindowText() {
  std::string all;
  for (int r = 0; r < TextWindow.rows; ++r)
    all += std::string(TextWindow.row[r].ch, TextWindow.row[r].ch + TextWindow.row[r].len) + "\n";
  return all;
}

// F1 in the box of "Ausführen" explains the error with the line as it was
// typed, although the check has rewritten it; the box then closes with
// Enter as before and the line keeps the rewriting.
TEST(WaitEscOrEnter, F1ExplainsTheErrorWithTheLineAsTyped) {
  struct Case {
    std::vector<std::string> program;
    std::string says;
  };
  const Case cases[] = {
      {{"UE1", "=A10", "PE"}, "Gemeint ist wohl \"=A 10\""},
      {{"L KT 10", "SET1", "PE"}, "Gemeint ist wohl \"LKT10\""},
      {{"UE1", "=A1", ""}, "hier fehlt wohl das"},
      {{"UE99", "PE"}, "E und A 1 bis 26"},
  };
  for (const Case& c : cases) {
    PlatStartHeadless();
    TextWindow = {};
    LineNumber n = 0;
    for (const std::string& l : c.program) {
      ProgramLine& line = StoreLine(++n);
      line.Clear();
      for (size_t i = 0; i < l.size() && i < sizeof line.ch; ++i) line.ch[i] = static_cast<uint8_t>(l[i]);
    }
    LastLine = n;
    PlatScriptKey(0, 59);
    PlatScriptKey(27, 1);   // closes the window
    PlatScriptKey(13, 28);  // closes the box
    CheckProgram();
    EXPECT_EQ(CheckError, 1);
    EXPECT_NE(WindowText().find(c.says), std::string::npos) << WindowText();
    EXPECT_EQ(PlatScriptPendingKeys(), 0);
  }
}
}  // namespace
