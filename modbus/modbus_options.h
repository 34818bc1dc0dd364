// The value of the server's command-line option --modbus [HOST:]PORT; the
// command line's table (cli/options.cpp) reads the options.
#pragma once
#include <string>

#include "modbus/modbus_server.h"

// "[HOST:]PORT" or "[IPV6]:PORT" into host and port; false when it is not
// of that form (an IPv6 address without brackets is not).
bool ParseModbusAddress(const std::string& text, std::string* host, uint16_t* port);
// host and port as the option writes them, an IPv6 address in brackets.
std::string ModbusAddressText(const std::string& host, uint16_t port);
