// A simulated Modbus I/O coupler for the tests: a libmodbus server in a
// thread of its own, on a free loopback port or on one end of a serial
// line (a socat pseudo-terminal pair), with its own tables. It records the
// function code of every request and can be told to answer with an
// exception, to stay silent, or to go away and come back.
#pragma once
#include <fcntl.h>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace coupler_test {

enum class Behaviour : int { Answer, Exception, Silent };

class FakeCoupler {
 public:
  // Modbus TCP on 127.0.0.1, a port the system chooses.
  bool StartTcp() {
    ctx_ = modbus_new_tcp("127.0.0.1", 0);
    if (ctx_ == nullptr) return false;
    listen_ = modbus_tcp_listen(ctx_, 4);
    if (listen_ < 0) return false;
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    return Begin();
  }
  // Modbus RTU on a serial path, as unit `unit`.
  bool StartRtu(const std::string& path, int baud, char parity, int unit) {
    ctx_ = modbus_new_rtu(path.c_str(), baud, parity, 8, 1);
    if (ctx_ == nullptr) return false;
    modbus_set_slave(ctx_, unit);
    if (modbus_connect(ctx_) != 0) return false;
    rtu_ = true;
    return Begin();
  }
  ~FakeCoupler() { Stop(); }

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (client_ >= 0 && !rtu_) close(client_);
    client_ = -1;
    if (listen_ >= 0) close(listen_);
    listen_ = -1;
    if (ctx_ != nullptr) {
      if (rtu_) modbus_close(ctx_);
      modbus_free(ctx_);
    }
    ctx_ = nullptr;
    if (tables_ != nullptr) modbus_mapping_free(tables_);
    tables_ = nullptr;
  }

  uint16_t Port() const { return port_; }
  void Behave(Behaviour b) { behaviour_ = static_cast<int>(b); }
  // Closes the connection the client has, so that it must connect again.
  void DropConnection() { drop_ = true; }

  void SetDiscreteInput(int address, bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    tables_->tab_input_bits[address] = on ? 1 : 0;
  }
  void SetCoil(int address, bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    tables_->tab_bits[address] = on ? 1 : 0;
  }
  bool Coil(int address) {
    std::lock_guard<std::mutex> lock(mutex_);
    return tables_->tab_bits[address] != 0;
  }
  uint16_t Register(int address) {
    std::lock_guard<std::mutex> lock(mutex_);
    return tables_->tab_registers[address];
  }
  std::vector<int> Functions() {
    std::lock_guard<std::mutex> lock(mutex_);
    return functions_;
  }
  int Connections() const { return connections_; }

 private:
  bool Begin() {
    tables_ = modbus_mapping_new(512, 512, 512, 512);
    if (tables_ == nullptr) return false;
    thread_ = std::thread([this] { Serve(); });
    return true;
  }

  // One request from the connection, answered as told.
  void ServeRequest() {
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    int n = modbus_receive(ctx_, query);
    if (n == 0) return;  // for another unit
    if (n < 0) {
      if (!rtu_) {
        close(client_);
        client_ = -1;
      } else {
        modbus_flush(ctx_);
      }
      return;
    }
    int header = modbus_get_header_length(ctx_);
    auto b = static_cast<Behaviour>(behaviour_.load());
    std::lock_guard<std::mutex> lock(mutex_);
    functions_.push_back(query[header]);
    if (b == Behaviour::Answer) modbus_reply(ctx_, query, n, tables_);
    else if (b == Behaviour::Exception) modbus_reply_exception(ctx_, query, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
  }

  void Serve() {
    while (!stop_) {
      if (drop_ && client_ >= 0 && !rtu_) {
        close(client_);
        client_ = -1;
      }
      drop_ = false;
      int fd = rtu_ ? modbus_get_socket(ctx_) : client_ >= 0 ? client_ : listen_;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      if (!rtu_ && client_ < 0) {
        int s = listen_;
        client_ = modbus_tcp_accept(ctx_, &s);
        if (client_ >= 0) ++connections_;
        continue;
      }
      ServeRequest();
    }
  }

  modbus_t* ctx_ = nullptr;
  modbus_mapping_t* tables_ = nullptr;
  int listen_ = -1;
  int client_ = -1;
  bool rtu_ = false;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> drop_{false};
  std::atomic<int> behaviour_{0};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<int> functions_;
};

// Two pseudo-terminals joined by socat: what one end sends the other
// receives, as on an RS-485 line between a USB adapter and a board.
class SerialPair {
 public:
  explicit SerialPair(const std::string& dir) : a_(dir + "/ttyA"), b_(dir + "/ttyB") {
    pid_ = fork();
    if (pid_ == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      execlp("socat", "socat", ("pty,raw,echo=0,link=" + a_).c_str(), ("pty,raw,echo=0,link=" + b_).c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    // socat makes both links before it forwards anything.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    struct stat st;
    while ((stat(a_.c_str(), &st) != 0 || stat(b_.c_str(), &st) != 0) && std::chrono::steady_clock::now() < until)
      usleep(2000);
  }
  ~SerialPair() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Ready() const {
    struct stat st;
    return stat(a_.c_str(), &st) == 0 && stat(b_.c_str(), &st) == 0;
  }
  const std::string& A() const { return a_; }
  const std::string& B() const { return b_; }

 private:
  std::string a_, b_;
  pid_t pid_ = -1;
};

// Waits for a condition another thread brings about; a test fails after
// the bound instead of hanging.
template <class Condition>
bool Eventually(Condition c, int seconds = 20) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!c()) {
    if (std::chrono::steady_clock::now() > until) return false;
    usleep(1000);
  }
  return true;
}
}  // namespace coupler_test
