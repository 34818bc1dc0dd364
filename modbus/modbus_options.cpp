/*
 * Splits the option's text into host and port and joins them again, using brackets to keep an IPv6
 * address's colons apart from the one before the port.
 */
#include "modbus/modbus_options.h"


bool ParseModbusAddress(const std::string& text, std::string* host, uint16_t* port) {
  std::string name, digits;
  if (!text.empty() && text[0] == '[') {
    // An IPv6 address in brackets, the port after them.
    size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    // For [::1]:502 the bracket closes at index 4, so name is ::1 and digits start at index 6.
    name = text.substr(1, close - 1);
    digits = text.substr(close + 2);
    if (name.find(':') == std::string::npos) return false;
  } else {
    size_t colon = text.rfind(':');
    // Colons in the host: an IPv6 address without its brackets.
    if (colon != std::string::npos && text.find(':') != colon) return false;
    digits = colon == std::string::npos ? text : text.substr(colon + 1);
    name = colon == std::string::npos ? "127.0.0.1" : text.substr(0, colon);
  }
  // At most five digits keep value at 99999 or less, so it cannot overflow before the range check.
  // Host and port are set only after that check.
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

std::string ModbusAddressText(const std::string& host, uint16_t port) {
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return h + ":" + std::to_string(port);
}
