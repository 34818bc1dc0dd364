#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Small requests and answers go out at once instead of waiting for more.
void NoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool Resolve(const std::string& host, in_addr* out, std::string* error) {
  if (inet_pton(AF_INET, host.c_str(), out) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    *error = std::string("Rechner ") + host + " unbekannt: " + gai_strerror(rc);
    return false;
  }
  *out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}
}  // namespace

int PlatTcpListen(const std::string& host, uint16_t port, std::string* error) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (!Resolve(host, &address.sin_addr, error)) return -1;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::strerror(errno);
    return -1;
  }
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
    *error = std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

uint16_t PlatTcpLocalPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

int PlatTcpAccept(int listenFd) {
  for (;;) {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      NoDelay(fd);
      return fd;
    }
    // A connection that was reset before it was taken is simply gone; the
    // next one may still wait.
    if (errno == ECONNABORTED || errno == EINTR) continue;
    return -1;
  }
}

bool PlatSocketsReadable(const int* fds, int n, uint8_t* readable) {
  constexpr int Most = 64;
  pollfd p[Most];
  if (n > Most) n = Most;
  for (int i = 0; i < n; ++i) p[i] = {fds[i], POLLIN, 0};
  int rc = poll(p, static_cast<nfds_t>(n), 0);
  for (int i = 0; i < n; ++i) readable[i] = rc > 0 && (p[i].revents & (POLLIN | POLLHUP | POLLERR)) ? 1 : 0;
  return rc >= 0 || errno == EINTR;
}

long PlatSocketRead(int fd, void* buffer, size_t size) {
  for (;;) {
    ssize_t n = recv(fd, buffer, size, MSG_DONTWAIT);
    if (n > 0) return static_cast<long>(n);
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

void PlatSocketClose(int fd) {
  if (fd >= 0) close(fd);
}

bool PlatFdSelectable(int fd) { return fd >= 0 && fd < FD_SETSIZE; }
