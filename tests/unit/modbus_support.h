// Shared by the Modbus tests: a server on a free loopback port, and
// clients (libmodbus or a bare socket) whose calls run in a thread while
// this thread serves them, as the run loop would between its steps.
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "modbus/modbus_server.h"
#include "platform/clock.h"

namespace modbus_test {

inline void StartServer(ModbusMapKind map = ModbusMapKind::Standard) {
  ModbusSettings settings;
  settings.enabled = true;
  settings.map = map;
  std::string error;
  ASSERT_TRUE(ModbusStart(settings, &error)) << error;
  ASSERT_NE(ModbusBoundPort(), 0);
}

// One poll of the server, whatever the time since the last.
inline ModbusServed ServeOnce(bool running = true) {
  static uint64_t now = 0;
  now += ModbusPollMicros;
  return ModbusServeAt(now, running);
}

// Runs work in a thread and serves the sockets until it is done; answers
// what the polls reported, added up.
template <class Work>
ModbusServed Serving(Work work, bool running = true) {
  std::atomic<bool> done{false};
  std::thread client([&] {
    work();
    done = true;
  });
  ModbusServed all = {0, false};
  while (!done) {
    ModbusServed s = ServeOnce(running);
    all.inputsWritten |= s.inputsWritten;
    all.clientsChanged |= s.clientsChanged;
    usleep(100);
  }
  client.join();
  return all;
}

// A libmodbus client of the server; its calls go through Serving.
struct Client {
  modbus_t* ctx = nullptr;
  Client() {
    ctx = modbus_new_tcp("127.0.0.1", ModbusBoundPort());
    // A test whose server stops answering fails in a second, not in a hang.
    modbus_set_response_timeout(ctx, 1, 0);
    EXPECT_EQ(modbus_connect(ctx), 0) << modbus_strerror(errno);
  }
  ~Client() {
    modbus_close(ctx);
    modbus_free(ctx);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Runs a libmodbus call while the server serves; answers its result and
  // leaves errno's value in error.
  template <class Call>
  int Do(Call call, bool running = true, ModbusServed* served = nullptr) {
    int rc = 0;
    int err = 0;
    ModbusServed s = Serving(
        [&] {
          rc = call(ctx);
          err = errno;
        },
        running);
    if (served) *served = s;
    error = err;
    return rc;
  }
  // The exception code of a refused request (0 when it was answered).
  int ExceptionOf(int rc) const { return rc >= 0 ? 0 : error - MODBUS_ENOBASE; }
  // Sends the PDU bytes as they are (after unit 1) and answers the
  // exception code of the answer, 0 for an answer without one, -1 for none.
  int Raw(const std::vector<uint8_t>& pdu, bool running = true) {
    std::vector<uint8_t> request(pdu.size() + 1, 1);
    for (size_t i = 0; i < pdu.size(); ++i) request[i + 1] = pdu[i];
    uint8_t answer[MODBUS_TCP_MAX_ADU_LENGTH];
    int rc = Do(
        [&](modbus_t* c) {
          if (modbus_send_raw_request(c, request.data(), static_cast<int>(request.size())) < 0) return -1;
          return modbus_receive_confirmation(c, answer);
        },
        running);
    if (rc < 9) return -1;
    return answer[7] & 0x80 ? answer[8] : 0;
  }
  int error = 0;
};

// A bare TCP connection, for frames libmodbus would never send.
struct Socket {
  int fd = -1;
  Socket() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(ModbusBoundPort());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~Socket() { close(fd); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  void Send(const std::vector<uint8_t>& bytes) const {
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Something (or the end of the connection) waits to be read.
  bool Readable() const {
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  // The server closed the connection: every byte sent back is read, then the end.
  bool Closed() const {
    char buf[4096];
    for (;;) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return false;
      ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
      if (n < 0) return false;
    }
  }
};

}  // namespace modbus_test
