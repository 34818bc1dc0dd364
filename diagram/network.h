// The program's networks: a logic chain and the group of output lines that
// acts on its result, split where the engine's result carry starts a new
// chain, each turned into a tree of series and parallel contacts and the
// list of what it drives. Everything is read from the decoding the engine
// runs (DecodeLine), so that a diagram can never disagree with a scan.
#pragma once
#include <cstdint>

#include "core/store.h"
#include "controller/decode.h"

inline constexpr int DiagramNodeCapacity = 160;
inline constexpr int DiagramOutputCapacity = 48;
// Brackets nested deeper than this are no diagram a window can show.
inline constexpr int DiagramDepthLimit = 8;

enum class TreeKind : uint8_t { Contact, And, Or };

// A node of the logic tree. Children of an And or Or lie in the node table
// as a list: first child, then each child's next sibling; -1 ends a list.
struct TreeNode {
  TreeKind kind;
  uint8_t letter;   // contacts: 'E', 'A', 'M', 'T', 'Z'
  uint8_t negated;  // contacts: UN, ON
  int16_t line;     // contacts: the program line
  int32_t number;   // contacts: the operand number
  int16_t firstChild;
  int16_t nextSibling;
  uint8_t counter;     // contacts: reads a counter (true at 0), as the decoding chose
  const uint8_t* bit;  // contacts: the element the decoding points the line at
};

// What a line of the output group draws.
enum class OutputKind : uint8_t {
  Assign,        // = A k, = M k
  Set,           // S A k, S M k
  Reset,         // R A k, R M k
  OnDelay,       // L KT c with SE T k
  Pulse,         // L KT c with SI T k
  CountUp,       // ZV Z k
  CountDown,     // ZR Z k
  CounterPreset, // L KZ c with S Z k
  CounterSet,    // S Z k on its own: the preset from ACCU 1
  CounterReset,  // R Z k
  Load,          // accumulator lines, drawn as function blocks only
  Transfer,
  Compare,
  Arithmetic,
  Contact,       // U, UN after a comparison in an accumulator network
};

struct OutputItem {
  OutputKind kind;
  uint8_t letter;     // the operand's letter ('A', 'M', 'T', 'Z', 'E' ...), 'K' for constants
  uint8_t qualifier;  // column 5: 'B' of EB, 'F' of KF, 'T' of KT, else a blank
  uint8_t negated;    // Contact: UN
  int16_t line;       // the line that names the operand (SE T k, S Z k)
  int16_t constLine;  // L KT, L KZ: the constant's line, else 0
  int32_t number;     // the operand number, or the constant of a load
  uint16_t constant;  // L KT, L KZ: the constant
  char op[4];         // the operation as the list writes it: "=", "SE", "ZV", ">=F", "L", "T", "+F"
};

struct NetworkDiagram {
  int16_t first;  // lines first..last of the program
  int16_t last;
  bool kop;  // drawable as a ladder
  bool fup;  // drawable as function blocks
  // Why the network cannot be drawn (or only as function blocks), in
  // German, UTF-8; null when both views draw it.
  const char* reason;
  int16_t reasonLine;  // the line the reason names, 0 for none
  int16_t root;        // the tree's root node, -1 without a tree
  int16_t nodeCount;
  int16_t outputCount;
  TreeNode nodes[DiagramNodeCapacity];
  OutputItem outputs[DiagramOutputCapacity];
};

// The program split into networks: lines 1 up to the "PE" line. Kept in
// DiagramNetworks; the store's lines are read again by every call.
struct NetworkRange {
  int16_t first;
  int16_t last;
};
struct DiagramNetworkTable {
  int count;
  int16_t peLine;  // the "PE" line, 0 without one
  NetworkRange range[MaxLines];
};
extern DiagramNetworkTable DiagramNetworks;

// Splits the store's program into DiagramNetworks.
void SplitNetworks();
// The same for a copy of the program (lines[1..MaxLines]), such as the
// editor's lines as the checker would rewrite them; the copy must stay
// unchanged while its networks are built.
void SplitNetworksOf(const ProgramLine* lines);
// The network (index into DiagramNetworks) holding line n, or the nearest
// before it; -1 without networks.
int NetworkOfLine(int n);
// Network i of DiagramNetworks as a diagram.
void BuildNetwork(int i, NetworkDiagram* out);

// The value the engine reads for contact node k now: the element's bit, or
// for a counter whether it stands at 0, negated for UN and ON.
uint8_t ContactValue(const TreeNode& node);
// Node k's value from the process image as it stands.
uint8_t EvaluateNode(const NetworkDiagram& d, int k);
// An operand written short, as the reports of a run name elements: "E1",
// "A10", "T3", "EB0", "KF 5"; answers the length.
int OperandText(uint8_t letter, uint8_t qualifier, int32_t number, char* out, int size);
