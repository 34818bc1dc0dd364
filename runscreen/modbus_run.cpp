#include "runscreen/modbus_run.h"

#include "modbus/modbus_options.h"
#include "modbus/modbus_server.h"
#include "runscreen/plant_screen.h"
#include "runtime/run_view.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {
constexpr uint8_t MarkRow = 23;
constexpr uint8_t FrameRow = 24;  // the run screen's bottom line
constexpr uint8_t MarkColumn = 2;
constexpr uint8_t MarkAttribute = 31;  // as the frame: white on blue
constexpr int MarkWidth = 76 - MarkColumn + 1;
constexpr uint8_t FrameLine = 205;  // the frame's double line

void Append(Text* t, const std::string& s) {
  for (char c : s) t->Append(static_cast<uint8_t>(c >= 0x20 && c < 0x7F ? c : '?'));
}

void Put(int col, uint8_t row, uint8_t ch) { ScrPutCellAt(static_cast<uint8_t>(col), row, ch, MarkAttribute, 0, 1); }
}  // namespace

void DrawModbusMark() {
  if (!ModbusServing()) return;
  Text mark = "Modbus "_cp;
  Append(&mark, ModbusAddressText(ModbusHost(), ModbusBoundPort()));
  mark.Append(" ("_cp);
  Append(&mark, ModbusMapName(ModbusMap()));
  mark.Append(")  Verbindungen: "_cp);
  mark.Append(NumberText(ModbusClientCount(), 1));
  MouseHide();
  if (PanelShown()) {
    // Row 23 is free under the panel; the bottom line is the frame again.
    for (int col = 1; col <= 77; ++col) Put(col, FrameRow, FrameLine);
    for (int i = 0; i < MarkWidth; ++i) Put(MarkColumn + i, MarkRow, i < mark.len ? mark.ch[i] : ' ');
  } else {
    // A plant's wiring legend fills row 23: the mark stands in the frame's
    // bottom line instead, as a title stands in a frame, between blanks.
    int width = mark.len < MarkWidth - 2 ? mark.len : MarkWidth - 2;
    for (int col = 1; col <= 77; ++col) {
      int i = col - MarkColumn - 1;
      uint8_t ch = FrameLine;
      if (col == MarkColumn || col == MarkColumn + width + 1) ch = ' ';
      if (i >= 0 && i < width) ch = mark.ch[i];
      Put(col, FrameRow, ch);
    }
  }
  MouseShow();
}

bool ModbusMarkChanged() { return TakeViewModbusClients(); }
