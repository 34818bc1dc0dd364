// kalvex --modbus in a real terminal: the mark of the server on the run
// screen, lamps that follow a client's writes, the editor left as it is,
// and a port that cannot be had.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/editor_screen.h"
#include "tests/e2e/free_port.h"
#include "tests/harness/terminal_harness.h"

namespace {
using harness::Key;
using harness::Terminal;

constexpr int MarkRow = 23;

// Starts kalvex on any free port with the program, and runs it.
void StartRunning(Terminal& t, const std::string& map) {
  t.WriteFile("prog.kvx", "ue1\r\n=a1\r\num5\r\n=a2\r\npe\r\n");
  t.Start("kalvex", {.args = {"--modbus", "0", "--modbus-map", map, "prog.kvx"}});
  ASSERT_TRUE(t.WaitForTextAnywhere("PROG.KVX"));
  t.Alt('a');
  ASSERT_TRUE(t.WaitForText(1, 1, " Ausführungsteil"));
}

// The port the mark shows.
int PortOnScreen(const Terminal& t) {
  std::string row = t.RowText(MarkRow);
  size_t colon = row.find("127.0.0.1:");
  return colon == std::string::npos ? 0 : std::atoi(row.c_str() + colon + 10);
}

struct Client {
  modbus_t* ctx;
  explicit Client(int port) : ctx(modbus_new_tcp("127.0.0.1", port)) {
    modbus_set_response_timeout(ctx, 5, 0);
    EXPECT_EQ(modbus_connect(ctx), 0) << modbus_strerror(errno);
  }
  ~Client() {
    modbus_close(ctx);
    modbus_free(ctx);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
};
}  // namespace

TEST(ModbusRunScreen, LampsFollowAPlantsWritesAndTheMarkCountsItsConnection) {
  Terminal t;
  StartRunning(t, "plant");
  ASSERT_TRUE(t.WaitUntil([&] { return PortOnScreen(t) != 0; })) << t.Picture();
  EXPECT_TRUE(t.Matches(2, MarkRow, {"Modbus 127.0.0.1:"}, {"fffffffffffffffff"}, {{'f', 31}})) << t.Picture();
  int port = PortOnScreen(t);
  {
    Client plant(port);
    ASSERT_TRUE(t.WaitForTextAnywhere("(plant)  Verbindungen: 1")) << t.Picture();
    ASSERT_EQ(modbus_write_bit(plant.ctx, 0, 1), 1);  // E1
    ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 19).attr == 116; })) << t.Picture();
    EXPECT_EQ(t.At(5, 7).attr, 116);  // the input lamp shows what the plant wrote
    uint8_t a1 = 0;
    EXPECT_EQ(modbus_read_input_bits(plant.ctx, 0, 1, &a1), 1);
    EXPECT_EQ(a1, 1);
    ASSERT_EQ(modbus_write_bit(plant.ctx, 0, 0), 1);
    ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 19).attr == 71 && t.At(5, 7).attr == 71; })) << t.Picture();
    // A key still switches the input the plant switched last.
    t.Type(" ");
    ASSERT_TRUE(t.WaitUntil([&] { return t.At(5, 19).attr == 116; })) << t.Picture();
    uint8_t e1 = 0;
    EXPECT_EQ(modbus_read_bits(plant.ctx, 0, 1, &e1), 1);
    EXPECT_EQ(e1, 1);
  }
  EXPECT_TRUE(t.WaitForTextAnywhere("(plant)  Verbindungen: 0")) << t.Picture();
}

// With a plant shown its wiring legend keeps row 23 and the mark moves
// into the frame's bottom line; with the panel back (F4) the mark is in
// row 23 again and the bottom line is the frame's.
TEST(ModbusRunScreen, BesideAPlantTheMarkStandsInTheBottomLine) {
  const std::string tank = "Tank: A1 Zulauf, A2 Pumpe; E1 unten, E2 oben (Schalter 1 = Wasser erreicht)";
  const std::string frame = "╚" + [] {
    std::string line;
    for (int i = 0; i < 77; ++i) line += "═";
    return line;
  }() + "╝";
  Terminal t;
  t.WriteFile("prog.kvx", "ue1\r\n=a1\r\npe\r\n");
  t.Start("kalvex", {.args = {"--modbus", "0", "--plant", "tank", "prog.kvx"}});
  ASSERT_TRUE(t.WaitForText(2, MarkRow, tank)) << t.Picture();
  ASSERT_TRUE(t.WaitForText(0, MarkRow + 1, "╚═ Modbus 127.0.0.1:")) << t.Picture();
  std::string bottom = t.RowText(MarkRow + 1);
  int port = std::atoi(bottom.c_str() + bottom.find(':') + 1);
  ASSERT_NE(port, 0) << bottom;
  EXPECT_NE(bottom.find(" (standard)  Verbindungen: 0 ═"), std::string::npos) << bottom;
  {
    Client panel(port);
    ASSERT_TRUE(t.WaitUntil([&] { return t.RowText(MarkRow + 1).find("Verbindungen: 1 ═") != std::string::npos; }))
        << t.Picture();
    EXPECT_TRUE(t.WaitForText(2, MarkRow, tank)) << "the legend stays whole";
    EXPECT_EQ(t.At(79, MarkRow + 1).ch, ' ');
    EXPECT_EQ(t.At(78, MarkRow + 1).attr, 31);
  }
  // Tank, Tor, Band, then the panel.
  for (int i = 0; i < 3; ++i) t.Press(Key::F4);
  ASSERT_TRUE(t.WaitForText(2, MarkRow, "Modbus 127.0.0.1:" + std::to_string(port))) << t.Picture();
  EXPECT_TRUE(t.WaitForText(0, MarkRow + 1, frame)) << t.Picture();
  t.Press(Key::F4);
  ASSERT_TRUE(t.WaitForText(2, MarkRow, "Ampel: A1 rot")) << t.Picture();
  EXPECT_TRUE(t.WaitForText(0, MarkRow + 1, "╚═ Modbus 127.0.0.1:" + std::to_string(port))) << t.Picture();
}

