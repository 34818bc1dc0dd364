#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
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

// The system's reasons in German, where a message of ours names one.
std::string Reason(int error) {
  switch (error) {
    case EADDRINUSE:
      return "Port schon belegt (address in use)";
    case EACCES:
    case EPERM:
      return "keine Berechtigung (Ports unter 1024 brauchen Administratorrechte)";
    case EADDRNOTAVAIL:
      return "diese Adresse gehört keiner Schnittstelle des Rechners";
    case EAFNOSUPPORT:
      return "diese Adressart wird vom System nicht unterstützt";
    case EMFILE:
    case ENFILE:
      return "keine Dateideskriptoren mehr frei";
    case ENOMEM:
    case ENOBUFS:
      return "kein Speicher frei";
    default:
      return std::string("Systemfehler ") + std::to_string(error) + " (" + std::strerror(error) + ")";
  }
}

// host as an address to bind: an IPv4 or IPv6 address as it is, or a name
// that resolves to an IPv4 address.
bool Resolve(const std::string& host, uint16_t port, sockaddr_storage* out, socklen_t* length, std::string* error) {
  *out = {};
  auto* v4 = reinterpret_cast<sockaddr_in*>(out);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(out);
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    *length = sizeof *v4;
    return true;
  }
  if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    *length = sizeof *v6;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    *error = std::string("Rechner ") + host + " unbekannt";
    if (found) freeaddrinfo(found);
    return false;
  }
  *v4 = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  v4->sin_port = htons(port);
  *length = sizeof *v4;
  freeaddrinfo(found);
  return true;
}

// The longest accept queue the system allows: a burst of connects waits
// there instead of having its SYNs dropped.
int Backlog() {
  int most = SOMAXCONN;
  if (FILE* f = std::fopen("/proc/sys/net/core/somaxconn", "r")) {
    int v = 0;
    if (std::fscanf(f, "%d", &v) == 1 && v > most) most = v;
    std::fclose(f);
  }
  return most;
}
}  // namespace

int PlatTcpListen(const std::string& host, uint16_t port, std::string* error) {
  sockaddr_storage address;
  socklen_t length = 0;
  if (!Resolve(host, port, &address, &length, error)) return -1;
  int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = Reason(errno);
    return -1;
  }
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // An IPv6 address means that address only, not the IPv4 ones too.
  if (address.ss_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, Backlog()) != 0) {
    *error = Reason(errno);
    close(fd);
    return -1;
  }
  return fd;
}

uint16_t PlatTcpLocalPort(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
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

long PlatSocketWrite(int fd, const void* bytes, size_t size) {
  for (;;) {
    ssize_t n = send(fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    return -1;
  }
}

void PlatSocketClose(int fd) {
  if (fd >= 0) close(fd);
}

bool PlatFdSelectable(int fd) { return fd >= 0 && fd < FD_SETSIZE; }
