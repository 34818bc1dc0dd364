#include "modbus/modbus_server.h"

#include <modbus.h>

#include <cstring>

#include "modbus/modbus_request.h"
#include "platform/tcp_socket.h"

namespace {
struct Connection {
  int fd = -1;
  int have = 0;  // bytes of an unfinished frame in bytes
  uint8_t bytes[ModbusFrameMost];
};

// Frames served from one connection in one poll: a client that floods the
// server waits for the next poll instead of holding up the run.
constexpr int FramesPerPoll = 16;
// Connections taken from the listening socket in one poll.
constexpr int AcceptsPerPoll = 16;

int listenFd = -1;
std::string host;
uint16_t boundPort = 0;
ModbusMapKind mapKind = ModbusMapKind::Standard;
Connection connections[ModbusMaxClients];
int clientCount = 0;
uint64_t lastPoll = 0;
bool polledOnce = false;
// libmodbus builds and sends the answers: one context, pointed at the
// connection being answered, and its tables, filled from the image before
// the requests of a poll are answered.
modbus_t* context = nullptr;
modbus_mapping_t* tables = nullptr;

void CloseConnection(Connection& c) {
  PlatSocketClose(c.fd);
  c.fd = -1;
  c.have = 0;
  --clientCount;
}

// The tables of the map as the image holds it now; addresses between the
// areas are never answered and stay 0.
void FillTables() {
  int n;
  const ModbusArea* areas = ModbusAreas(mapKind, &n);
  for (const ModbusArea* a = areas; a < areas + n; ++a)
    for (uint16_t address = a->first; address < a->first + a->count; ++address) {
      uint16_t v = ReadModbusValue(*a, address);
      switch (a->table) {
        case ModbusTable::Coils:
          tables->tab_bits[address] = static_cast<uint8_t>(v);
          break;
        case ModbusTable::DiscreteInputs:
          tables->tab_input_bits[address] = static_cast<uint8_t>(v);
          break;
        case ModbusTable::HoldingRegisters:
          tables->tab_registers[address] = v;
          break;
        case ModbusTable::InputRegisters:
          tables->tab_input_registers[address] = v;
          break;
      }
    }
}

// What libmodbus wrote into its tables goes into the image.
uint32_t ApplyWrite(const ModbusWrite& w) {
  uint32_t inputs = 0;
  for (uint16_t a = w.first; a < w.first + w.count; ++a) {
    bool bits = w.area->table == ModbusTable::Coils;
    uint16_t value = bits ? tables->tab_bits[a] : tables->tab_registers[a];
    if (w.area->source == ModbusSource::InputBits && ReadModbusValue(*w.area, a) != value)
      inputs |= 1u << (a - w.area->first);
    WriteModbusValue(*w.area, a, value);
  }
  return inputs;
}

// Answers one whole frame; false when the connection must close.
bool Answer(Connection& c, const uint8_t* frame, int length, bool running, uint32_t* inputs) {
  ModbusCheck check = CheckModbusRequest(frame, length, mapKind, running);
  if (check.verdict == ModbusVerdict::Malformed) return false;
  modbus_set_socket(context, c.fd);
  int sent;
  if (check.verdict == ModbusVerdict::Exception) {
    sent = modbus_reply_exception(context, frame, check.exception);
  } else {
    sent = modbus_reply(context, frame, length, tables);
    if (sent > 0 && check.write.area) *inputs |= ApplyWrite(check.write);
  }
  modbus_set_socket(context, -1);
  // An answer that did not go out whole: the client does not read its
  // answers, and the connection is given up rather than waited for.
  return sent > 0;
}

// Reads what has arrived and answers the complete frames; false when the
// connection must close.
bool ServeConnection(Connection& c, bool running, uint32_t* inputs, bool* filled) {
  for (int frames = 0; frames < FramesPerPoll;) {
    long got = PlatSocketRead(c.fd, c.bytes + c.have, sizeof c.bytes - static_cast<size_t>(c.have));
    if (got < 0) return false;
    c.have += static_cast<int>(got);
    int length;
    while ((length = ModbusFrameLength(c.bytes, c.have)) > 0 && frames < FramesPerPoll) {
      if (!*filled) {
        FillTables();
        *filled = true;
      }
      if (!Answer(c, c.bytes, length, running, inputs)) return false;
      std::memmove(c.bytes, c.bytes + length, static_cast<size_t>(c.have - length));
      c.have -= length;
      ++frames;
    }
    if (length < 0) return false;
    if (got == 0) break;
  }
  return true;
}

bool AcceptConnections() {
  bool changed = false;
  for (int i = 0; i < AcceptsPerPoll; ++i) {
    int fd = PlatTcpAccept(listenFd);
    if (fd < 0) break;
    Connection* free = nullptr;
    for (Connection& c : connections)
      if (c.fd < 0) {
        free = &c;
        break;
      }
    // libmodbus watches a connection with select(), which cannot take a
    // descriptor at or above FD_SETSIZE; such a connection, and one beyond
    // the limit, is closed before a byte is read.
    if (!free || !PlatFdSelectable(fd)) {
      PlatSocketClose(fd);
      continue;
    }
    free->fd = fd;
    free->have = 0;
    ++clientCount;
    changed = true;
  }
  return changed;
}
}  // namespace

bool ModbusStart(const ModbusSettings& settings, std::string* error) {
  ModbusStop();
  int fd = PlatTcpListen(settings.host, settings.port, error);
  if (fd < 0) return false;
  context = modbus_new_tcp(nullptr, 0);
  tables = modbus_mapping_new(ModbusCoilSpan, ModbusDiscreteSpan, ModbusHoldingSpan, ModbusInputRegisterSpan);
  if (!context || !tables) {
    *error = "libmodbus could not start";
    PlatSocketClose(fd);
    ModbusStop();
    return false;
  }
  listenFd = fd;
  host = settings.host;
  boundPort = PlatTcpLocalPort(fd);
  mapKind = settings.map;
  polledOnce = false;
  return true;
}

void ModbusStop() {
  for (Connection& c : connections)
    if (c.fd >= 0) CloseConnection(c);
  clientCount = 0;
  PlatSocketClose(listenFd);
  listenFd = -1;
  if (context) modbus_free(context);
  context = nullptr;
  if (tables) modbus_mapping_free(tables);
  tables = nullptr;
}

bool ModbusServing() { return listenFd >= 0; }
const std::string& ModbusHost() { return host; }
uint16_t ModbusBoundPort() { return boundPort; }
ModbusMapKind ModbusMap() { return mapKind; }
int ModbusClientCount() { return clientCount; }

ModbusServed ModbusServeAt(uint64_t nowMicros, bool running) {
  ModbusServed served = {0, false};
  if (listenFd < 0) return served;
  if (polledOnce && nowMicros - lastPoll < ModbusPollMicros) return served;
  polledOnce = true;
  lastPoll = nowMicros;

  int fds[1 + ModbusMaxClients];
  Connection* owner[1 + ModbusMaxClients];
  int n = 0;
  fds[n++] = listenFd;
  for (Connection& c : connections)
    if (c.fd >= 0) {
      owner[n] = &c;
      fds[n++] = c.fd;
    }
  uint8_t readable[1 + ModbusMaxClients];
  if (!PlatSocketsReadable(fds, n, readable)) return served;

  bool filled = false;
  for (int i = 1; i < n; ++i)
    if (readable[i] && !ServeConnection(*owner[i], running, &served.inputsWritten, &filled)) {
      CloseConnection(*owner[i]);
      served.clientsChanged = true;
    }
  if (readable[0] && AcceptConnections()) served.clientsChanged = true;
  return served;
}
