/*
 * Runs a server process for the tests and talks to it over plain loopback sockets. The server's
 * stderr comes back through a pipe, and its log serves both to learn the port and to wait for
 * events. HTTP requests use one connection each, while a WebSocket client keeps its socket and a
 * buffer of received bytes from which whole messages are cut. Waiting is done against millisecond
 * deadlines, so a silent server makes a test fail instead of hang. Failures are reported as return
 * values such as -1, 0 or an empty string.
 */
#include "tests/serve/class_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

namespace serve_test {
namespace {
// Monotonic milliseconds, so that setting the system clock cannot stretch or cut a deadline: 12 s
// and 345678901 ns give 12345.
int64_t Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int Connect(int port, int receiveBuffer = 0) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  int one = 1;
  // With Nagle's algorithm on, a small frame could be held back until earlier data is acknowledged
  // and then leave merged with the next one.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// send may take only part of the data, hence the loop. An error ends it silently; the caller
// notices by the reply that fails to come. MSG_NOSIGNAL keeps a connection closed by the server
// from killing the test with SIGPIPE.
void WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t k = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
    if (k <= 0) return;
    done += static_cast<size_t>(k);
  }
}

// Reads what arrives until the deadline or until done() says enough.
template <typename Done>
bool ReadUntil(int fd, std::string* in, int ms, Done done) {
  int64_t end = Now() + ms;
  while (!done()) {
    int left = static_cast<int>(end - Now());
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the deadline decides.
    if (poll(&p, 1, left) <= 0) continue;
    char buf[65536];
    ssize_t k = recv(fd, buf, sizeof buf, 0);
    if (k <= 0) return done();
    in->append(buf, static_cast<size_t>(k));
  }
  return true;
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 may have.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Expects the head without its closing blank line. The status is read at offset 9, just behind
// "HTTP/1.1 ", so "HTTP/1.1 303 See Other" gives 303.
bool ParseHead(const std::string& head, int* status, std::map<std::string, std::string>* headers) {
  size_t line = head.find("\r\n");
  if (line == std::string::npos || head.compare(0, 5, "HTTP/") != 0) return false;
  *status = std::atoi(head.c_str() + 9);
  size_t pos = line + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    // The last header has no line end of its own, because the callers cut the head before the
    // blank line.
    if (end == std::string::npos) end = head.size();
    std::string h = head.substr(pos, end - pos);
    size_t colon = h.find(':');
    if (colon != std::string::npos) {
      std::string value = h.substr(colon + 1);
      while (!value.empty() && value[0] == ' ') value.erase(0, 1);
      // Lower case makes lookups independent of the server's spelling; values of a repeated header
      // are joined by a line feed.
      std::string name = Lower(h.substr(0, colon));
      (*headers)[name] = headers->count(name) ? (*headers)[name] + "\n" + value : value;
    }
    pos = end + 2;
  }
  return true;
}
}  // namespace

ClassServer::ClassServer(const std::vector<std::string>& extra) {
  char tmpl[] = "/tmp/kx-class-XXXXXX";
  dir_ = mkdtemp(tmpl);
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the server; the copy that dup2 puts on descriptor 2
  // does not inherit the flag and survives execv.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  std::vector<std::string> args = {KX_BIN_DIR "/kalvex", "--serve", "127.0.0.1:0", "--class", dir_,
                                   "--class-code", "ABC123"};
  args.insert(args.end(), extra.begin(), extra.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFds[1], 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Otherwise the test itself would hold the pipe open after the server has gone.
  close(pipeFds[1]);
  err_ = pipeFds[0];
  // Log reads until nothing is left, which would block on a quiet server without this.
  fcntl(err_, F_SETFL, O_NONBLOCK);
  // The port was given as 0, so the real one has to be read from the log. If the lines do not
  // come, port_ stays 0.
  if (WaitForLog("Klassencode:")) {
    std::smatch m;
    std::string log = Log();
    if (std::regex_search(log, m, std::regex("Schüler: http://127\\.0\\.0\\.1:([0-9]+)/")))
      port_ = std::stoi(m[1]);
  }
}

