// The examples menu: the circuit diagrams on the left, the same circuits as
// logic diagrams on the right.
// Every text starts in screen column 2 (the rulers count the columns); its
// leading blanks place it.
#include "help/examples_menu.h"

namespace {
// Examples menu.
constexpr HelpLine MenuLines[] = {
    //              1         2         3         4         5         6         7
    //      2345678901234567890123456789012345678901234567890123456789012345678901234567
    { 1, R"(                                Beispiele                         ESC Zurück)"_cp},
    { 2, R"(        Stromlaufplan                        Logikplan)"_cp},
    { 4, R"( < A >  UND-Funktion                  < B >  UND-Funktion (Konjunktion))"_cp},
    { 5, R"( < C >  ODER-Funktion                 < D >  ODER-Funktion (Disjunktion))"_cp},
    { 6, R"( < E >  Klammerfunktion  O(           < F >  Klammerfunktion O()"_cp},
    { 7, R"( < G >  Klammerfunktion  U(           < H >  Klammerfunktion U()"_cp},
    { 8, R"( < I >  UND-vor-ODER-Funktion         < J >  UND-vor-ODER-Funktion)"_cp},
    { 9, R"( < K >  ODER-vor-UND-Funktion         < L >  ODER-vor-UND-Funktion)"_cp},
    {10, R"( < M >  Selbsth.mit dom.Ruecksetzen   < N >  Selbsth.mit dom.Ruecksetzen)"_cp},
    {11, R"( < O >  Selbsth.mit dom.Setzen        < P >  Selbsth.mit dom.Setzen)"_cp},
    {12, R"( < Q >  RS-Speicher dom.Ruecksetzen   < R >  RS-Speicher dom.Ruecksetzen)"_cp},
    {13, R"( < S >  RS-Speicher dom.Setzen        < T >  RS-Speicher dom.Setzen)"_cp},
    {14, R"( < U >  Einschaltverzoegerung         < V >  Einschaltverzoegerung)"_cp},
    {15, R"( < W >  Ausschaltverzoegerung         < X >  Ausschaltverzoegerung)"_cp},
};
}  // namespace

const HelpPage ExamplesMenuPage = PageOf(MenuLines);
