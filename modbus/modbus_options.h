// The value of the server's command-line option --modbus [HOST:]PORT; the
// command line's table (cli/options.cpp) reads the options.
#pragma once
#include <string>

#include "modbus/modbus_server.h"

// "[HOST:]PORT" into host and port; false when it is not of that form.
bool ParseModbusAddress(const std::string& text, std::string* host, uint16_t* port);