ClassServer::~ClassServer() {
  // The server has to be gone before its folder is removed, or it could still write there.
  if (pid_ > 0) Stop();
  if (err_ >= 0) close(err_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string ClassServer::Log() {
  char buf[4096];
  for (;;) {
    ssize_t k = read(err_, buf, sizeof buf);
    if (k <= 0) break;
    log_.append(buf, static_cast<size_t>(k));
  }
  return log_;
}

bool ClassServer::WaitForLog(const std::string& text, int ms) {
  int64_t end = Now() + ms;
  while (Log().find(text) == std::string::npos) {
    if (Now() >= end) return false;
    pollfd p{err_, POLLIN, 0};
    // Waits in slices of 50 ms, so even a wait of 20 ms can last about 50.
    poll(&p, 1, 50);
  }
  return true;
}

// Clears pid_ once the child is reaped, so a second call or the destructor signals nobody. A
// server killed by signal 11 yields 139, distinct from a normal exit with 0.
int ClassServer::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int64_t end = Now() + 15000;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Now() >= end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    usleep(10000);
  }
  pid_ = -1;
  Log();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// From "VmRSS:    5120 kB" it returns 5120; without such a line, -1.
long ClassServer::RssKiB() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

HttpReply Http(int port, const std::string& method, const std::string& target, const std::string& body,
               const std::vector<std::string>& headers) {
  HttpReply r;
  int fd = Connect(port);
  if (fd < 0) return r;
  std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                    "\r\nConnection: close\r\n";
  for (const auto& h : headers) req += h + "\r\n";
  if (method == "POST" || method == "PUT") req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  req += "\r\n" + body;
  WriteAll(fd, req);
  std::string in;
  ReadUntil(fd, &in, 10000, [&] {
    // With the blank line at offset 100 and a Content-Length of 50, reading stops at 154 bytes.
    // Without that header it goes on until the server closes or the time is up.
    size_t head = in.find("\r\n\r\n");
    if (head == std::string::npos) return false;
    int status;
    std::map<std::string, std::string> h;
    if (!ParseHead(in.substr(0, head), &status, &h)) return true;
    auto len = h.find("content-length");
    return len != h.end() && in.size() >= head + 4 + std::stoul(len->second);
  });
  close(fd);
  size_t head = in.find("\r\n\r\n");
  if (head == std::string::npos || !ParseHead(in.substr(0, head), &r.status, &r.headers)) return r;
  r.body = in.substr(head + 4);
  return r;
}

// Name and code enter the form body unchanged, so a caller who wants escapes passes them
// ready-made, as in "a%20b".
std::string SignIn(int port, const std::string& name, const std::string& code, HttpReply* out) {
  HttpReply r = Http(port, "POST", "/login", "name=" + name + "&code=" + code,
                     {"Content-Type: application/x-www-form-urlencoded"});
  if (out) *out = r;
  std::smatch m;
  std::string cookie = r.headers["set-cookie"];
  if (r.status == 303 && std::regex_search(cookie, m, std::regex("kx_pupil=([0-9a-f]+)"))) return m[1];
  return {};
}

std::string ClientFrame(int opcode, const std::string& payload, bool fin) {
  std::string f;
  f += static_cast<char>((fin ? 0x80 : 0) | opcode);
  size_t n = payload.size();
  // Lengths up to 125 fit in the second byte; 200 is written as marker 126 and the bytes 0x00
  // 0xC8, and from 65536 on marker 127 precedes eight bytes.
  if (n < 126) {
    f += static_cast<char>(0x80 | n);
  } else if (n < 65536) {
    f += static_cast<char>(0x80 | 126);
    f += static_cast<char>(n >> 8);
    f += static_cast<char>(n & 255);
  } else {
    f += static_cast<char>(0x80 | 127);
    for (int i = 7; i >= 0; --i) f += static_cast<char>((n >> (8 * i)) & 255);
  }
  // The protocol requires clients to mask; a fixed mask gives the same bytes on every run.
  const unsigned char mask[4] = {0x37, 0xfa, 0x21, 0x3d};
  for (unsigned char m : mask) f += static_cast<char>(m);
  for (size_t i = 0; i < n; ++i) f += static_cast<char>(payload[i] ^ mask[i % 4]);
  return f;
}

WsClient::WsClient(int port, const std::string& cookie, const std::string& origin, const std::string& path,
                   int receiveBuffer) {
  fd_ = Connect(port, receiveBuffer);
  if (fd_ < 0) return;
  std::string host = "127.0.0.1:" + std::to_string(port);
  std::string req = "GET " + path + " HTTP/1.1\r\nHost: " + host +
                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                    "Origin: " + (origin.empty() ? "http://" + host : origin) + "\r\n";
  // A pupil's cookie is its value alone; the teacher's comes as NAME=VALUE.
  if (!cookie.empty()) req += "Cookie: " + (cookie.find('=') == std::string::npos ? "kx_pupil=" + cookie : cookie) + "\r\n";
  req += "\r\n";
  WriteAll(fd_, req);
  ReadUntil(fd_, &in_, 10000, [&] { return in_.find("\r\n\r\n") != std::string::npos; });
  size_t head = in_.find("\r\n\r\n");
  if (head == std::string::npos) return;
  std::map<std::string, std::string> h;
  ParseHead(in_.substr(0, head), &status_, &h);
  upgraded_ = status_ == 101;
  // Only the head goes: frames that arrived right behind it stay for Read.
  in_.erase(0, head + 4);
}

WsClient::~WsClient() {
  if (fd_ >= 0) close(fd_);
}

void WsClient::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

// "=A2" with cuts 1 and 2 becomes "=" with the opcode, then "A" and "2" with opcode 0, the last
// one final. Cuts must ascend and stay below the payload's size, as a piece ending there is marked
// final.
void WsClient::Send(int opcode, const std::string& payload, const std::vector<size_t>& cuts) {
  size_t from = 0;
  bool first = true;
  std::vector<size_t> ends = cuts;
  ends.push_back(payload.size());
  for (size_t to : ends) {
    bool fin = to == payload.size();
    WriteAll(fd_, ClientFrame(first ? opcode : 0, payload.substr(from, to - from), fin));
    first = false;
    from = to;
  }
}

void WsClient::SendJoined(const std::vector<std::pair<int, std::string>>& frames) {
  std::string all;
  for (const auto& [op, payload] : frames) all += ClientFrame(op, payload, true);
  WriteAll(fd_, all);
}

Frame WsClient::Read(int ms) {
  Frame out;
  std::string message;
  int opcode = -1;
  int64_t end = Now() + ms;
  for (;;) {
    // One frame from what has arrived.
    size_t need = 2;
    if (in_.size() >= 2) {
      size_t n = static_cast<unsigned char>(in_[1]) & 127;
      size_t at = 2;
      if (n == 126) {
        need = 4;
        if (in_.size() >= 4) n = (static_cast<unsigned char>(in_[2]) << 8) | static_cast<unsigned char>(in_[3]);
        at = 4;
      } else if (n == 127) {
        need = 10;
        if (in_.size() >= 10) {
          n = 0;
          for (int i = 0; i < 8; ++i) n = (n << 8) | static_cast<unsigned char>(in_[2 + i]);
        }
        at = 10;
      }
      // Both checks are needed: until the extended length has arrived, n still holds the marker
      // 126 or 127.
      if (in_.size() >= need && in_.size() >= at + n) {
        int op = in_[0] & 15;
        bool fin = (in_[0] & 0x80) != 0;
        std::string payload = in_.substr(at, n);
        in_.erase(0, at + n);
        // Continuations carry opcode 0, so the message keeps that of its first fragment.
        if (op != 0) opcode = op;
        message += payload;
        if (fin) {
          out.opcode = opcode;
          out.payload = message;
          return out;
        }
        // The next frame may already be buffered, so look there before waiting on the socket.
        continue;
      }
    }
    int left = static_cast<int>(end - Now());
    // An incomplete frame stays in in_ for the next call.
    if (left <= 0 || !Fill(left)) return out;
  }
}

// Timeout, error and a closed connection all give false, so Read reports each as opcode -1.
bool WsClient::Fill(int ms) {
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return false;
  char buf[65536];
  ssize_t k = recv(fd_, buf, sizeof buf, 0);
  if (k <= 0) return false;
  in_.append(buf, static_cast<size_t>(k));
  return true;
}

}  // namespace serve_test
