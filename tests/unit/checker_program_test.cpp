// The walk over the program: where it stops, what it leaves in the store,
// which line the error names, and CheckProgram around it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "lang/check_line.h"
#include "lang/checker.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "ui/screen.h"

namespace {
std::string Show(LineNumber n) { return std::string(StoreLine(n).ch, StoreLine(n).ch + 11); }

std::string Pad(const std::string& s) { return s + std::string(11 - s.size(), ' '); }

void Put(LineNumber n, const std::string& typed) {
  ProgramLine& l = StoreLine(n);
  l.Clear();
  for (size_t i = 0; i < typed.size() && i < 11; ++i) l.ch[i] = static_cast<uint8_t>(typed[i]);
}

class CheckerProgram : public ::testing::Test {
 protected:
  static void Program(std::initializer_list<const char*> lines) {
    LineNumber n = 0;
    for (const char* l : lines) Put(++n, l);
    LastLine = n;
  }
  static void ExpectError(ErrorCode code, LineNumber line) {
    ProgramVerdict v = CheckLines();
    EXPECT_EQ(v.code, code);
    EXPECT_EQ(v.line, line);
  }
};

TEST_F(CheckerProgram, CleanProgramIsRewrittenUpToPe) {
  Program({"ue1", "=a1", "pe", "ue2", "xyz"});
  ProgramVerdict v = CheckLines();
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(Show(1), "U  E      1");
  EXPECT_EQ(Show(2), "=  A      1");
  EXPECT_EQ(Show(3), "PE         ");
  // Lines after "PE" are neither checked nor upper-cased.
  EXPECT_EQ(Show(4), Pad("ue2"));
  EXPECT_EQ(Show(5), Pad("xyz"));
}

TEST_F(CheckerProgram, ErrorStopsTheWalkAndLeavesTheLinePartlyRewritten) {
  Program({"ue1", "=A10", "ue2", "pe"});
  ExpectError(ErrOperandMissing, 2);
  EXPECT_EQ(Show(1), "U  E      1");
  EXPECT_EQ(Show(2), "=  A1     0");
  EXPECT_EQ(Show(3), Pad("ue2"));
  EXPECT_EQ(Show(4), Pad("pe"));
}

TEST_F(CheckerProgram, MissingEndNamesTheLineAfterTheLast) {
  Program({"ue1", "ue2", "ue3", "ue4", "=a1"});
  ExpectError(ErrEndMissing, 6);
  EXPECT_EQ(Show(5), "=  A      1");  // every line was checked

  // LastLine decides, not the last line that holds text.
  Program({"ue1", "no"});
  Put(3, "pe");
  ExpectError(ErrEndMissing, 3);
  EXPECT_EQ(Show(3), Pad("pe"));
}

TEST_F(CheckerProgram, EmptyLoadedProgramGivesMissingEndForLineOne) {
  Put(1, "ue1");
  LastLine = 0;
  ExpectError(ErrEndMissing, 1);
  EXPECT_EQ(Show(1), Pad("ue1"));  // nothing examined
  LastLine = -5;
  ExpectError(ErrEndMissing, 1);
}

TEST_F(CheckerProgram, BlankLineBeforeEndIsAnError) {
  Program({"ue1", "", "pe"});
  ExpectError(ErrOperationMissing, 2);
}

TEST_F(CheckerProgram, BracketBalanceCountsOnlyAtEnd) {
  const struct {
    std::initializer_list<const char*> lines;
    ErrorCode code;
    LineNumber line;
  } cases[] = {
      {{")", "u(", "pe"}, 0, 0},                       // order does not matter
      {{"u(", "ue1", "o(", "ue2", ")", ")", "=a1", "pe"}, 0, 0},
      {{"u(", "u(", ")", "pe"}, ErrCloseBracketMissing, 4},
      {{"o(", ")", ")", "no", "pe"}, ErrOpenBracketMissing, 5},
      // Without "PE" the balance is never looked at.
      {{"u(", "ue1"}, ErrEndMissing, 3},
      // An error before "PE" wins over the balance.
      {{"u(", "uz0", "pe"}, ErrNumberTooSmall, 2},
  };
  for (const auto& c : cases) {
    ClearStore();
    Program(c.lines);
    ProgramVerdict v = CheckLines();
    EXPECT_EQ(v.code, c.code) << *c.lines.begin() << " ... " << c.lines.size() << " lines";
    EXPECT_EQ(v.line, c.line) << *c.lines.begin() << " ... " << c.lines.size() << " lines";
  }
}

TEST_F(CheckerProgram, LongProgramsNameLinesOfFourDigits) {
  for (LineNumber n = 1; n <= 1233; ++n) Put(n, "no");
  Put(1234, "UM1000");
  Put(1235, "pe");
  LastLine = 1235;
  ExpectError(ErrNumberTooLarge, 1234);

  // A full store without "PE" names the line after 4000.
  for (LineNumber n = 1; n <= MaxLines; ++n) Put(n, "no");
  LastLine = MaxLines;
  ExpectError(ErrEndMissing, 4001);
  EXPECT_TRUE(StoreLine(SpareLine).Blank());
}

TEST_F(CheckerProgram, RunTwiceChangesNothing) {
  Program({"ue1", "UN E1", "oa10", "=  m 999", "LKT10", "SET1", "LKF-5", "TAB1", "u(", ")",
           ">=F", "SL A1", "pe"});
  ASSERT_EQ(CheckLines().code, 0);
  std::string first;
  for (LineNumber n = 1; n <= LastLine; ++n) first += Show(n);
  ASSERT_EQ(CheckLines().code, 0);
  std::string second;
  for (LineNumber n = 1; n <= LastLine; ++n) second += Show(n);
  EXPECT_EQ(first, second);
}

// CheckProgram itself: the error box waits for Esc or Enter, the screen under
// it comes back, and CheckError tells the run command what happened.
TEST_F(CheckerProgram, CheckProgramWaitsAndRestoresTheScreen) {
  ScrDesktop();
  ScrWriteText(5, 12, 31, "editor"_cp);
  VideoPage before = VideoPages[0];
  Program({"ue1", "UZ0", "pe"});
  EditorState.Modified = 0;
  PlatScriptKey('x', 45);
  PlatScriptKey(13, 28);
  PlatScriptKey('y', 21);
  CheckProgram();
  EXPECT_EQ(CheckError, 1);
  EXPECT_EQ(PlatScriptPendingKeys(), 1);  // returned at Enter, 'y' is left
  EXPECT_EQ(Show(2), "U  Z      0");
  EXPECT_EQ(EditorState.Modified, 0);
  for (int r = 0; r < VidRows; ++r)
    for (int c = 0; c < VidColumns; ++c) {
      ASSERT_EQ(VideoPages[0].ch[r][c], before.ch[r][c]) << r << "," << c;
      ASSERT_EQ(VideoPages[0].attr[r][c], before.attr[r][c]) << r << "," << c;
    }
}

TEST_F(CheckerProgram, CleanCheckShowsNothingAndLeavesCheckErrorClear) {
  ScrDesktop();
  VideoPage before = VideoPages[0];
  Program({"UE1", "=A1", "PE"});
  PlatScriptKey(27, 1);  // would close a box, if one were shown
  CheckProgram();
  EXPECT_EQ(CheckError, 0);
  EXPECT_EQ(PlatScriptPendingKeys(), 1);
  EXPECT_EQ(Show(1), "U  E      1");
  for (int r = 0; r < VidRows; ++r)
    for (int c = 0; c < VidColumns; ++c) ASSERT_EQ(VideoPages[0].attr[r][c], before.attr[r][c]);
}
}  // namespace
