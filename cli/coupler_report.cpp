/*
 * Turns a moved change count into messages: it compares each device's state with the one last
 * reported and writes a line where they differ.
 */
#include "cli/coupler_report.h"

#include "cli/output.h"
#include "couplers/coupler_links.h"

namespace {
struct CouplerReportState {
  uint32_t changesSeen = 0;
  CouplerState said[MaxIoDevices] = {};
  bool saidAny[MaxIoDevices] = {};
};
CouplerReportState Report;
}  // namespace

void ReportCouplerChanges() {
  if (!CouplersConfigured()) return;
  uint32_t changes = CouplerChangeCount();
  if (changes == Report.changesSeen) return;
  Report.changesSeen = changes;
  const IoMap& map = CouplerMap();
  for (int i = 0; i < map.deviceCount; ++i) {
    CouplerStatus s = CouplerDeviceStatus(i);
    // Connecting is skipped without being remembered, so a device going from Connected through
    // Connecting back to Connected gets no second line.
    if (s.state == CouplerState::Connecting || (Report.saidAny[i] && Report.said[i] == s.state)) continue;
    Report.said[i] = s.state;
    Report.saidAny[i] = true;
    std::string what = s.state == CouplerState::Connected ? "verbunden" : "keine Antwort (" + s.reason + ")";
    Err("kalvex: E/A " + map.devices[i].name + ": " + what + "\n");
  }
}
