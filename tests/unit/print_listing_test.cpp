// "Drucken": the heading dialog's rules, and the listing as it reaches a
// real print queue (a private print server started by the test), or error
// box 10 when there is none.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/store.h"
#include "files/print_listing.h"
#include "lang/checker.h"
#include "menu_test_support.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "print_cups_server.h"
#include "ui/input.h"
#include "ui/screen.h"

using namespace menutest;

namespace {
// Takes the length from t.len, so trailing blanks survive and the padding of a heading can be
// compared.
std::string Str(const Text& t) { return std::string(reinterpret_cast<const char*>(t.ch), t.len); }

// Only queues the keys, each with scan code 0. The dialog takes them when it runs, so this has to
// be called before PrintDialog or PrintListing.
void Type(const std::string& s) {
  for (char c : s) PlatScriptKey(static_cast<uint8_t>(c), 0);
}

// Paints a desktop with a framed box before each test, so the tests that compare page 0 have more
// than an empty screen to lose.
class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Watchdog();
    PlatStartHeadless();
    KbdReset();
    ScrDesktop();
    ScrFillBox(0, 1, 12, 23, 18);
    ScrDoubleFrame(0, 1, 12, 23, 31);
  }
  // Drops keys a test leaves behind, such as the late Enter in the cancel test.
  void TearDown() override { PlatScriptClear(); }
};
}  // namespace

TEST_F(PrintDialogTest, HeadingRules) {
  struct Case {
    const char* what;
    std::string keys;
    std::string heading;  // trailing blanks to 51 added below
  } cases[] = {
      {"Enter at once", "\r", ""},
      {"plain", "Test\r", "Test"},
      {"exit typed is a heading", "exit\r", "exit"},
      {"Backspace at the start does nothing", "\b\bab\bc\r", "ac"},
      {"Ctrl-C ignored", "a\x03" "b\r", "ab"},
      {"sixty characters keep fifty-one", std::string(60, 'x') + "\r", std::string(51, 'x')},
  };
  // The queue is emptied for each case, so a key left over from one cannot answer the next dialog.
  // The heading is padded to 51: "\b\bab\bc" loses only the b and gives "ac" plus 49 blanks.
  for (const Case& c : cases) {
    PlatScriptClear();
    KbdReset();
    Type(c.keys);
    std::string want = c.heading + std::string(51 - c.heading.size(), ' ');
    EXPECT_EQ(Str(PrintDialog()), want) << c.what;
  }
}

// A character of 0 marks an extended key, whose second number is a scan code. Neither 72, 28 nor
// 13 may enter the heading or end the dialog, so only a and b remain.
TEST_F(PrintDialogTest, ExtendedKeysAreReadWholeAndIgnored) {
  PlatScriptKey('a', 0);
  PlatScriptKey(0, 72);
  PlatScriptKey(0, 28);  // a scan code that equals Enter's... 28 is not 13
  PlatScriptKey(0, 13);  // scan code 13 must not end the dialog
  PlatScriptKey('b', 0);
  PlatScriptKey(13, 0);
  EXPECT_EQ(Str(PrintDialog()), "ab" + std::string(49, ' '));
}

// Cancelling returns the bare four characters "exit", while a typed exit comes back padded to 51.
// The length alone tells the two apart.
TEST_F(PrintDialogTest, EscAndTheRightButtonCancel) {
  Type("abc\x1b");
  EXPECT_EQ(PrintDialog(), "exit"_cp);
  PlatScriptClear();
  PlatScriptKey('a', 0);
  PlatScriptMouse(100, 100, false, true, 3);
  PlatScriptKey(13, 0, 1000);  // only due long after the right button
  EXPECT_EQ(PrintDialog(), "exit"_cp);
  // The Enter is still queued, which proves that the button ended the dialog and not the key.
  EXPECT_EQ(PlatScriptPendingKeys(), 1);
}

// Both ways out, Enter and Esc, have to put back what the box and its shadow covered.
TEST_F(PrintDialogTest, EveryCellComesBack) {
  VideoPage before = VideoPages[0];
  Type("Ueberschrift\r");
  PrintDialog();
  EXPECT_TRUE(SamePage0(before));
  Type("x\x1b");
  PrintDialog();
  EXPECT_TRUE(SamePage0(before));
}

TEST_F(PrintDialogTest, BoxAndPrompt) {
  VideoPage before = VideoPages[0];
  // Draws without reading keys, so the box is still on the screen for the checks.
  PrintDialogDraw();
  EXPECT_EQ(Ch(10, 12), 201);
  EXPECT_EQ(Ch(13, 66), 188);
  EXPECT_EQ(Attr(12, 40), 119);
  EXPECT_EQ(RowText(10, 35, 43), " Drucken ");
  EXPECT_EQ(Attr(10, 35), 113);
  EXPECT_EQ(RowText(11, 13, 52), " Geben Sie eine \x9a" "berschrift ein (max 51)");
  EXPECT_EQ(Attr(11, 13), 112);
  // The shadow lies one row down and two columns right of the box: columns 12 to 66 give 14 to 68
  // in row 14. Column 13 there and column 67 in row 10 therefore keep the background.
  for (int c = 14; c <= 68; ++c) EXPECT_EQ(Attr(14, c), 8) << c;
  EXPECT_EQ(Attr(14, 13), before.attr[14][13]);
  for (int r = 11; r <= 13; ++r) EXPECT_EQ(Attr(r, 68), 8);
  EXPECT_EQ(Attr(10, 67), before.attr[10][67]);
}

