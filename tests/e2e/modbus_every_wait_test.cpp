// kalvex --modbus answers its clients in every wait of the editor, not only
// in the editor's main loop: while a menu or a dialog is open, while the
// save question waits, and while a child program (the help viewer, the DOS
// shell) owns the terminal.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/e2e/free_port.h"
#include "tests/harness/terminal_harness.h"

namespace {
using harness::Key;
using harness::Terminal;


// A read of the 26 outputs and a refused write, each within the timeout.
::testing::AssertionResult Answers(int port) {
  modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
  // Five seconds replace libmodbus's default of half a second, so a slow machine does not pass for
  // a server that has stopped answering.
  modbus_set_response_timeout(ctx, 5, 0);
  if (modbus_connect(ctx) != 0) {
    modbus_free(ctx);
    return ::testing::AssertionFailure() << "no connection: " << modbus_strerror(errno);
  }
  uint8_t bits[26];
  int read = modbus_read_bits(ctx, 0, 26, bits);
  // errno is saved after each request because the next request, the close and the free may
  // overwrite it before the message is built.
  int readError = errno;
  int write = modbus_write_bit(ctx, 0, 1);
  int writeError = errno;
  modbus_close(ctx);
  modbus_free(ctx);
  if (read != 26) return ::testing::AssertionFailure() << "read: " << modbus_strerror(readError);
  // A timeout also makes the write return -1, so the errno is compared too: only the server's own
  // busy exception proves that it answered.
  if (write != -1 || writeError != MODBUS_ENOBASE + MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY)
    return ::testing::AssertionFailure() << "write outside a run: " << modbus_strerror(writeError);
  return ::testing::AssertionSuccess();
}

struct WaitCase {
  const char* name;
  // Returns void because the ASSERT macros used in the table's lambdas need a void function.
  std::function<void(Terminal&)> open;  // opens the wait and awaits its screen
};

bool NssWrapperInstalled() {
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib", "/usr/lib64"})
    if (std::filesystem::exists(std::string(dir) + "/libnss_wrapper.so")) return true;
  return false;
}

class ModbusEveryWait : public ::testing::TestWithParam<WaitCase> {};

// Starts the editor, brings it into the wait of the case, then connects from outside. The
// connection is made only while the wait is open, so accepting it and answering both have to
// happen inside that wait.
TEST_P(ModbusEveryWait, ReadsAreAnsweredWhileItWaits) {
  int port = 0;
  auto started = e2e::KalvexOnAFreePort(
      [](Terminal& fresh, int free) {
        fresh.WriteFile("prog.kvx", "ue1\r\n=a1\r\npe\r\n");
        return harness::LaunchOptions{.args = {"--modbus", std::to_string(free), "prog.kvx"}};
      },
      "PROG.KVX", &port);
  ASSERT_TRUE(started);
  Terminal& t = *started;
  // The loaded program on the screen shows that the editor is up before the case sends its keys.
  ASSERT_TRUE(t.WaitForText(1, 2, "ue1")) << t.Picture();
  GetParam().open(t);
  EXPECT_TRUE(Answers(port)) << GetParam().name;
  EXPECT_TRUE(t.Running());
}

const WaitCase Cases[] = {
    {"file menu",
     [](Terminal& t) {
       t.Alt('d');
       ASSERT_TRUE(t.WaitForTextAnywhere("Öffnen")) << t.Picture();
     }},
    {"open dialog",
     [](Terminal& t) {
       t.Press(Key::F3);
       ASSERT_TRUE(t.WaitForText(29, 5, "../")) << t.Picture();
     }},
    {"save question",
     [](Terminal& t) {
       // The typed letter makes the text differ from the file, so that Alt+E leads to the save
       // question.
       t.Type("O");
       ASSERT_TRUE(t.WaitForText(1, 2, "Oue1")) << t.Picture();
       t.Alt('e');
       ASSERT_TRUE(t.WaitForText(28, 11, "    Datei speichern  ")) << t.Picture();
     }},
    {"help viewer",
     [](Terminal& t) {
       t.Alt('h');
       ASSERT_TRUE(t.WaitForTextAnywhere("Hilfe Menü")) << t.Picture();
     }},
};

// GoogleTest does not allow spaces in parameter names, so they are dropped: "file menu" becomes
// "filemenu". The names must still differ from each other afterwards.
INSTANTIATE_TEST_SUITE_P(Table, ModbusEveryWait, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<WaitCase>& c) {
                           std::string n;
                           for (const char* p = c.param.name; *p; ++p)
                             if (*p != ' ') n += *p;
                           return n;
                         });

// The DOS shell as the login shell names it; its prompt shows it waits.
TEST(ModbusEveryWaitShell, ReadsAreAnsweredWhileTheDosShellRuns) {
  if (!NssWrapperInstalled()) GTEST_SKIP() << "libnss-wrapper is not installed (scripts/setup --tests)";
  int port = 0;
  auto started = e2e::KalvexOnAFreePort(
      [](Terminal& fresh, int free) {
        std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
        // The entry carries the real uid and gid, so a lookup of the current user finds /bin/sh
        // and the test's own directory whatever account runs the test.
        fresh.WriteFile("passwd", "kxuser:x:" + uid + ":" + gid + ":Kalvex:" + fresh.Dir() + ":/bin/sh\n");
        fresh.WriteFile("group", "kxgroup:x:" + gid + ":\n");
        fresh.WriteFile("prog.kvx", "ue1\r\n=a1\r\npe\r\n");
        // AddressSanitizer refuses to start when another library is preloaded ahead of its
        // runtime. The option is appended, so "a=1" becomes "a=1:verify_asan_link_order=0" and the
        // caller's settings stay.
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        asan += (asan.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
        harness::LaunchOptions o;
        o.args = {"--modbus", std::to_string(free), "prog.kvx"};
        o.env = {{"LD_PRELOAD", "libnss_wrapper.so"},
                 {"NSS_WRAPPER_PASSWD", fresh.PathOf("passwd")},
                 {"NSS_WRAPPER_GROUP", fresh.PathOf("group")},
                 {"ASAN_OPTIONS", asan},
                 {"PS1", "kxprompt$ "}};
        return o;
      },
      "PROG.KVX", &port);
  ASSERT_TRUE(started);
  Terminal& t = *started;
  ASSERT_TRUE(t.WaitForText(1, 2, "ue1")) << t.Picture();
  t.Alt('s');
  // Leaving the alternate screen marks the handover of the terminal; text typed earlier could land
  // in the editor.
  ASSERT_TRUE(t.WaitUntil([&] { return !t.AltScreen(); })) << t.Picture();
  t.Type("echo shell-is-here\r");
  ASSERT_TRUE(t.WaitForTextAnywhere("shell-is-here")) << t.Picture();
  EXPECT_TRUE(Answers(port));
  t.Type("exit\r");
  // The alternate screen coming back shows that the editor has resumed after the shell's exit.
  ASSERT_TRUE(t.WaitUntil([&] { return t.AltScreen(); })) << t.Picture();
}
}  // namespace
