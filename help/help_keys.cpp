/*
 * Turns key codes into help screens. HelpKeyLoop fetches a code and upper-cases it, HelpHandleKey
 * picks the page from the code and HelpMode, and a false result ends the loop. ContinuationPage
 * carries the example's letter from ShowExample to a later Enter.
 */
#include "help/help_keys.h"

#include "help/example_pages.h"
#include "help/examples_menu.h"
#include "help/help_page.h"
#include "help/help_state.h"
#include "help/reference_lists.h"
#include "ui/keys.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {

void ShowReference(const HelpPage& page, uint8_t mode) {
  ShowHelpPage(page);
  HelpMode = mode;
  ContinuationPage = NoContinuation;
}

void ShowExample(uint8_t letter) {
  const HelpPage* first = ExampleFirstPage(letter);
  // Without a first page the old screen stays, and ContinuationPage with it, so the two still
  // match.
  if (first == nullptr) return;
  ShowHelpPage(*first);
  ContinuationPage = ExampleSecondPage(letter) != nullptr ? letter : NoContinuation;
}
}  // namespace

bool HelpHandleKey(uint8_t code) {
  if (code == KeyCtrlC) return true;
  if (code == KeyEsc) return false;
  if (code == '4') {
    ShowHelpPage(ExamplesMenuPage);
    HelpMode = HelpModeExamples;
    ContinuationPage = NoContinuation;
  } else if (code >= 'A' && code <= 'X' && HelpMode == HelpModeExamples) {
    ShowExample(code);
  } else if (code == KeyEnter && HelpMode == HelpModeExamples &&
             ContinuationPage != NoContinuation) {
    // ContinuationPage is left set, so Enter on the second page draws that page again.
    const HelpPage* second = ExampleSecondPage(ContinuationPage);
    if (second != nullptr) ShowHelpPage(*second);
  } else if (code == '3') {
    ShowReference(ErrorListPage, HelpModeErrors);
  } else if (code == '2') {
    ShowReference(OperandListPage, HelpModeOperands);
  } else if (code == '1') {
    ShowReference(OperationListFirstPage, HelpModeOperations);
  } else if (code == KeyEnter && HelpMode == HelpModeOperations) {
    ShowHelpPage(OperationListSecondPage);
  }
  return true;
}

void HelpKeyLoop() {
  for (;;) {
    // Drawing a screen shows the cursor again.
    ScrCursorOff();
    // An extended key is read whole: its scan code must not reach the
    // next pass.
    uint8_t code;
    if (!KbdNextCode(&code, KeyExtended::Dropped)) continue;
    // 'c' (99) becomes 'C' (67), as HelpHandleKey tests letters only as capitals.
    if (code >= 'a' && code <= 'z') code = static_cast<uint8_t>(code - 'a' + 'A');
    if (!HelpHandleKey(code)) return;
  }
}
