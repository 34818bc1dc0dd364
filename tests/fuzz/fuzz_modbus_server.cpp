// The Modbus server over a real loopback socket against any bytes a
// client sends: outside a run nothing a client sends changes the process
// image, and once the client has gone the server holds no connection and
// no descriptor more than before.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/process_image.h"
#include "modbus/modbus_server.h"
#include "platform/wait_sources.h"

namespace {
int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

uint64_t now = 0;
void Serve() { ModbusServeAt(now += ModbusPollMicros, false); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    ModbusSettings settings;
    settings.enabled = true;
    std::string error;
    if (!ModbusStart(settings, &error)) std::abort();
    started = true;
  }
  static ProcessImageRecord before;
  // A pattern in the image, so that a write of zeros would show too.
  for (int n = 1; n <= FlagCount; ++n) ProcessImage.Flag[n] = static_cast<uint8_t>(n % 3 == 0);
  for (int n = 1; n <= IoCount; ++n) ProcessImage.Input[n] = ProcessImage.Output[n] = static_cast<uint8_t>(n % 2);
  std::memcpy(&before, &ProcessImage, sizeof before);
  int descriptors = OpenDescriptors();

  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(ModbusBoundPort());
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
  for (int i = 0; i < 4 && ModbusClientCount() == 0; ++i) Serve();
  if (ModbusClientCount() != 1) std::abort();
  size_t sent = 0;
  while (sent < size) {
    ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
    Serve();
  }
  // Every complete request answered, however many the bytes held.
  for (int i = 0; i < 64 && ModbusClientCount() == 1 && PlatWaitSourcesPending(); ++i) Serve();
  if (std::memcmp(&before, &ProcessImage, sizeof before) != 0) std::abort();
  close(fd);
  for (int i = 0; i < 64 && ModbusClientCount() != 0; ++i) Serve();
  if (ModbusClientCount() != 0) std::abort();
  if (OpenDescriptors() != descriptors) std::abort();
  return 0;
}
