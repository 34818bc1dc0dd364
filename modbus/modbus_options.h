// The command-line options of the server: --modbus [HOST:]PORT and
// --modbus-map standard|plant (also written --modbus=..., --modbus-map=...).
#pragma once
#include <string>

#include "modbus/modbus_server.h"

// Takes both options out of argv (argc shrinks; the other arguments keep
// their order, and nothing after "--" is taken) into *settings. False with a message in *error for a
// missing or bad value, or a map without a server.
bool TakeModbusOptions(int* argc, char** argv, ModbusSettings* settings, std::string* error);

// "[HOST:]PORT" into host and port; false when it is not of that form.
bool ParseModbusAddress(const std::string& text, std::string* host, uint16_t* port);
