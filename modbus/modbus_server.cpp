#include "modbus/modbus_server.h"

#include <modbus.h>

#include <cstring>

#include "modbus/modbus_request.h"
#include "platform/clock.h"
#include "platform/modbus_calls.h"
#include "platform/tcp_socket.h"
#include "platform/wait_sources.h"

namespace {
struct Connection {
  int fd = -1;
  int have = 0;            // bytes of unanswered frames in bytes
  uint64_t lastRequest = 0;  // monotonic time of its last request (or of its accept)
  uint8_t bytes[ModbusFrameMost];
};

// Frames served from one connection in one wake-up: a client that floods
// the server is served again at the next wake-up (at once, when its frames
// are already read) instead of holding up the run.
constexpr int FramesPerWake = 16;

int listenFd = -1;
std::string host;
uint16_t boundPort = 0;
ModbusMapKind mapKind = ModbusMapKind::Standard;
uint64_t idleMicros = ModbusIdleMicros;
Connection connections[ModbusMaxClients];
int clientCount = 0;
// Whether writes take effect: set by whoever drives the controller.
bool running = false;
// What the serves in the waits did since whoever shows it last looked.
ModbusServed noted = {0, false};
ModbusHeldElements held = {};
// The last look of ModbusServeAt of its own (the waits serve on arrival).
uint64_t lastLook = 0;
bool lookedOnce = false;
// libmodbus builds and sends the answers: one context, pointed at the
// connection being answered, and its tables, filled from the image with
// what each request reads just before it is answered.
const ModbusCalls* modbus = nullptr;  // set once a server starts
modbus_t* context = nullptr;
modbus_mapping_t* tables = nullptr;

bool ServeFd(int fd);

void CloseConnection(Connection& c) {
  PlatUnwatchFd(c.fd);
  PlatSocketClose(c.fd);
  c.fd = -1;
  c.have = 0;
  --clientCount;
  noted.clientsChanged = true;
}

void PutTable(ModbusTable table, uint16_t address, uint16_t v) {
  switch (table) {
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

// The addresses a request reads, from the image as it is now: every
// request sees the writes of those before it, through whichever table.
void FillRead(const ModbusRead& r) {
  if (r.count == 0) return;
  const ModbusArea* a = FindModbusArea(mapKind, r.table, r.first, r.count);
  if (!a) return;
  for (uint32_t address = r.first; address < uint32_t{r.first} + r.count; ++address)
    PutTable(r.table, static_cast<uint16_t>(address), ReadModbusValue(*a, static_cast<uint16_t>(address)));
}

// An element held by a force keeps its value whatever a client writes.
bool Held(const ModbusArea& area, uint16_t address) {
  if (area.source != ModbusSource::InputBits && area.source != ModbusSource::OutputBits) return false;
  uint32_t bit = 1u << (address - area.first);
  return ((area.source == ModbusSource::InputBits ? held.inputs : held.outputs) & bit) != 0;
}

// What libmodbus wrote into its tables goes into the image.
uint32_t ApplyWrite(const ModbusWrite& w) {
  uint32_t inputs = 0;
  bool bits = w.area->table == ModbusTable::Coils;
  for (uint16_t a = w.first; a < w.first + w.count; ++a) {
    if (Held(*w.area, a)) continue;
    uint16_t value = bits ? tables->tab_bits[a] : tables->tab_registers[a];
    if (w.area->source == ModbusSource::InputBits && ReadModbusValue(*w.area, a) != value)
      inputs |= 1u << (a - w.area->first);
    WriteModbusValue(*w.area, a, value);
  }
  return inputs;
}

// An exception answer: the request's header with a length of 3, the
// function code with its top bit set, the code. Built here because
// libmodbus adds 0x80 to the function code, which for a code of 0x80 and
// above gives a normal-looking answer.
bool SendException(int fd, const uint8_t* frame, uint8_t code) {
  uint8_t answer[ModbusHeaderLength + 2];
  for (int i = 0; i < 4; ++i) answer[i] = frame[i];
  answer[4] = 0;
  answer[5] = 3;
  answer[6] = frame[6];
  answer[7] = static_cast<uint8_t>(frame[7] | 0x80);
  answer[8] = code;
  return PlatSocketWrite(fd, answer, sizeof answer) == static_cast<long>(sizeof answer);
}

// Answers one whole frame; false when the connection must close.
bool Answer(Connection& c, const uint8_t* frame, int length, uint32_t* inputs, bool* wrote) {
  ModbusCheck check = CheckModbusRequest(frame, length, mapKind, running);
  if (check.verdict == ModbusVerdict::Malformed) return false;
  if (check.verdict == ModbusVerdict::Exception) return SendException(c.fd, frame, check.exception);
  FillRead(check.read);
  modbus->setSocket(context, c.fd);
  int sent = modbus->reply(context, frame, length, tables);
  modbus->setSocket(context, -1);
  if (sent > 0 && check.write.area) {
    *inputs |= ApplyWrite(check.write);
    *wrote = true;
  }
  // An answer that did not go out whole: the client does not read its
  // answers, and the connection is given up rather than waited for.
  return sent > 0;
}

// Reads what has arrived and answers up to FramesPerWake complete frames
// in order; false when the connection must close. Frames left over wait in
// the buffer, and the connection is marked pending so that the next
// wait serves them without new bytes.
bool ServeConnection(Connection& c, uint32_t* inputs, bool* wrote) {
  int frames = 0;
  for (;;) {
    int length;
    while ((length = ModbusFrameLength(c.bytes, c.have)) > 0 && frames < FramesPerWake) {
      if (!Answer(c, c.bytes, length, inputs, wrote)) return false;
      std::memmove(c.bytes, c.bytes + length, static_cast<size_t>(c.have - length));
      c.have -= length;
      ++frames;
      c.lastRequest = PlatMonotonicMicros();
    }
    if (length < 0) return false;
    if (frames >= FramesPerWake) break;
    long got = PlatSocketRead(c.fd, c.bytes + c.have, sizeof c.bytes - static_cast<size_t>(c.have));
    if (got < 0) return false;
    if (got == 0) break;
    c.have += static_cast<int>(got);
  }
  PlatWaitSourcePending(c.fd, ModbusFrameLength(c.bytes, c.have) > 0);
  return true;
}

// The connection idle longest, when it has been idle at least idleMicros.
Connection* IdleLongest(uint64_t now) {
  Connection* found = nullptr;
  for (Connection& c : connections)
    if (c.fd >= 0 && now - c.lastRequest >= idleMicros && (!found || c.lastRequest < found->lastRequest))
      found = &c;
  return found;
}

// Takes every connection waiting at the listening socket: the backlog
// empties at every wake-up, so a burst of connects never finds it full.
bool AcceptConnections() {
  bool changed = false;
  for (;;) {
    int fd = PlatTcpAccept(listenFd);
    if (fd < 0) break;
    uint64_t now = PlatMonotonicMicros();
    Connection* free = nullptr;
    for (Connection& c : connections)
      if (c.fd < 0) {
        free = &c;
        break;
      }
    // Every slot taken: a client silent for the idle time gives its slot
    // to the new one.
    if (!free) {
      free = IdleLongest(now);
      if (free) {
        CloseConnection(*free);
        changed = true;
      }
    }
    // libmodbus watches a connection with select(), which cannot take a
    // descriptor at or above FD_SETSIZE; such a connection, and one beyond
    // the limit, is closed before a byte is read.
    if (!free || !PlatFdSelectable(fd) || !PlatWatchFd(fd, ServeFd)) {
      PlatSocketClose(fd);
      continue;
    }
    free->fd = fd;
    free->have = 0;
    free->lastRequest = now;
    ++clientCount;
    changed = true;
  }
  return changed;
}

// Serves one ready descriptor of the server, in whichever wait found it
// ready. Ends the wait when the image or the connections changed.
bool ServeFd(int fd) {
  if (fd == listenFd) {
    bool changed = AcceptConnections();
    noted.clientsChanged |= changed;
    return changed;
  }
  for (Connection& c : connections) {
    if (c.fd != fd) continue;
    uint32_t inputs = 0;
    bool wrote = false;
    if (!ServeConnection(c, &inputs, &wrote)) {
      CloseConnection(c);
      noted.inputsWritten |= inputs;
      return true;
    }
    noted.inputsWritten |= inputs;
    return wrote;
  }
  // A descriptor no longer ours: out of the waits.
  PlatUnwatchFd(fd);
  return false;
}
}  // namespace

bool ModbusStart(const ModbusSettings& settings, std::string* error) {
  ModbusStop();
  int fd = PlatTcpListen(settings.host, settings.port, error);
  if (fd < 0) return false;
  modbus = ModbusLibrary();
  if (modbus == nullptr) {
    *error = "libmodbus fehlt (libmodbus.so.5)";
    PlatSocketClose(fd);
    return false;
  }
  context = modbus->newTcp(nullptr, 0);
  tables = modbus->mappingNew(ModbusCoilSpan, ModbusDiscreteSpan, ModbusHoldingSpan, ModbusInputRegisterSpan);
  if (!context || !tables) {
    *error = "libmodbus ließ sich nicht starten";
    PlatSocketClose(fd);
    ModbusStop();
    return false;
  }
  if (!PlatWatchFd(fd, ServeFd)) {
    *error = "zu viele überwachte Verbindungen";
    PlatSocketClose(fd);
    ModbusStop();
    return false;
  }
  listenFd = fd;
  host = settings.host;
  boundPort = PlatTcpLocalPort(fd);
  mapKind = settings.map;
  idleMicros = settings.idleMicros;
  noted = {0, false};
  lookedOnce = false;
  return true;
}

void ModbusStop() {
  for (Connection& c : connections)
    if (c.fd >= 0) CloseConnection(c);
  clientCount = 0;
  PlatUnwatchFd(listenFd);
  PlatSocketClose(listenFd);
  listenFd = -1;
  running = false;
  held = {};
  noted = {0, false};
  if (context) modbus->free(context);
  context = nullptr;
  if (tables) modbus->mappingFree(tables);
  tables = nullptr;
}

bool ModbusServing() { return listenFd >= 0; }
const std::string& ModbusHost() { return host; }
uint16_t ModbusBoundPort() { return boundPort; }
ModbusMapKind ModbusMap() { return mapKind; }
int ModbusClientCount() { return clientCount; }

void ModbusSetRunning(bool on) { running = on; }

void ModbusHold(const ModbusHeldElements& elements) { held = elements; }

ModbusServed ModbusTakeServed() {
  ModbusServed served = noted;
  noted = {0, false};
  return served;
}

ModbusServed ModbusServeAt(uint64_t nowMicros, bool runs) {
  running = runs;
  if (listenFd >= 0 && (!lookedOnce || nowMicros - lastLook >= ModbusPollMicros)) {
    lookedOnce = true;
    lastLook = nowMicros;
    PlatWaitSourcesLook();
  }
  return ModbusTakeServed();
}
