#include "runscreen/modbus_run.h"

#include "modbus/modbus_options.h"
#include "modbus/modbus_server.h"
#include "runtime/run_view.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
constexpr uint8_t MarkRow = 23;
constexpr uint8_t MarkColumn = 2;
constexpr uint8_t MarkAttribute = 31;  // as the frame: white on blue
constexpr int MarkWidth = 76 - MarkColumn + 1;

void Append(Text* t, const std::string& s) {
  for (char c : s) t->Append(static_cast<uint8_t>(c >= 0x20 && c < 0x7F ? c : '?'));
}
}  // namespace

void DrawModbusMark() {
  if (!ModbusServing()) return;
  Text mark = "Modbus "_cp;
  Append(&mark, ModbusAddressText(ModbusHost(), ModbusBoundPort()));
  mark.Append(" ("_cp);
  Append(&mark, ModbusMapName(ModbusMap()));
  mark.Append(")  Verbindungen: "_cp);
  mark.Append(NumberText(ModbusClientCount(), 1));
  while (mark.len < MarkWidth) mark.Append(' ');
  mark.len = MarkWidth;
  MouseHide();
  for (int i = 0; i < mark.len; ++i)
    ScrPutCellAt(static_cast<uint8_t>(MarkColumn + i), MarkRow, mark.ch[i], MarkAttribute, 0, 1);
  MouseShow();
}

bool ModbusMarkChanged() { return TakeViewModbusClients(); }
