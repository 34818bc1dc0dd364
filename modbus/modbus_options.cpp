#include "modbus/modbus_options.h"


bool ParseModbusAddress(const std::string& text, std::string* host, uint16_t* port) {
  size_t colon = text.rfind(':');
  std::string digits = colon == std::string::npos ? text : text.substr(colon + 1);
  std::string name = colon == std::string::npos ? "127.0.0.1" : text.substr(0, colon);
  if (name.empty() || digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return false;
  *host = name;
  *port = static_cast<uint16_t>(value);
  return true;
}
