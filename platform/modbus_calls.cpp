/*
 * Opens the library at run time and hands out one shared table of its functions. The first
 * ModbusLibrary call runs Load, which fills the table through Resolve; later calls reuse that
 * outcome, success or failure. The table is handed out only when every name was found, so callers
 * need check just the returned pointer.
 */
#include "platform/modbus_calls.h"

#include <dlfcn.h>

#include <cerrno>

namespace {
template <typename F>
bool Resolve(void* lib, const char* name, F* call) {
  *call = reinterpret_cast<F>(dlsym(lib, name));
  return *call != nullptr;
}

bool Load(ModbusCalls* c) {
  // The library's ABI name, as the package's dependency names it.
  void* lib = dlopen("libmodbus.so.5", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return false;
  bool all = Resolve(lib, "modbus_new_tcp", &c->newTcp) && Resolve(lib, "modbus_new_tcp_pi", &c->newTcpPi) &&
             Resolve(lib, "modbus_new_rtu", &c->newRtu) && Resolve(lib, "modbus_free", &c->free) &&
             Resolve(lib, "modbus_connect", &c->connect) && Resolve(lib, "modbus_close", &c->close) &&
             Resolve(lib, "modbus_set_slave", &c->setSlave) && Resolve(lib, "modbus_set_socket", &c->setSocket) &&
             Resolve(lib, "modbus_set_response_timeout", &c->setResponseTimeout) &&
             Resolve(lib, "modbus_set_byte_timeout", &c->setByteTimeout) &&
             Resolve(lib, "modbus_read_bits", &c->readBits) &&
             Resolve(lib, "modbus_read_input_bits", &c->readInputBits) &&
             Resolve(lib, "modbus_write_bits", &c->writeBits) &&
             Resolve(lib, "modbus_write_registers", &c->writeRegisters) && Resolve(lib, "modbus_reply", &c->reply) &&
             Resolve(lib, "modbus_mapping_new", &c->mappingNew) &&
             Resolve(lib, "modbus_mapping_free", &c->mappingFree);
  // Pointers resolved before the missing name may dangle after this; ok stays false, so they are
  // not handed out. On success the handle stays open, which keeps the pointers valid.
  if (!all) dlclose(lib);
  return all;
}
}  // namespace

const ModbusCalls* ModbusLibrary() {
  // The couplers' threads may ask at once: a function's static is made once.
  static const struct Loaded {
    ModbusCalls calls{};
    bool ok = Load(&calls);
  } loaded;
  if (!loaded.ok) {
    // Set on each failing call, since errno is per thread and Load runs only once.
    errno = ELIBACC;
    return nullptr;
  }
  return &loaded.calls;
}
