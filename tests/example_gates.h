// The combinational examples and the function their diagrams draw: the
// truth table every way of running them must give (the engine in the unit
// tests, the command line end to end).
#pragma once
#include <functional>
#include <vector>

struct ExampleGate {
  const char* file;
  int inputs;
  std::function<int(const std::vector<int>&)> a10;  // of e[1]..e[inputs]
};

inline const std::vector<ExampleGate>& ExampleGates() {
  static const std::vector<ExampleGate> gates = {
      {"UND.KVX", 3, [](const std::vector<int>& e) { return e[1] & e[2] & e[3]; }},
      {"ODER.KVX", 3, [](const std::vector<int>& e) { return e[1] | e[2] | e[3]; }},
      {"KLAMO.KVX", 4, [](const std::vector<int>& e) { return (e[1] & e[2]) | (e[3] & e[4]); }},
      {"KLAMOM.KVX", 4, [](const std::vector<int>& e) { return (e[1] & e[2]) | (e[3] & e[4]); }},
      {"KLAMU.KVX", 4, [](const std::vector<int>& e) { return e[1] & (e[2] | e[3]) & e[4]; }},
      {"KLAMUM.KVX", 4, [](const std::vector<int>& e) { return e[1] & (e[2] | e[3]) & e[4]; }},
      {"UNDVODER.KVX", 6,
       [](const std::vector<int>& e) { return (e[1] & e[2]) | (e[3] & e[4]) | (e[5] & e[6]); }},
      {"ODERVUND.KVX", 4, [](const std::vector<int>& e) { return e[1] | ((e[2] | e[4]) & e[3]); }},
  };
  return gates;
}
