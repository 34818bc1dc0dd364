/*
 * Scans the bracket stack from its highest slot down, so bracketTop becomes the last open slot, or
 * 0.
 */
#include "controller/logic.h"
#include "core/process_image.h"

namespace logic_detail {
int bracketTop = 0;
}  // namespace logic_detail

void FindBracketTop() {
  using logic_detail::bracketTop;
  bracketTop = 0;
  for (int s = BracketSlots; s >= 1; --s)
    if (ProcessImage.BracketStack[s].OpenLine != 0) {
      bracketTop = s;
      break;
    }
}
