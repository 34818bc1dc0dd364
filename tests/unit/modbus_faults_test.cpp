// Faults a client found by attacking the server, each kept as its case: a
// burst of pipelined requests, a write through one table read through
// another, a force against a client's write, idle connections holding every
// slot, function codes with the top bit set, a burst of connects, the last
// flag byte, IPv6 addresses and the server's messages.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

#include "cli/options.h"
#include "modbus/modbus_options.h"
#include "modbus/modbus_request.h"
#include "runtime/forcing.h"
#include "tests/unit/fresh_state.h"
#include "tests/unit/modbus_support.h"

using namespace modbus_test;

namespace {
class ModbusFaults : public ::testing::Test {
 protected:
  void SetUp() override { kxtest::FreshState(); }
  void TearDown() override { ModbusStop(); }
};

std::vector<uint8_t> Frame(uint16_t transaction, std::vector<uint8_t> pdu) {
  uint16_t length = static_cast<uint16_t>(pdu.size() + 1);
  // Sized once and filled in place: GCC 12 at -O2 takes an insert after a
  // seven-byte list for a copy out of bounds and warns.
  std::vector<uint8_t> f(7 + pdu.size());
  f[0] = static_cast<uint8_t>(transaction >> 8);
  f[1] = static_cast<uint8_t>(transaction);
  f[4] = static_cast<uint8_t>(length >> 8);
  f[5] = static_cast<uint8_t>(length);
  f[6] = 1;
  std::copy(pdu.begin(), pdu.end(), f.begin() + 7);
  return f;
}

// Every byte the server has sent so far (it answers in this thread, so
// what it sent is there once the serve returned).
std::vector<uint8_t> Received(const Socket& s) {
  std::vector<uint8_t> all;
  uint8_t buf[4096];
  for (;;) {
    ssize_t n = recv(s.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0) return all;
    all.insert(all.end(), buf, buf + n);
  }
}

// The answers in a stream of bytes, each as the bytes after its header.
std::vector<std::vector<uint8_t>> Answers(const std::vector<uint8_t>& bytes) {
  std::vector<std::vector<uint8_t>> out;
  size_t at = 0;
  while (at + 6 <= bytes.size()) {
    size_t length = static_cast<size_t>(bytes[at + 4] << 8 | bytes[at + 5]);
    if (at + 6 + length > bytes.size()) break;
    out.emplace_back(bytes.begin() + static_cast<long>(at + 7), bytes.begin() + static_cast<long>(at + 6 + length));
    at += 6 + length;
  }
  return out;
}

// A connected socket the server has taken.
std::unique_ptr<Socket> Connected() {
  // Connections closed before are noticed first.
  ServeOnce();
  int before = ModbusClientCount();
  auto s = std::make_unique<Socket>();
  for (int i = 0; i < 100 && ModbusClientCount() == before; ++i) ServeOnce();
  EXPECT_EQ(ModbusClientCount(), before + 1);
  return s;
}
}  // namespace

// Pipelined requests beyond the bound of one wake-up: every one is
// answered, in order, without the client sending anything more; no wake-up
// answers more than the bound.
TEST_F(ModbusFaults, EveryPipelinedRequestIsAnsweredInOrder) {
  StartServer();
  for (int burst : {17, 20, 21, 100}) {
    auto s = Connected();
    std::vector<uint8_t> bytes;
    for (int i = 0; i < burst; ++i) {
      std::vector<uint8_t> f = Frame(static_cast<uint16_t>(i), {0x02, 0, 0, 0, 1});
      bytes.insert(bytes.end(), f.begin(), f.end());
    }
    s->Send(bytes);
    std::vector<uint8_t> got;
    ServeOnce();
    got = Received(*s);
    EXPECT_LE(Answers(got).size(), 16u) << burst << " pipelined";
    for (int i = 0; i < burst && Answers(got).size() < static_cast<size_t>(burst); ++i) {
      ServeOnce();
      std::vector<uint8_t> more = Received(*s);
      got.insert(got.end(), more.begin(), more.end());
    }
    ASSERT_EQ(Answers(got).size(), static_cast<size_t>(burst)) << burst << " pipelined";
    // Transactions come back in the order sent.
    size_t at = 0;
    for (int i = 0; i < burst; ++i) {
      EXPECT_EQ(got[at] << 8 | got[at + 1], i) << burst << " pipelined";
      at += 6 + static_cast<size_t>(got[at + 4] << 8 | got[at + 5]);
    }
  }
}

