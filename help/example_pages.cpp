/*
 * Finds the help pages of a worked example by its letter. Both public functions go through
 * FindExample, which searches the four tables of page data, and they hand out pointers into those
 * constant tables, so the caller has nothing to free and the pointers stay valid while the program
 * runs.
 */
#include "help/example_pages.h"

#include "help/example_pages_data.h"

namespace {
// Compares the letter exactly and takes the first match, so a lower-case 'e' or any other byte
// without an example gives nullptr. For 'G' it passes the eight logic examples and stops at the
// third bracket example.
const ExamplePages* FindExample(uint8_t letter) {
  struct Group {
    const ExamplePages* examples;
    int count;
  };
  // The counts are written by hand and must equal the array sizes in help/example_pages_data.h,
  // together 24. A count too small hides the last examples of a group, and one too large reads
  // past the end of its array.
  static constexpr Group groups[] = {
      {LogicExamples, 8}, {BracketExamples, 4}, {LatchExamples, 8}, {TimerExamples, 4}};
  for (const Group& g : groups)
    for (int i = 0; i < g.count; ++i)
      if (g.examples[i].letter == letter) return &g.examples[i];
  return nullptr;
}
}  // namespace

// An unknown letter is passed on as nullptr, so the caller has to test the result before using it.
const HelpPage* ExampleFirstPage(uint8_t letter) {
  const ExamplePages* e = FindExample(letter);
  return e ? &e->first : nullptr;
}

const HelpPage* ExampleSecondPage(uint8_t letter) {
  const ExamplePages* e = FindExample(letter);
  // Every entry has a second page object, and a count of 0 marks it as unused. 'M' is entered with
  // {} there and gives nullptr, while 'E' has a filled second page and gives its address. An
  // unknown letter gives nullptr too, so this result alone does not tell the two cases apart.
  return e && e->second.count > 0 ? &e->second : nullptr;
}
