// Connections that misbehave cost the others nothing: malformed frames
// close only their own connection, a stalled half frame waits, a client
// that never reads its answers is given up, one connection beyond the
// limit is refused, and a hundred clients come and go.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/select.h>

#include "tests/unit/fresh_state.h"
#include "tests/unit/modbus_support.h"

using namespace modbus_test;

namespace {
class ModbusConnections : public ::testing::Test {
 protected:
  void SetUp() override {
    kxtest::FreshState();
    StartServer();
  }
  void TearDown() override { ModbusStop(); }
};

// A client that is served as it should be: E1..E3 read back.
bool Answers(Client& c) {
  uint8_t bits[3];
  return c.Do([&](modbus_t* ctx) { return modbus_read_input_bits(ctx, 0, 3, bits); }) == 3;
}

// A Modbus TCP header with the given protocol and length, unit 1.
std::vector<uint8_t> Header(uint16_t protocol, uint16_t length) {
  return {0, 7, static_cast<uint8_t>(protocol >> 8), static_cast<uint8_t>(protocol), static_cast<uint8_t>(length >> 8),
          static_cast<uint8_t>(length), 1};
}

std::vector<uint8_t> Frame(std::vector<uint8_t> pdu) {
  std::vector<uint8_t> f = Header(0, static_cast<uint16_t>(pdu.size() + 1));
  for (uint8_t b : pdu) f.push_back(b);
  return f;
}

void ServeTimes(int n) {
  for (int i = 0; i < n; ++i) ServeOnce();
}
}  // namespace

TEST_F(ModbusConnections, AMalformedFrameClosesItsConnectionOnly) {
  std::vector<std::vector<uint8_t>> frames = {
      Header(1, 6),                          // not the Modbus protocol
      Header(0, 0),                          // no unit, no function
      Header(0, 1),                          // a unit without a function
      Header(0, 300),                        // longer than any frame
      Frame({0x01, 0, 0, 0, 1, 0, 0}),       // a read with two bytes too many
      Frame({0x03, 0, 0}),                   // a read cut short
      Frame({0x10, 0, 0, 0, 2, 4, 0, 1}),    // registers announced, two missing
      Frame({0x0F, 0, 0, 0, 8, 1}),          // coils announced, their byte missing
      Frame({0x17, 0, 0, 0, 1, 0, 0, 0, 1}),  // write-read without its byte count
  };
  Client good;
  ASSERT_TRUE(Answers(good));
  for (const auto& f : frames) {
    Socket bad;
    bad.Send(f);
    ServeTimes(3);
    EXPECT_TRUE(bad.Closed()) << "frame of " << f.size() << " bytes, function " << (f.size() > 7 ? int(f[7]) : -1);
    EXPECT_TRUE(Answers(good));
  }
  ServeTimes(1);
  EXPECT_EQ(ModbusClientCount(), 1);
}

TEST_F(ModbusConnections, AStalledHalfFrameWaitsWhileOthersAreServed) {
  Socket slow;
  std::vector<uint8_t> f = Frame({0x02, 0, 0, 0, 1});
  slow.Send({f.begin(), f.begin() + 9});
  Client good;
  ASSERT_TRUE(Answers(good));
  EXPECT_FALSE(slow.Readable());
  slow.Send({f.begin() + 9, f.end()});
  ServeTimes(2);
  ASSERT_TRUE(slow.Readable());
  uint8_t answer[16];
  EXPECT_EQ(recv(slow.fd, answer, sizeof answer, 0), 10);  // header, function, count, one byte
  EXPECT_EQ(answer[7], 0x02);
}

TEST_F(ModbusConnections, AClientThatNeverReadsIsGivenUp) {
  Client good;
  ASSERT_TRUE(Answers(good));
  Socket deaf;
  fcntl(deaf.fd, F_SETFL, O_NONBLOCK);
  // The longest answer there is, asked for again and again.
  std::vector<uint8_t> request = Frame({0x01, 0, 100, 0x03, 0xE7});
  std::vector<uint8_t> burst;
  for (int i = 0; i < 16; ++i) burst.insert(burst.end(), request.begin(), request.end());
  ServeTimes(1);
  ASSERT_EQ(ModbusClientCount(), 2);
  for (int round = 0; round < 200000 && ModbusClientCount() == 2; ++round) {
    send(deaf.fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ServeOnce();
  }
  EXPECT_EQ(ModbusClientCount(), 1);
  EXPECT_TRUE(Answers(good));
}

TEST_F(ModbusConnections, OneConnectionBeyondTheLimitIsRefused) {
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < ModbusMaxClients; ++i) clients.push_back(std::make_unique<Client>());
  ServeTimes(2);
  EXPECT_EQ(ModbusClientCount(), ModbusMaxClients);
  Socket extra;
  ServeTimes(2);
  EXPECT_TRUE(extra.Closed());
  EXPECT_EQ(ModbusClientCount(), ModbusMaxClients);
  for (auto& c : clients) EXPECT_TRUE(Answers(*c));
  // A place that comes free is taken by the next.
  clients.pop_back();
  ServeTimes(1);
  Client next;
  EXPECT_TRUE(Answers(next));
}

TEST_F(ModbusConnections, AHundredClientsComeAndGo) {
  for (int i = 0; i < 100; ++i) {
    Client c;
    ASSERT_TRUE(Answers(c)) << "client " << i;
  }
  ServeTimes(2);
  EXPECT_EQ(ModbusClientCount(), 0);
  Client last;
  EXPECT_TRUE(Answers(last));
}

// A loop that runs long between its waits looks at the sockets itself, but
// not at every one of its poll points: the waits answer on arrival.
TEST_F(ModbusConnections, TheOwnLooksAreSpacedOut) {
  Socket s;
  ModbusServeAt(1'000'000, true);  // takes the connection
  ASSERT_EQ(ModbusClientCount(), 1);
  s.Send(Frame({0x02, 0, 0, 0, 1}));
  ModbusServeAt(1'000'000 + ModbusPollMicros - 1, true);
  EXPECT_FALSE(s.Readable());
  ModbusServeAt(1'000'000 + ModbusPollMicros, true);
  EXPECT_TRUE(s.Readable());
}

TEST_F(ModbusConnections, APortThatIsTakenIsReported) {
  ModbusSettings settings;
  std::string error;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(fd, 1), 0);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  settings.port = ntohs(a.sin_port);
  EXPECT_FALSE(ModbusStart(settings, &error));
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
  EXPECT_FALSE(ModbusServing());
  close(fd);
}

TEST_F(ModbusConnections, AConnectionSelectCannotWatchIsRefused) {
  rlimit original;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
  if (original.rlim_max < FD_SETSIZE + 16) GTEST_SKIP() << "no descriptors above FD_SETSIZE to be had";
  rlimit raised = original;
  raised.rlim_cur = FD_SETSIZE + 16;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
  // Every descriptor select() could watch is taken.
  std::vector<int> fillers;
  for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) {
    fillers.push_back(fd);
    if (fd >= FD_SETSIZE - 1) break;
  }
  {
    Socket high;
    ServeTimes(2);
    EXPECT_TRUE(high.Closed());
    EXPECT_EQ(ModbusClientCount(), 0);
  }
  for (int fd : fillers) close(fd);
  setrlimit(RLIMIT_NOFILE, &original);
  Client c;
  EXPECT_TRUE(Answers(c));
}