// A write through one table and a read through another in one send: the
// read sees the write.
TEST_F(ModbusFaults, EachRequestSeesTheWritesBeforeIt) {
  struct Case {
    const char* what;
    std::vector<uint8_t> write;
    std::vector<uint8_t> read;
    std::vector<uint8_t> answer;
  };
  const Case cases[] = {
      // MB1 = 0xFF, then the coils of M9..M16.
      {"FC6 then FC1", {0x06, 0, 1, 0, 0xFF}, {0x01, 0, 108, 0, 8}, {0x01, 1, 0xFF}},
      // M17..M24 all set through the coils, then MB2.
      {"FC15 then FC3", {0x0F, 0, 116, 0, 8, 1, 0xFF}, {0x03, 0, 2, 0, 1}, {0x03, 2, 0, 0xFF}},
      // FC23 writes MB3 and reads it back in the same request.
      {"FC5 then FC23", {0x05, 0, 124, 0xFF, 0}, {0x17, 0, 3, 0, 1, 0, 4, 0, 1, 2, 0, 0x0F}, {0x17, 2, 0, 0x01}},
  };
  for (const Case& c : cases) {
    kxtest::FreshState();
    StartServer();
    ModbusSetRunning(true);
    auto s = Connected();
    std::vector<uint8_t> bytes = Frame(1, c.write);
    std::vector<uint8_t> read = Frame(2, c.read);
    bytes.insert(bytes.end(), read.begin(), read.end());
    s->Send(bytes);
    std::vector<uint8_t> got;
    for (int i = 0; i < 10 && Answers(got).size() < 2; ++i) {
      ServeOnce();
      std::vector<uint8_t> more = Received(*s);
      got.insert(got.end(), more.begin(), more.end());
    }
    ASSERT_EQ(Answers(got).size(), 2u) << c.what;
    EXPECT_EQ(Answers(got)[1], c.answer) << c.what;
    ModbusStop();
  }
}

// A forced input or output keeps its forced value whatever a client
// writes, and reads give the forced value, paused or not.
TEST_F(ModbusFaults, AForceWinsOverAClientsWriteAndInItsReads) {
  struct Case {
    ModbusMapKind map;
    bool output;       // force an output (else an input)
    int address;       // the coil the client writes, element 1
    uint8_t request;   // read function of the element in that map
  };
  const Case cases[] = {
      {ModbusMapKind::Standard, true, 0, 0x01},  // A1 as coil 0
      {ModbusMapKind::Plant, false, 0, 0x01},    // E1 as coil 0 of a plant
  };
  for (const Case& c : cases) {
    kxtest::FreshState();
    StartServer(c.map);
    ModbusSetRunning(true);
    Force f = c.output ? CycleOutputForce(1) : CycleInputForce(1);  // forced 1
    ASSERT_EQ(f, Force::One);
    Client client;
    EXPECT_EQ(client.Do([&](modbus_t* ctx) { return modbus_write_bit(ctx, c.address, 0); }), 1);
    uint8_t bit = 9;
    EXPECT_EQ(client.Do([&](modbus_t* ctx) { return modbus_read_bits(ctx, c.address, 1, &bit); }), 1);
    EXPECT_EQ(bit, 1) << (c.output ? "output" : "input");
    EXPECT_EQ(c.output ? ProcessImage.Output[1] : ProcessImage.Input[1], 1);
    // Unforced, the client's write lands again.
    if (c.output) {
      CycleOutputForce(1);
      CycleOutputForce(1);
    } else {
      CycleInputForce(1);
      CycleInputForce(1);
    }
    EXPECT_EQ(client.Do([&](modbus_t* ctx) { return modbus_write_bit(ctx, c.address, 0); }), 1);
    EXPECT_EQ(c.output ? ProcessImage.Output[1] : ProcessImage.Input[1], 0);
    ModbusStop();
  }
}

