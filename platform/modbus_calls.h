// libmodbus is opened the first time a Modbus server or an I/O coupler is
// wanted, not when the program starts: a start that uses neither maps one
// library less. These are the calls Kalvex makes of it.
#pragma once
#include <modbus.h>

struct ModbusCalls {
  decltype(&modbus_new_tcp) newTcp;
  decltype(&modbus_new_tcp_pi) newTcpPi;
  decltype(&modbus_new_rtu) newRtu;
  decltype(&modbus_free) free;
  decltype(&modbus_connect) connect;
  decltype(&modbus_close) close;
  decltype(&modbus_set_slave) setSlave;
  decltype(&modbus_set_socket) setSocket;
  decltype(&modbus_set_response_timeout) setResponseTimeout;
  decltype(&modbus_set_byte_timeout) setByteTimeout;
  decltype(&modbus_read_bits) readBits;
  decltype(&modbus_read_input_bits) readInputBits;
  decltype(&modbus_write_bits) writeBits;
  decltype(&modbus_write_registers) writeRegisters;
  decltype(&modbus_reply) reply;
  decltype(&modbus_mapping_new) mappingNew;
  decltype(&modbus_mapping_free) mappingFree;
};

// The library's calls, opened by the first call from any thread; nullptr
// when libmodbus.so.5 cannot be had (then errno is ELIBACC).
const ModbusCalls* ModbusLibrary();
