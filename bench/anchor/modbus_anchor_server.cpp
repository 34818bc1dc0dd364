// The anchor of the Modbus benchmarks: a bare libmodbus TCP server in a
// select() loop, with tables of the sizes Kalvex serves and nothing else
// to do. What it answers per second on this machine is the most a server
// built on libmodbus can answer; Kalvex's figures are read beside it.
//
//   kx_modbus_anchor PORT     listens on 127.0.0.1:PORT until killed
#include <modbus.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kx_modbus_anchor PORT\n");
    return 2;
  }
  int port = std::atoi(argv[1]);
  modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
  modbus_mapping_t* map = modbus_mapping_new(1099, 26, 125, 164);
  if (!ctx || !map) return 1;
  int server = modbus_tcp_listen(ctx, 64);
  if (server < 0) {
    std::fprintf(stderr, "kx_modbus_anchor: %s\n", modbus_strerror(errno));
    return 1;
  }
  std::printf("listening %d\n", port);
  std::fflush(stdout);
  fd_set all;
  FD_ZERO(&all);
  FD_SET(server, &all);
  int most = server;
  uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
  for (;;) {
    fd_set ready = all;
    if (select(most + 1, &ready, nullptr, nullptr, nullptr) < 0) continue;
    for (int fd = 0; fd <= most; ++fd) {
      if (!FD_ISSET(fd, &ready)) continue;
      if (fd == server) {
        int client = accept(server, nullptr, nullptr);
        if (client >= 0 && client < FD_SETSIZE) {
          FD_SET(client, &all);
          if (client > most) most = client;
        } else if (client >= 0) {
          close(client);
        }
        continue;
      }
      modbus_set_socket(ctx, fd);
      int rc = modbus_receive(ctx, query);
      if (rc > 0) {
        modbus_reply(ctx, query, rc, map);
      } else if (rc == -1) {
        close(fd);
        FD_CLR(fd, &all);
      }
    }
  }
}
