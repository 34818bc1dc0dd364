// Where the controller's elements lie in the four Modbus tables. Two maps:
// "standard" for an operator panel that watches the controller (inputs
// read-only, outputs and flags writable) and "plant" for a virtual plant
// that owns the sensors (it writes the inputs and reads the outputs).
// Addresses are the 0-based numbers on the wire.
#pragma once
#include <cstdint>

enum class ModbusMapKind : uint8_t { Standard, Plant };

enum class ModbusTable : uint8_t { Coils, DiscreteInputs, HoldingRegisters, InputRegisters };

// What a run of addresses holds: single bits of E, A or M, the values of
// the timers or counters, or the flag bytes MB in the low byte.
enum class ModbusSource : uint8_t { InputBits, OutputBits, FlagBits, TimerValues, CounterValues, FlagBytes };

struct ModbusArea {
  ModbusTable table;
  uint16_t first;  // address of element 1 (of byte 0 for FlagBytes)
  uint16_t count;
  ModbusSource source;
};

// The largest address of each table plus one, over both maps.
inline constexpr uint16_t ModbusCoilSpan = 1099;
inline constexpr uint16_t ModbusDiscreteSpan = 26;
inline constexpr uint16_t ModbusHoldingSpan = 125;
inline constexpr uint16_t ModbusInputRegisterSpan = 164;

// Every area of a map, count of them in *count.
const ModbusArea* ModbusAreas(ModbusMapKind map, int* count);

// The area of the map that holds all of addresses first..first+count-1 of
// the table, or nullptr when any of them lies outside every area.
const ModbusArea* FindModbusArea(ModbusMapKind map, ModbusTable table, uint32_t first, uint32_t count);

// The current value of one address of an area (a bit 0/1 or a register),
// and a write to it; the address must lie in the area.
uint16_t ReadModbusValue(const ModbusArea& area, uint16_t address);
void WriteModbusValue(const ModbusArea& area, uint16_t address, uint16_t value);

// The largest value a register of the area holds: 255 for a flag byte of
// eight flags, less for the last byte, which holds fewer.
uint16_t ModbusRegisterMost(const ModbusArea& area, uint16_t address);

// The name of a map as the option spells it, and back; false for an unknown name.
const char* ModbusMapName(ModbusMapKind map);
bool ModbusMapByName(const char* name, ModbusMapKind* map);
