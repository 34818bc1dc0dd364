#include "couplers/coupler_links.h"

#include <modbus.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/modbus_calls.h"
#include "platform/wait_sources.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto RetryEvery = std::chrono::seconds(1);

// A run of consecutive addresses of one table, read or written with one
// request; element[i] is the input or output at address start + i (0 where
// the run has a gap in no element, which does not happen: runs are only
// ever made of mapped addresses).
struct Run {
  IoTable table;
  uint16_t start;
  uint16_t count;
  // For bit tables: the element (1..26) of each address. For registers:
  // per address, the element of each of the 16 bits (0: none).
  std::vector<uint8_t> element;
};

struct Plan {
  std::vector<Run> reads;
  std::vector<Run> writes;
  uint32_t inputMask = 0;
  uint32_t outputMask = 0;
};

struct Link {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;                   // under mutex
  std::string reason;                  // under mutex
  std::atomic<uint32_t> inputs{0};     // bit n: E n as last read
  std::atomic<uint32_t> wanted{0};     // bit n: A n as the program has it
  std::atomic<uint8_t> state{0};
  std::atomic<int64_t> downSince{0};   // Clock ticks, valid while Unreachable
};

IoMap Map;
bool Configured = false;
Link Links[MaxIoDevices];
std::atomic<uint32_t> Changes{0};
// Written by a device's thread whenever its inputs or its state change, and
// watched by every wait of the run: a run that sleeps until something
// happens wakes for a switch on a device as it does for a key.
int WakeFd = -1;

void Changed() {
  ++Changes;
  if (WakeFd >= 0) {
    uint64_t one = 1;
    // A full counter is a wake-up already waiting.
    [[maybe_unused]] ssize_t n = write(WakeFd, &one, sizeof one);
  }
}

bool ServeWake(int fd) {
  uint64_t count;
  [[maybe_unused]] ssize_t n = read(fd, &count, sizeof count);
  return true;
}

int64_t Now() { return Clock::now().time_since_epoch().count(); }

// Groups the elements of one table into runs of consecutive addresses.
void AddRuns(std::vector<Run>* runs, IoTable table, const IoPoint* points, int device, bool registers) {
  std::vector<std::pair<uint16_t, int>> at;  // address, element
  for (int n = 1; n <= IoCount; ++n)
    if (points[n].device == device && points[n].table == table) at.push_back({points[n].address, n});
  std::sort(at.begin(), at.end());
  for (size_t i = 0; i < at.size();) {
    Run r{table, at[i].first, 0, {}};
    size_t j = i;
    while (j < at.size() && at[j].first - r.start <= r.count) {
      // The same address twice (two elements on one register) stays one
      // address of the run.
      if (at[j].first - r.start == r.count) {
        ++r.count;
        r.element.resize(static_cast<size_t>(r.count) * (registers ? 16 : 1), 0);
      }
      size_t slot = static_cast<size_t>(at[j].first - r.start) * (registers ? 16 : 1) +
                    (registers ? points[at[j].second].bit : 0);
      r.element[slot] = static_cast<uint8_t>(at[j].second);
      ++j;
    }
    runs->push_back(std::move(r));
    i = j;
  }
}

Plan MakePlan(int device) {
  Plan p;
  AddRuns(&p.reads, IoTable::DiscreteInputs, Map.input, device, false);
  AddRuns(&p.reads, IoTable::Coils, Map.input, device, false);
  AddRuns(&p.writes, IoTable::Coils, Map.output, device, false);
  AddRuns(&p.writes, IoTable::HoldingRegisters, Map.output, device, true);
  for (int n = 1; n <= IoCount; ++n) {
    if (Map.input[n].device == device) p.inputMask |= 1u << n;
    if (Map.output[n].device == device) p.outputMask |= 1u << n;
  }
  return p;
}

std::string ReasonOf(int error) {
  switch (error) {
    case EMBXILFUN: return "Ausnahme 01 (Funktion unbekannt)";
    case EMBXILADD: return "Ausnahme 02 (Adresse unbekannt)";
    case EMBXILVAL: return "Ausnahme 03 (Wert ungültig)";
    case EMBXSFAIL: return "Ausnahme 04 (Gerätefehler)";
    case EMBXSBUSY: return "Ausnahme 06 (Gerät belegt)";
    case EMBXGPATH: return "Ausnahme 0A (kein Weg zum Gerät)";
    case EMBXGTAR: return "Ausnahme 0B (Gerät antwortet nicht)";
    case EMBBADCRC: return "Prüfsumme falsch";
    case EMBBADDATA: case EMBMDATA: case EMBBADEXC: return "ungültige Antwort";
    case EMBBADSLAVE: return "Antwort einer anderen Einheit";
    case ETIMEDOUT: return "Zeitüberschreitung";
    case ECONNREFUSED: return "Verbindung abgewiesen";
    case ECONNRESET: case EPIPE: return "Verbindung abgebrochen";
    case EHOSTUNREACH: case ENETUNREACH: return "Netz nicht erreichbar";
    case ENOENT: return "Gerät fehlt";
    case ELIBACC: return "libmodbus fehlt";
    case EACCES: case EPERM: return "kein Zugriff";
    default:
      if (error >= MODBUS_ENOBASE) return "Ausnahme " + std::to_string(error - MODBUS_ENOBASE);
      return "Fehler " + std::to_string(error);
  }
}