namespace {
class PrintListingTest : public PrintDialogTest {
 protected:
  void SetUp() override {
    PrintDialogTest::SetUp();
    ClearStore();
    CheckError = 0;
    PrinterStreamOpen();
    // Fixes the date, so that the "Datum" line of the listing can be compared byte for byte.
    PlatScriptDate({2001, 3, 5});
  }
  // Looks at the screen after PrintListing has returned, so the title must still be standing there
  // once a key has closed the box.
  static bool ErrorTenShown() {
    return RowText(12, 23, 44) == " Drucker nicht bereit " && CheckError == 1;
  }
};
}  // namespace

TEST_F(PrintListingTest, TheListingArrivesWholeInUtf8) {
  menutest::PrivateCups cups;
  if (!cups.Start()) GTEST_SKIP() << "cupsd is not installed or would not start";
  StoreLine(1) = ProgramLine::From("U  E      1"_cp);
  StoreLine(2) = ProgramLine::From("=  A      1"_cp);
  StoreLine(3) = ProgramLine::From("; Tür ä"_cp);
  StoreLine(1000) = ProgramLine::From("PE"_cp);
  StoreLine(1001) = ProgramLine::From(" U E1"_cp);  // column 1 blank: not listed
  Type("Ampel\r");
  PrintListing();
  EXPECT_EQ(CheckError, 0);
  // The queue works on its own time, so this polls for up to 400 times 25 ms, about 10 seconds,
  // and otherwise returns a text that fails the comparison.
  std::string job = cups.WaitForJob();
  std::string want = " Anlage : Ampel" + std::string(46, ' ') + "\r\n" +
                     " Datum  : 5.3.2001\r\n\r\n"
                     "   1 : U  E      1\r\n"
                     "   2 : =  A      1\r\n"
                     "   3 : ; T\xc3\xbcr \xc3\xa4    \r\n";
  for (int k = 4; k <= 999; ++k) {
    char num[8];
    std::snprintf(num, sizeof num, "%4d", k);
    want += std::string(num) + " : " + std::string(11, ' ') + "\r\n";
  }
  want += "1000 : PE         \r\n";
  // The size is checked first, and the text with EXPECT_TRUE, so a mismatch prints 200 bytes and
  // not two listings of a thousand lines.
  EXPECT_EQ(job.size(), want.size());
  EXPECT_TRUE(job == want) << job.substr(0, 200);
}

// Here the server answers and the queue exists, but it takes no jobs. That must end in the same
// error box as a missing server.
TEST_F(PrintListingTest, AQueueThatRefusesJobsIsNotReady) {
  menutest::PrivateCups cups;
  if (!cups.Start()) GTEST_SKIP() << "cupsd is not installed or would not start";
  ASSERT_TRUE(cups.Admin("cupsreject kx"));
  Type("x\r");
  PlatScriptKey(27, 0);  // closes the error box
  PrintListing();
  EXPECT_TRUE(ErrorTenShown());
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}

TEST_F(PrintListingTest, NoPrintServerIsErrorTen) {
  char tmpl[] = "/tmp/kx_nocups_XXXXXX";
  std::string dir = mkdtemp(tmpl);
  // Points to a socket in a new, empty directory, where no server can listen.
  // cupsSetServer(nullptr) makes the library drop its earlier choice and look at the variable
  // again.
  setenv("CUPS_SERVER", (dir + "/none.sock").c_str(), 1);
  cupsSetServer(nullptr);
  Type("x\r");
  PlatScriptKey(13, 0);
  PrintListing();
  // The variable and the library's server hold for the whole process, so both are reset before the
  // checks.
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
  rmdir(dir.c_str());
  EXPECT_TRUE(ErrorTenShown());
  EXPECT_EQ(PlatScriptPendingKeys(), 0);
}

// The server is unreachable on purpose: an attempt to print would raise error 10, so CheckError 0
// shows that Esc stopped before the printer was tried.
TEST_F(PrintListingTest, CancelledDialogPrintsNothing) {
  char tmpl[] = "/tmp/kx_nocups_XXXXXX";
  std::string dir = mkdtemp(tmpl);
  setenv("CUPS_SERVER", (dir + "/none.sock").c_str(), 1);
  cupsSetServer(nullptr);
  VideoPage before = VideoPages[0];
  Type("x\x1b");
  PrintListing();
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
  rmdir(dir.c_str());
  EXPECT_EQ(CheckError, 0);
  EXPECT_TRUE(SamePage0(before));
}
