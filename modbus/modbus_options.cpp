#include "modbus/modbus_options.h"

#include <cstring>

namespace {
// The value of option name at argv[*i]: "--name=value" or "--name value";
// nullptr when argv[*i] is not that option. *missing when the value is not there.
const char* OptionValue(int argc, char** argv, int* i, const char* name, bool* missing) {
  size_t n = std::strlen(name);
  const char* arg = argv[*i];
  if (std::strncmp(arg, name, n) != 0) return nullptr;
  if (arg[n] == '=') return arg + n + 1;
  if (arg[n] != 0) return nullptr;
  if (*i + 1 >= argc) {
    *missing = true;
    return nullptr;
  }
  return argv[++*i];
}
}  // namespace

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

bool TakeModbusOptions(int* argc, char** argv, ModbusSettings* settings, std::string* error) {
  bool mapGiven = false;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    // After "--" every argument is a name, one that begins with "-" too.
    if (std::strcmp(argv[i], "--") == 0) {
      while (i < *argc) argv[kept++] = argv[i++];
      break;
    }
    bool missing = false;
    if (const char* v = OptionValue(*argc, argv, &i, "--modbus", &missing)) {
      if (!ParseModbusAddress(v, &settings->host, &settings->port)) {
        *error = std::string("--modbus erwartet [HOST:]PORT, nicht \"") + v + "\"";
        return false;
      }
      settings->enabled = true;
    } else if (const char* m = OptionValue(*argc, argv, &i, "--modbus-map", &missing)) {
      if (!ModbusMapByName(m, &settings->map)) {
        *error = std::string("--modbus-map erwartet standard oder plant, nicht \"") + m + "\"";
        return false;
      }
      mapGiven = true;
    } else if (missing) {
      *error = std::string(argv[i]) + " erwartet einen Wert";
      return false;
    } else {
      argv[kept++] = argv[i];
    }
  }
  if (mapGiven && !settings->enabled) {
    *error = "--modbus-map gilt nur zusammen mit --modbus";
    return false;
  }
  *argc = kept;
  argv[kept] = nullptr;
  return true;
}
