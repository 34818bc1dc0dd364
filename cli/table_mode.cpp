#include <string>
#include <vector>

#include "cli/headless_run.h"
#include "cli/modes.h"
#include "cli/output.h"
#include "cli/program_check.h"
#include "cli/program_facts.h"
#include "core/process_image.h"
#include "runtime/commands.h"

namespace {
// 2^16 rows are as many as a table can sensibly have.
constexpr size_t MaxTableInputs = 16;
// How long a row may run by default before it counts as never settling.
constexpr uint64_t DefaultRowMicros = 10 * 1000000;

struct Column {
  std::string name;
  const uint8_t* cell;
  int input = 0;  // the input's number, for the columns the rows set
};

bool TimerCounting() {
  for (int k = 1; k <= TimerCount; ++k)
    if (ProcessImage.TimerMode[k] != 0 && ProcessImage.TimerValue[k] != 0) return true;
  return false;
}

std::vector<uint8_t> Written(const std::vector<Column>& written) {
  std::vector<uint8_t> v;
  for (const Column& c : written) v.push_back(*c.cell);
  return v;
}

// A row from a controller as "Ausführen" starts it after loading, with the
// row's inputs on from the first scan: it has settled once the outputs and
// flags the program writes come out of a scan as they went in and no timer
// is counting down; false when the limit came first.
bool RunRow(const CliOptions& o, const std::vector<Column>& inputs, unsigned bits,
            const std::vector<Column>& written, uint64_t limitScans) {
  if (bits == 0)
    StartHeadlessRun(o.cycleMicros);
  else
    RestartHeadlessRun(o.cycleMicros);
  for (size_t i = 0; i < inputs.size(); ++i)
    RuntimeSetInput(inputs[i].input, static_cast<uint8_t>((bits >> (inputs.size() - 1 - i)) & 1));
  std::vector<uint8_t> before = Written(written);
  for (uint64_t scan = 1; scan <= limitScans; ++scan) {
    HeadlessScan();
    std::vector<uint8_t> after = Written(written);
    if (scan >= 2 && after == before && !TimerCounting()) return true;
    before = std::move(after);
  }
  return false;
}

// "E3", "A1", "M12": built from a character, since a literal put in front
// of a temporary string makes GCC 12 warn of an overlap that is none.
std::string ColumnName(char letter, int k) {
  std::string name(1, letter);
  name += std::to_string(k);
  return name;
}

// One line of the table: the input cells, a bar, the output cells; in text
// each cell is right-aligned under its name, in CSV the cells are joined
// by commas and the last one says whether the row settled.
std::string TableLine(const std::vector<Column>& inputs, const std::vector<Column>& shown,
                      const std::vector<std::string>& cells, bool csv, const std::string& tail) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string& name = i < inputs.size() ? inputs[i].name : shown[i - inputs.size()].name;
    if (csv) {
      if (i) line += ',';
      line += cells[i];
      continue;
    }
    if (i == inputs.size()) line += inputs.empty() ? "|" : " |";
    if (i > 0) line += ' ';
    line.append(name.size() > cells[i].size() ? name.size() - cells[i].size() : 0, ' ');
    line += cells[i];
  }
  if (!csv && cells.size() == inputs.size()) line += inputs.empty() ? "|" : " |";
  if (csv && !cells.empty()) line += ',';
  line += tail;
  line += '\n';
  return line;
}
}  // namespace

int TableMode(const CliOptions& o) {
  const std::string& path = o.operands[0];
  if (!LoadRunnableProgram(path)) return ExitFault;
  ProgramFacts facts = ReadProgramFacts();
  if (facts.inputsRead.size() > MaxTableInputs) {
    Err(path + ": liest " + std::to_string(facts.inputsRead.size()) +
        " Eingänge; eine Wahrheitstabelle geht bis 16\n");
    return ExitUsage;
  }
  std::vector<Column> inputs, written, shown;
  for (int k : facts.inputsRead) inputs.push_back({ColumnName('E', k), &ProcessImage.Input[k], k});
  for (int k : facts.outputsWritten) written.push_back({ColumnName('A', k), &ProcessImage.Output[k]});
  shown = written;
  for (int k : facts.flagsWritten) {
    written.push_back({ColumnName('M', k), &ProcessImage.Flag[k]});
    if (o.flags) shown.push_back(written.back());
  }
  uint64_t limit = o.scansGiven ? o.scans : 0;
  if (!o.scansGiven) {
    uint64_t span = o.timeGiven ? o.timeMicros : DefaultRowMicros;
    limit = (span + o.cycleMicros - 1) / o.cycleMicros;
  }

  std::vector<std::string> names;
  for (const Column& c : inputs) names.push_back(c.name);
  for (const Column& c : shown) names.push_back(c.name);
  std::string table = TableLine(inputs, shown, names, o.csv, o.csv ? "stabil" : "");
  for (unsigned bits = 0; bits < (1u << inputs.size()); ++bits) {
    bool settled = RunRow(o, inputs, bits, written, limit);
    std::vector<std::string> cells;
    for (const Column& c : inputs) cells.push_back(std::to_string(*c.cell));
    for (const Column& c : shown) cells.push_back(std::to_string(*c.cell));
    table += TableLine(inputs, shown, cells, o.csv, o.csv ? (settled ? "1" : "0") : settled ? "" : "  (nicht stabil)");
  }
  Out(table);
  return ExitRight;
}