// The library is opened with the first device's first connection; without
// it every device is unreachable ("libmodbus fehlt"). Once a context is
// made, the library is there.
modbus_t* NewContext(const IoDevice& d) {
  const ModbusCalls* mb = ModbusLibrary();
  if (mb == nullptr) return nullptr;
  modbus_t* ctx;
  if (d.link == IoLink::Tcp) ctx = mb->newTcpPi(d.host.c_str(), std::to_string(d.port).c_str());
  else ctx = mb->newRtu(d.path.c_str(), d.baud, d.parity, d.dataBits, d.stopBits);
  if (ctx == nullptr) return nullptr;
  mb->setSlave(ctx, d.unit);
  auto sec = static_cast<uint32_t>(Map.timeoutMicros / 1000000);
  auto usec = static_cast<uint32_t>(Map.timeoutMicros % 1000000);
  mb->setResponseTimeout(ctx, sec, usec);
  mb->setByteTimeout(ctx, sec, usec);
  return ctx;
}

const ModbusCalls& Mb() { return *ModbusLibrary(); }

bool ReadInputs(modbus_t* ctx, const Plan& p, uint32_t* bits) {
  uint32_t v = 0;
  uint8_t buffer[IoCount + 1];
  for (const Run& r : p.reads) {
    int got = r.table == IoTable::DiscreteInputs ? Mb().readInputBits(ctx, r.start, r.count, buffer)
                                                 : Mb().readBits(ctx, r.start, r.count, buffer);
    if (got != r.count) {
      if (got >= 0) errno = EMBBADDATA;
      return false;
    }
    for (int i = 0; i < r.count; ++i)
      if (buffer[i] != 0) v |= 1u << r.element[static_cast<size_t>(i)];
  }
  *bits = v;
  return true;
}

bool WriteOutputs(modbus_t* ctx, const Plan& p, uint32_t outputs) {
  auto on = [&](uint8_t element) { return element != 0 && (outputs & (1u << element)) != 0; };
  for (const Run& r : p.writes) {
    int done;
    if (r.table == IoTable::Coils) {
      uint8_t values[IoCount + 1];
      for (int i = 0; i < r.count; ++i) values[i] = on(r.element[static_cast<size_t>(i)]) ? 1 : 0;
      done = Mb().writeBits(ctx, r.start, r.count, values);
    } else {
      // Bit 0 first; the bits of a register that no output uses are 0.
      uint16_t values[IoCount + 1];
      for (int i = 0; i < r.count; ++i) {
        uint16_t w = 0;
        for (int b = 0; b < 16; ++b)
          if (on(r.element[static_cast<size_t>(i * 16 + b)])) w = static_cast<uint16_t>(w | (1u << b));
        values[i] = w;
      }
      done = Mb().writeRegisters(ctx, r.start, r.count, values);
    }
    if (done != r.count) {
      if (done >= 0) errno = EMBBADDATA;
      return false;
    }
  }
  return true;
}

void Close(modbus_t** ctx) {
  if (*ctx == nullptr) return;
  Mb().close(*ctx);
  Mb().free(*ctx);
  *ctx = nullptr;
}

void SetState(Link& link, CouplerState s, const std::string& reason) {
  {
    std::lock_guard<std::mutex> lock(link.mutex);
    link.reason = reason;
  }
  auto old = static_cast<CouplerState>(link.state.load());
  if (s == CouplerState::Unreachable && old != CouplerState::Unreachable) link.downSince = Now();
  if (s != old) {
    link.state = static_cast<uint8_t>(s);
    Changed();
  }
}

