// The checker against any program text: it never reaches outside the store,
// and a program it passed is in its canonical form, which a second check
// leaves exactly as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/store.h"
#include "lang/check_line.h"

namespace {
ProgramStoreTable first;
}  // namespace

// Eleven bytes to a line, at most 200 lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ClearStore();
  size_t lines = size / LineLength;
  if (lines > 200) lines = 200;
  for (size_t i = 0; i < lines; ++i) {
    ProgramLine& l = StoreLine(static_cast<LineNumber>(i + 1));
    for (int c = 0; c < LineLength; ++c) l.ch[c] = data[i * LineLength + static_cast<size_t>(c)];
  }
  LastLine = static_cast<LineNumber>(lines);
  ProgramVerdict v = CheckLines();
  if (v.code != 0 && (v.message == nullptr || v.line < 0 || v.line > MaxLines + 1)) std::abort();
  if (v.code != 0) return 0;
  first = ProgramStore;
  ProgramVerdict again = CheckLines();
  if (again.code != 0) std::abort();
  for (LineNumber k = 1; k <= MaxLines && k <= LastLine + 1; ++k)
    if (!(StoreLine(k) == first.line[k])) std::abort();
  return 0;
}
