// "Drucken" in the real program: the heading dialog over the editor, the
// listing reaching a print queue, error box 10 without one, and the editor
// given back cell for cell.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/editor_screen.h"
#include "tests/harness/terminal_harness.h"
#include "tests/unit/print_cups_server.h"

using harness::Key;
using harness::Terminal;
using namespace editor_e2e;

namespace {
void OpenPrintDialog(Terminal& t) {
  t.Alt('d');
  ASSERT_TRUE(t.WaitForText(3, 2, " Öffnen"));
  t.Type("d");
  ASSERT_TRUE(t.WaitForText(35, 10, " Drucken ")) << t.Picture();
  ASSERT_TRUE(t.WaitForText(13, 11, " Geben Sie eine Überschrift ein (max 51)"));
}

// Whether the running program has libcups mapped.
bool MapsCups(const Terminal& t) {
  std::ifstream maps("/proc/" + std::to_string(t.Pid()) + "/maps");
  std::stringstream all;
  all << maps.rdbuf();
  return all.str().find("libcups.so") != std::string::npos;
}
}  // namespace

TEST(PrintE2E, WithoutAPrintServerErrorTenAndTheEditorBack) {
  Terminal t;
  t.WriteFile("motor.kvx", "U  E      1\r\nPE         \r\n");
  t.Start("kalvex", {.args = {"motor"}, .env = {{"CUPS_SERVER", t.Dir() + "/none.sock"}}});
  ASSERT_TRUE(t.WaitForText(1, 3, "PE"));
  ASSERT_TRUE(t.WaitStable(100));
  Screen editor = t.Snapshot();
  OpenPrintDialog(t);
  t.Type("Motor");
  ASSERT_TRUE(t.WaitForMatch(14, 12, {"Motor "}, {"kkkkkk"}, {{'k', 112}})) << t.Picture();
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitForText(23, 12, " Drucker nicht bereit ")) << t.Picture();
  ASSERT_TRUE(t.WaitForTextAnywhere("Fehler  10"));
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();

  // Esc in the dialog prints nothing and gives every cell back.
  OpenPrintDialog(t);
  t.Type("x");
  t.Press(Key::Esc);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  // So does the right button.
  OpenPrintDialog(t);
  t.Click(300, 100, harness::Button::Right);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
}

TEST(PrintE2E, TheListingReachesTheQueue) {
  menutest::PrivateCups cups;
  if (!cups.Start()) GTEST_SKIP() << "cupsd is not installed or would not start";
  Terminal t;
  t.WriteFile("motor.kvx", "U  E      1\r\n=  A      1\r\nPE         \r\n");
  t.Start("kalvex", {.args = {"motor"}, .env = {{"CUPS_SERVER", cups.Socket()}}});
  ASSERT_TRUE(t.WaitForText(1, 4, "PE"));
  ASSERT_TRUE(t.WaitStable(100));
  // The print library is opened by the first print, not by the start.
  EXPECT_FALSE(MapsCups(t));
  Screen editor = t.Snapshot();
  OpenPrintDialog(t);
  t.Type("Förderband");
  t.Press(Key::Enter);
  ASSERT_TRUE(t.WaitUntil([&] { return SameScreen(t, editor); })) << t.Picture();
  std::string job = cups.WaitForJob();
  std::string head = " Anlage : F\xc3\xb6rderband" + std::string(41, ' ') + "\r\n";
  ASSERT_GE(job.size(), head.size());
  EXPECT_EQ(job.substr(0, head.size()), head);
  EXPECT_NE(job.find("\r\n\r\n   1 : U  E      1\r\n   2 : =  A      1\r\n   3 : PE         \r\n"),
            std::string::npos)
      << job;
  EXPECT_EQ(job.find(" Datum  : "), head.size());
  EXPECT_TRUE(MapsCups(t));
}
