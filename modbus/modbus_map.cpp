/*
 * Ties Modbus addresses to the process image through two constant tables of areas. A caller first
 * gets an area from FindModbusArea, which checks the whole address range, then hands it with
 * single addresses to ReadModbusValue or WriteModbusValue. These turn the address into an element
 * number and pick the image access by the area's source, with no range check of their own.
 */
#include "modbus/modbus_map.h"

#include <cstring>
#include <iterator>

#include "core/process_image.h"

namespace {
using T = ModbusTable;
using S = ModbusSource;

constexpr ModbusArea StandardAreas[] = {
    {T::DiscreteInputs, 0, IoCount, S::InputBits},      {T::Coils, 0, IoCount, S::OutputBits},
    {T::Coils, 100, FlagCount, S::FlagBits},             {T::InputRegisters, 0, TimerCount, S::TimerValues},
    {T::InputRegisters, 100, CounterCount, S::CounterValues}, {T::HoldingRegisters, 0, 125, S::FlagBytes},
};

// Only the first two rows differ from StandardAreas: inputs and outputs change places, which makes
// the inputs writable coils here.
constexpr ModbusArea PlantAreas[] = {
    {T::Coils, 0, IoCount, S::InputBits},                {T::DiscreteInputs, 0, IoCount, S::OutputBits},
    {T::Coils, 100, FlagCount, S::FlagBits},             {T::InputRegisters, 0, TimerCount, S::TimerValues},
    {T::InputRegisters, 100, CounterCount, S::CounterValues}, {T::HoldingRegisters, 0, 125, S::FlagBytes},
};

// Element n of an area of single elements, counted from 1 as the image counts.
int32_t ElementOf(const ModbusArea& area, uint16_t address) { return address - area.first + 1; }
}  // namespace

const ModbusArea* ModbusAreas(ModbusMapKind map, int* count) {
  // One count serves both maps, so a row added to one array alone must not compile.
  static_assert(std::size(PlantAreas) == std::size(StandardAreas));
  *count = static_cast<int>(std::size(StandardAreas));
  return map == ModbusMapKind::Plant ? PlantAreas : StandardAreas;
}

const ModbusArea* FindModbusArea(ModbusMapKind map, ModbusTable table, uint32_t first, uint32_t count) {
  int n;
  const ModbusArea* areas = ModbusAreas(map, &n);
  for (int i = 0; i < n; ++i) {
    const ModbusArea& a = areas[i];
    // The sum is taken in 32 bits, so a range ending past 65535 cannot wrap round into an area. A
    // range must fit one area whole.
    if (a.table == table && first >= a.first && count >= 1 && first + count <= uint32_t{a.first} + a.count)
      return &a;
  }
  return nullptr;
}

uint16_t ReadModbusValue(const ModbusArea& area, uint16_t address) {
  int32_t n = ElementOf(area, address);
  switch (area.source) {
    case S::InputBits:
      return ElementBit(ElementKind::Input, n);
    case S::OutputBits:
      return ElementBit(ElementKind::Output, n);
    case S::FlagBits:
      return ElementBit(ElementKind::Flag, n);
    case S::TimerValues:
      return ProcessImage.TimerValue[n];
    case S::CounterValues:
      return ProcessImage.CounterValue[n];
    case S::FlagBytes:
      // Elements count from 1 but bytes from 0: register 0 gives n = 1 and reads byte 0.
      return ReadImageByte(ElementKind::Flag, n - 1);
  }
  return 0;
}

void WriteModbusValue(const ModbusArea& area, uint16_t address, uint16_t value) {
  int32_t n = ElementOf(area, address);
  switch (area.source) {
    case S::InputBits:
      SetElementBit(ElementKind::Input, n, value ? 1 : 0);
      break;
    case S::OutputBits:
      SetElementBit(ElementKind::Output, n, value ? 1 : 0);
      break;
    case S::FlagBits:
      SetElementBit(ElementKind::Flag, n, value ? 1 : 0);
      break;
    case S::FlagBytes:
      WriteImageByte(ElementKind::Flag, n - 1, static_cast<uint8_t>(value));
      break;
    case S::TimerValues:
    case S::CounterValues:
      // Input registers: no function writes them.
      break;
  }
}

uint16_t ModbusRegisterMost(const ModbusArea& area, uint16_t address) {
  if (area.source != ModbusSource::FlagBytes) return 0xFFFF;
  // The flags left from this byte on. With 999 flags, address 124 leaves 999 - 992 = 7, so the
  // largest value is (1 << 7) - 1 = 127.
  int flags = FlagCount - 8 * (address - area.first);
  if (flags >= 8) return 255;
  return flags <= 0 ? 0 : static_cast<uint16_t>((1 << flags) - 1);
}

const char* ModbusMapName(ModbusMapKind map) { return map == ModbusMapKind::Plant ? "plant" : "standard"; }

// The match is exact and case-sensitive; an unknown name leaves *map unchanged.
bool ModbusMapByName(const char* name, ModbusMapKind* map) {
  if (std::strcmp(name, "standard") == 0) {
    *map = ModbusMapKind::Standard;
    return true;
  }
  if (std::strcmp(name, "plant") == 0) {
    *map = ModbusMapKind::Plant;
    return true;
  }
  return false;
}
