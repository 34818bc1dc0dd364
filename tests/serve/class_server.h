// The real "kalvex --serve" in a child process on a port the kernel picks,
// and a client that speaks HTTP and WebSocket byte by byte, so that a test
// can split and join frames as it likes.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace serve_test {

class ClassServer {
 public:
  // Starts the server on 127.0.0.1:0 with the class code ABC123 in a fresh
  // class folder; extra options are appended.
  explicit ClassServer(const std::vector<std::string>& extra = {});
  ~ClassServer();
  int Port() const { return port_; }
  const std::string& ClassDir() const { return dir_; }
  pid_t Pid() const { return pid_; }
  // The server's log so far (stderr).
  std::string Log();
  // Waits until the log holds the text; false at the deadline.
  bool WaitForLog(const std::string& text, int ms = 10000);
  // SIGTERM and the exit status (or -1 past the deadline).
  int Stop();
  // Resident memory of the server, in KiB.
  long RssKiB() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int err_ = -1;
  std::string dir_;
  std::string log_;
};

struct HttpReply {
  int status = 0;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

// One request on a new connection; extra headers as "Name: value".
HttpReply Http(int port, const std::string& method, const std::string& target, const std::string& body = "",
               const std::vector<std::string>& headers = {});
// Signs in; the cookie's value, or empty when the sign-in was refused.
std::string SignIn(int port, const std::string& name, const std::string& code = "ABC123", HttpReply* reply = nullptr);

struct Frame {
  int opcode = -1;  // 1 text, 2 binary, 8 close; -1 none before the deadline
  std::string payload;
};

class WsClient {
 public:
  // Connects and asks for the upgrade; Upgraded() tells whether it came.
  // cookie: a pupil's cookie's value, or NAME=VALUE for another cookie.
  // receiveBuffer, when not 0, is the socket's SO_RCVBUF, set before the
  // connection so that the window the kernel offers the server is that small.
  WsClient(int port, const std::string& cookie, const std::string& origin = "", const std::string& path = "/pty",
           int receiveBuffer = 0);
  ~WsClient();
  bool Upgraded() const { return upgraded_; }
  int HandshakeStatus() const { return status_; }
  // Sends one message as frames cut at the given payload offsets (none: one frame).
  void Send(int opcode, const std::string& payload, const std::vector<size_t>& cuts = {});
  // Several whole frames in one write.
  void SendJoined(const std::vector<std::pair<int, std::string>>& frames);
  // The next whole message (fragments joined).
  Frame Read(int ms = 10000);
  void Close();
  int Fd() const { return fd_; }

 private:
  bool Fill(int ms);
  int fd_ = -1;
  bool upgraded_ = false;
  int status_ = 0;
  std::string in_;
};

// A frame as a client sends it (masked).
std::string ClientFrame(int opcode, const std::string& payload, bool fin);

}  // namespace serve_test
