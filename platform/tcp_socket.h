// Plain TCP sockets for a server that is served between the steps of a run:
// a listening socket, accepted connections, a poll that never waits, reads
// that never block. Every descriptor is non-blocking and closed on exec, so
// a child program (the DOS shell, the help viewer) never inherits one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Listens on host:port (an IPv4 or IPv6 address, or a name that resolves
// to an IPv4 address; port 0 takes any free port) with the longest accept
// queue the system allows. Answers the descriptor, or -1 with the reason
// in German in *error.
int PlatTcpListen(const std::string& host, uint16_t port, std::string* error);
// The port a listening socket is bound to.
uint16_t PlatTcpLocalPort(int fd);
// The next waiting connection, or -1 when none waits.
int PlatTcpAccept(int listenFd);
// Marks which of the n descriptors have data, a closed peer or an error
// waiting (readable[i] = 1); never waits. False when poll itself failed.
bool PlatSocketsReadable(const int* fds, int n, uint8_t* readable);
// Up to size bytes already received: the count, 0 when nothing is waiting,
// -1 when the peer closed the connection or it failed.
long PlatSocketRead(int fd, void* buffer, size_t size);
// Sends without waiting: the count sent, -1 when the connection failed.
long PlatSocketWrite(int fd, const void* bytes, size_t size);
void PlatSocketClose(int fd);
// Whether select() can watch the descriptor (it lies below FD_SETSIZE).
bool PlatFdSelectable(int fd);
