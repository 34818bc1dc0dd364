#include "shell/port_dialog.h"

#include "shell/button_box.h"

namespace {
// EXIT has an answer of its own: leaving the dialog must not switch the
// port on.
constexpr ButtonBoxContents PortContents = {
    "  Port ein/ausschalten  "_cp,
    {"   AN   "_cp, "  AUS   "_cp, "  EXIT  "_cp},
    {5, 3, 3},
    {PortAnswerOn, PortAnswerOff, PortAnswerExit},
    {{'n', PortAnswerOn},
     {'N', PortAnswerOn},
     {'a', PortAnswerOff},
     {'A', PortAnswerOff},
     {'e', PortAnswerExit},
     {'E', PortAnswerExit}},
    6,
};
}  // namespace

uint8_t PortDialog() { return ButtonBox(PortContents); }