void Serve(int device) {
  Link& link = Links[device];
  const IoDevice& d = Map.devices[device];
  const Plan plan = MakePlan(device);
  const auto poll = std::chrono::microseconds(Map.pollMicros);
  modbus_t* ctx = nullptr;
  bool connected = false;
  bool writeAll = true;
  uint32_t written = 0;
  Clock::time_point retryAt = Clock::now();
  Clock::time_point nextPoll = Clock::now();

  auto fail = [&](int error) {
    Close(&ctx);
    connected = false;
    retryAt = Clock::now() + RetryEvery;
    if (Map.onError == IoOnError::Zero && link.inputs.exchange(0) != 0) Changed();
    SetState(link, CouplerState::Unreachable, ReasonOf(error));
  };

  for (;;) {
    {
      std::unique_lock<std::mutex> lock(link.mutex);
      if (link.stop) break;
    }
    if (!connected && Clock::now() >= retryAt) {
      ctx = NewContext(d);
      if (ctx != nullptr && Mb().connect(ctx) == 0) {
        connected = true;
        writeAll = true;
        nextPoll = Clock::now();
      } else {
        fail(errno);
      }
    }
    if (connected && Clock::now() >= nextPoll) {
      uint32_t bits;
      if (!ReadInputs(ctx, plan, &bits)) {
        fail(errno);
      } else {
        if (link.inputs.exchange(bits) != bits) Changed();
        SetState(link, CouplerState::Connected, "");
        nextPoll += poll;
        if (nextPoll < Clock::now()) nextPoll = Clock::now() + poll;
      }
    }
    uint32_t want = link.wanted.load() & plan.outputMask;
    if (connected && (writeAll || want != written)) {
      if (WriteOutputs(ctx, plan, want)) {
        written = want;
        writeAll = false;
      } else {
        fail(errno);
      }
    }
    std::unique_lock<std::mutex> lock(link.mutex);
    link.wake.wait_until(lock, connected ? nextPoll : retryAt, [&] {
      return link.stop || (connected && (link.wanted.load() & plan.outputMask) != written);
    });
  }
  // The end of the run: every mapped output 0, once, as on the port.
  if (plan.outputMask != 0) {
    if (!connected) {
      Close(&ctx);
      ctx = NewContext(d);
      connected = ctx != nullptr && Mb().connect(ctx) == 0;
    }
    if (connected) WriteOutputs(ctx, plan, 0);
  }
  Close(&ctx);
}
}  // namespace

void CouplersConfigure(const IoMap& map) {
  Map = map;
  if (!Configured) std::atexit([] {
      // The threads of the last run finish their writes of 0 before the
      // program ends.
      CouplersStop();
      CouplersJoin();
    });
  Configured = true;
}

bool CouplersConfigured() { return Configured; }

void CouplersUnconfigure() {
  CouplersStop();
  CouplersJoin();
  Map = IoMap{};
  Configured = false;
}
const IoMap& CouplerMap() { return Map; }

void CouplersJoin() {
  for (int i = 0; i < MaxIoDevices; ++i)
    if (Links[i].thread.joinable()) Links[i].thread.join();
}

void CouplersStart() {
  if (!Configured) return;
  CouplersJoin();
  for (int i = 0; i < Map.deviceCount; ++i) {
    Link& link = Links[i];
    link.stop = false;
    link.reason.clear();
    link.inputs = 0;
    link.wanted = 0;
    link.state = static_cast<uint8_t>(CouplerState::Connecting);
    link.downSince = 0;
    link.thread = std::thread(Serve, i);
  }
  if (WakeFd < 0) WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (WakeFd >= 0) PlatWatchFd(WakeFd, ServeWake);
  ++Changes;
}

void CouplersStop() {
  if (WakeFd >= 0) PlatUnwatchFd(WakeFd);
  for (int i = 0; i < Map.deviceCount; ++i) {
    Link& link = Links[i];
    if (!link.thread.joinable()) continue;
    {
      std::lock_guard<std::mutex> lock(link.mutex);
      link.stop = true;
    }
    link.wake.notify_one();
  }
}

uint32_t CouplerInputs(uint32_t* applied) {
  uint32_t bits = 0;
  for (int i = 0; i < Map.deviceCount; ++i) bits |= Links[i].inputs.load();
  *applied = MappedInputs(Map);
  return bits & *applied;
}

void CouplerSetOutputs(uint32_t outputs) {
  for (int i = 0; i < Map.deviceCount; ++i) {
    Link& link = Links[i];
    if (link.wanted.exchange(outputs) == outputs) continue;
    link.wake.notify_one();
  }
}

CouplerStatus CouplerDeviceStatus(int device) {
  CouplerStatus s;
  if (device < 0 || device >= Map.deviceCount) return s;
  Link& link = Links[device];
  s.state = static_cast<CouplerState>(link.state.load());
  if (s.state == CouplerState::Unreachable) {
    auto down = Clock::duration(Now() - link.downSince.load());
    s.downMicros = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(down).count());
  }
  std::lock_guard<std::mutex> lock(link.mutex);
  s.reason = link.reason;
  return s;
}

uint32_t CouplerChangeCount() { return Changes.load(); }

std::string CouplerStatusText(int device) {
  CouplerStatus s = CouplerDeviceStatus(device);
  std::string text = "E/A " + Map.devices[device].name + ": ";
  switch (s.state) {
    case CouplerState::Connecting: return text + "verbinde ...";
    case CouplerState::Connected: return text + "verbunden";
    case CouplerState::Unreachable: break;
  }
  return text + "keine Antwort seit " + std::to_string(s.downMicros / 1000000) + " s";
}