TEST(ModbusRunScreen, AnOperatorPanelsFlagLightsAnOutput) {
  Terminal t;
  StartRunning(t, "standard");
  ASSERT_TRUE(t.WaitUntil([&] { return PortOnScreen(t) != 0; })) << t.Picture();
  Client panel(PortOnScreen(t));
  ASSERT_EQ(modbus_write_bit(panel.ctx, 104, 1), 1);  // M5
  EXPECT_TRUE(t.WaitUntil([&] { return t.At(7, 19).attr == 116; })) << t.Picture();
  EXPECT_EQ(t.At(7, 7).attr, 71);
}

TEST(ModbusRunScreen, TheEditorStaysAsItIsAndAnswersReadsOnly) {
  int port = 0;
  auto t = e2e::KalvexOnAFreePort(
      [](Terminal& fresh, int free) {
        fresh.WriteFile("prog.kvx", "ue1\r\n=a1\r\npe\r\n");
        return harness::LaunchOptions{.args = {"--modbus", std::to_string(free), "prog.kvx"}};
      },
      "PROG.KVX", &port);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->WaitStable());
  auto editor = t->Snapshot();
  Client panel(port);
  uint8_t bits[26];
  EXPECT_EQ(modbus_read_bits(panel.ctx, 0, 26, bits), 26);
  EXPECT_EQ(modbus_write_bit(panel.ctx, 0, 1), -1);
  EXPECT_EQ(errno, MODBUS_ENOBASE + MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY);
  ASSERT_TRUE(t->WaitStable());
  // The clock in the menu row moves on its own, at the turn of a minute.
  EXPECT_TRUE(editor_e2e::SameScreen(*t, editor)) << t->Picture();
}

TEST(ModbusRunScreen, APortInUseEndsBeforeTheScreenWithAMessage) {
  int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  socklen_t len = sizeof a;
  getsockname(holder, reinterpret_cast<sockaddr*>(&a), &len);
  Terminal t;
  t.Start("kalvex", {.args = {"--modbus", std::to_string(ntohs(a.sin_port))}});
  ASSERT_TRUE(t.WaitExit());
  EXPECT_EQ(t.ExitCode(), 1);
  EXPECT_NE(t.Find("Port schon belegt").first, -1) << t.Picture();
  EXPECT_FALSE(t.AltScreen());
  close(holder);
}

// A client that sends bursts of pipelined requests as fast as it reads the
// answers cannot stall the run: the scans go on (the counter of rising
// edges of M1 climbs) and every request of every burst is answered.
TEST(ModbusRunScreen, AFloodingClientDoesNotStallTheRun) {
  Terminal t;
  t.WriteFile("prog.kvx", "un m1\r\n=m1\r\num1\r\nzvz1\r\npe\r\n");
  t.Start("kalvex", {.args = {"--modbus", "0", "prog.kvx"}});
  ASSERT_TRUE(t.WaitForTextAnywhere("PROG.KVX"));
  t.Alt('a');
  ASSERT_TRUE(t.WaitUntil([&] { return PortOnScreen(t) != 0; })) << t.Picture();
  int port = PortOnScreen(t);
  std::atomic<bool> stop{false};
  std::atomic<long> answered{0};
  std::atomic<bool> lost{false};
  std::thread flood([&] {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return lost.store(true);
    timeval limit = {5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // 100 reads of E1 in one send; each answer is 10 bytes.
    std::vector<uint8_t> burst;
    for (int i = 0; i < 100; ++i) {
      uint8_t frame[12] = {static_cast<uint8_t>(i), 0, 0, 0, 0, 6, 1, 0x02, 0, 0, 0, 1};
      burst.insert(burst.end(), frame, frame + 12);
    }
    uint8_t answers[1000];
    while (!stop) {
      if (send(fd, burst.data(), burst.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(burst.size())) break;
      size_t got = 0;
      while (got < sizeof answers) {
        ssize_t n = recv(fd, answers + got, sizeof answers - got, 0);
        if (n <= 0) return lost.store(true);
        got += static_cast<size_t>(n);
      }
      answered += 100;
    }
    close(fd);
  });
  long before = std::strtol(t.TextAt(31, 10, 5).c_str(), nullptr, 10);
  ASSERT_TRUE(t.WaitUntil([&] { return answered > 1000; })) << t.Picture();
  EXPECT_TRUE(t.WaitUntil([&] {
    long now = std::strtol(t.TextAt(31, 10, 5).c_str(), nullptr, 10);
    return (now - before + 65536) % 65536 > 100;
  })) << t.Picture();
  stop = true;
  flood.join();
  EXPECT_FALSE(lost);
}
