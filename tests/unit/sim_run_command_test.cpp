// "Ausführen": check, run until Esc, then the editor screen and its cursor
// column come back and the window shows the rewritten lines.
#include <gtest/gtest.h>

#include "controller/engine.h"
#include "core/process_image.h"
#include "core/store.h"
#include "lang/checker.h"
#include "platform/input.h"
#include "platform/video.h"
#include "runscreen/run_loop.h"
#include "shell/commands.h"
#include "tests/unit/sim_support.h"
#include "ui/screen.h"

namespace {
void Type(LineNumber n, const char* typed) {
  Text t;
  for (const char* p = typed; *p; ++p) t.Append(static_cast<uint8_t>(*p));
  StoreLine(n) = ProgramLine::From(t);
}

std::string Row(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(VideoPages[0].ch[row][c]);
  return s;
}

class RunCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Something recognisable where the editor screen stands.
    ScrFillBox(0, 0, 79, 24, 30);
    ScrSetCursor(0, 24, 70);
    ScrPutCell('#', 30, 1);
  }
};

TEST_F(RunCommandTest, CorrectProgramRunsAndReturnsWithRewrittenLines) {
  Type(1, "ue1");
  Type(2, "=a1");
  Type(3, "pe");
  LastLine = 3;
  EditorState.CurCol = 7;
  EditorState.Modified = 0;
  PlatScriptKey(' ', 0, 2);     // E1 on in the first step
  PlatScriptKey(27, 0, 40);     // Esc a few scans later
  RunProgram();
  EXPECT_EQ(CheckError, 0);
  EXPECT_EQ(ProcessImage.Output[1], 1);  // it really ran
  EXPECT_EQ(EditorState.CurCol, 7);
  EXPECT_EQ(EditorState.Modified, 0);
  EXPECT_EQ(Row(2, 1, 11), "U  E      1");
  EXPECT_EQ(Row(3, 1, 11), "=  A      1");
  EXPECT_EQ(Row(4, 1, 11), "PE         ");
  EXPECT_EQ(VideoPages[0].ch[24][70], '#');  // the saved screen is back
  EXPECT_EQ(VideoPages[0].attr[24][70], 30);
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}

TEST_F(RunCommandTest, ProgramWithErrorShowsTheBoxAndDoesNotRun) {
  Type(1, "ue1");
  Type(2, "=a10");
  Type(3, "pe");
  LastLine = 3;
  EditorState.CurCol = 3;
  ProcessImage.Output[5] = 1;  // a run would reset the image
  PlatScriptKey(13, 0);        // closes the error box
  RunProgram();
  EXPECT_EQ(CheckError, 1);
  EXPECT_EQ(ProcessImage.Output[5], 1);
  EXPECT_EQ(EditorState.CurCol, 3);
  EXPECT_EQ(Row(2, 1, 11), "U  E      1");
  EXPECT_EQ(Row(3, 1, 11), "=  A1     0");
  EXPECT_EQ(VideoPages[0].ch[24][70], '#');
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}
}  // namespace