// With every slot taken, a client that has been silent for the idle time
// makes room for a new one; before that time, the new one is refused.
TEST_F(ModbusFaults, AnIdleConnectionGivesItsSlotToANewClient) {
  for (bool idleLongEnough : {false, true}) {
    kxtest::FreshState();
    ModbusSettings settings;
    settings.enabled = true;
    settings.idleMicros = idleLongEnough ? 1 : ModbusIdleMicros;
    std::string error;
    ASSERT_TRUE(ModbusStart(settings, &error)) << error;
    std::vector<std::unique_ptr<Socket>> old;
    for (int i = 0; i < ModbusMaxClients; ++i) old.push_back(Connected());
    // The last of them stays busy: it is not the one given up.
    old.back()->Send(Frame(1, {0x02, 0, 0, 0, 1}));
    ServeOnce();
    ASSERT_EQ(Answers(Received(*old.back())).size(), 1u);
    Socket fresh;
    for (int i = 0; i < 10; ++i) ServeOnce();
    EXPECT_EQ(fresh.Closed(), !idleLongEnough);
    EXPECT_EQ(ModbusClientCount(), ModbusMaxClients);
    int closed = 0;
    for (auto& s : old) closed += s->Closed();
    EXPECT_EQ(closed, idleLongEnough ? 1 : 0);
    // The one given up is the one idle longest, the first.
    EXPECT_EQ(old.front()->Closed(), idleLongEnough);
    ModbusStop();
  }
}

// A function code with its top bit set is an unknown function like any
// other: exception 01 with the code's top bit set.
TEST_F(ModbusFaults, EveryUnknownFunctionGetsException01) {
  StartServer();
  auto s = Connected();
  for (uint8_t function : {0x07, 0x2B, 0x41, 0x80, 0x81, 0x83, 0x90, 0xAB, 0xFF}) {
    s->Send(Frame(function, {function, 0, 0, 0, 1}));
    std::vector<uint8_t> got;
    for (int i = 0; i < 10 && Answers(got).empty(); ++i) {
      ServeOnce();
      got = Received(*s);
    }
    ASSERT_EQ(Answers(got).size(), 1u) << int(function);
    EXPECT_EQ(Answers(got)[0], (std::vector<uint8_t>{static_cast<uint8_t>(function | 0x80), 0x01})) << int(function);
  }
}

// A burst of connects: none waits for a retried SYN (the accept queue is
// the longest the system allows), and one wake-up takes every one of them.
TEST_F(ModbusFaults, ABurstOfConnectsIsTakenAtOnce) {
  StartServer();
  constexpr int Burst = 40;
  int fds[Burst];
  for (int& fd : fds) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(ModbusBoundPort());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int rc = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ASSERT_TRUE(rc == 0 || errno == EINPROGRESS);
  }
  // A full queue drops the SYN, and the kernel tries again after a second:
  // every connect done well before that is one the queue took.
  for (int fd : fds) {
    pollfd p = {fd, POLLOUT, 0};
    ASSERT_EQ(poll(&p, 1, 500), 1);
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    EXPECT_EQ(err, 0);
  }
  ServeOnce();
  EXPECT_EQ(ModbusClientCount(), ModbusMaxClients);
  // Those beyond the slots were taken and closed in the same wake-up.
  int ended = 0;
  for (int fd : fds) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 0) == 1) ++ended;
    close(fd);
  }
  EXPECT_EQ(ended, Burst - ModbusMaxClients);
}

// MB124 holds M993..M999, seven flags: what they cannot hold is refused.
TEST_F(ModbusFaults, TheLastFlagByteRefusesWhatItCannotHold) {
  struct Case {
    std::vector<uint8_t> pdu;
    int exception;  // 0: answered
  };
  const Case cases[] = {
      {{0x06, 0, 124, 0, 127}, 0},
      {{0x06, 0, 124, 0, 128}, ModbusIllegalValue},
      {{0x06, 0, 124, 0, 255}, ModbusIllegalValue},
      {{0x06, 0, 123, 0, 255}, 0},
      {{0x10, 0, 123, 0, 2, 4, 0, 255, 0, 127}, 0},
      {{0x10, 0, 123, 0, 2, 4, 0, 255, 0, 255}, ModbusIllegalValue},
      {{0x17, 0, 0, 0, 1, 0, 124, 0, 1, 2, 0, 0x80}, ModbusIllegalValue},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = Frame(1, c.pdu);
    ModbusCheck check = CheckModbusRequest(f.data(), static_cast<int>(f.size()), ModbusMapKind::Standard, true);
    EXPECT_EQ(check.verdict, c.exception ? ModbusVerdict::Exception : ModbusVerdict::Answer) << int(c.pdu[4]);
    EXPECT_EQ(check.exception, c.exception);
  }
  StartServer();
  Client client;
  ModbusSetRunning(true);
  EXPECT_EQ(client.Do([](modbus_t* ctx) { return modbus_write_register(ctx, 124, 255); }), -1);
  EXPECT_EQ(client.ExceptionOf(-1), ModbusIllegalValue);
  EXPECT_EQ(client.Do([](modbus_t* ctx) { return modbus_write_register(ctx, 124, 127); }), 1);
  uint16_t back = 0;
  EXPECT_EQ(client.Do([&](modbus_t* ctx) { return modbus_read_registers(ctx, 124, 1, &back); }), 1);
  EXPECT_EQ(back, 127);
}

// Addresses: IPv6 in brackets, without them refused with a message that
// says how; the reason a port cannot be had in German.
TEST_F(ModbusFaults, AddressesAndTheirMessages) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"[::1]:1502", true, "::1", 1502},
      {"[fe80::1%lo]:502", true, "fe80::1%lo", 502},
      {"127.0.0.1:1502", true, "127.0.0.1", 1502},
      {"::1", false, "", 0},
      {"::1:1502", false, "", 0},
      {"[::1]", false, "", 0},
      {"[::1]1502", false, "", 0},
      {"[1.2.3.4]:5", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host;
    uint16_t port = 0;
    EXPECT_EQ(ParseModbusAddress(c.text, &host, &port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
    }
  }
  std::string error;
  {
    std::string args[] = {"kalvex", "--modbus", "::1"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), nullptr};
    CliOptions o;
    EXPECT_FALSE(ParseCommandLine(3, argv, &o, &error));
  }
  EXPECT_NE(error.find("eckigen Klammern"), std::string::npos) << error;
  EXPECT_EQ(ModbusAddressText("::1", 1502), "[::1]:1502");
  EXPECT_EQ(ModbusAddressText("127.0.0.1", 1502), "127.0.0.1:1502");

  // The loopback over IPv6, where the machine has it.
  ModbusSettings settings;
  settings.enabled = true;
  settings.host = "::1";
  if (!ModbusStart(settings, &error)) {
    EXPECT_EQ(error.find("Address"), std::string::npos) << error;  // German, not the C library's text
    GTEST_SKIP() << "no IPv6 loopback here: " << error;
  }
  int fd = socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_port = htons(ModbusBoundPort());
  a.sin6_addr = in6addr_loopback;
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  for (int i = 0; i < 10 && ModbusClientCount() == 0; ++i) ServeOnce();
  EXPECT_EQ(ModbusClientCount(), 1);
  close(fd);
}

TEST_F(ModbusFaults, ThePortTakenIsSaidInGerman) {
  StartServer();
  ModbusSettings settings;
  settings.enabled = true;
  settings.port = ModbusBoundPort();
  std::string error;
  // A second server on the same port.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(settings.port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int taken = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  EXPECT_NE(taken, 0);
  close(fd);
  ModbusStop();
  int holder = socket(AF_INET, SOCK_STREAM, 0);
  a.sin_port = 0;
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  socklen_t len = sizeof a;
  getsockname(holder, reinterpret_cast<sockaddr*>(&a), &len);
  settings.port = ntohs(a.sin_port);
  EXPECT_FALSE(ModbusStart(settings, &error));
  EXPECT_NE(error.find("Port schon belegt"), std::string::npos) << error;
  settings.host = "kein-solcher-rechner.invalid";
  settings.port = 0;
  EXPECT_FALSE(ModbusStart(settings, &error));
  EXPECT_EQ(error, "Rechner kein-solcher-rechner.invalid unbekannt");
  close(holder);
}
