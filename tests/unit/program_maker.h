// Random programs for the differential tests: canonical lines of every
// kind the checker accepts, so that two implementations meet every handler.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kxtest {
// Random canonical lines of every kind the checker accepts, with numbers
// drawn mostly from a few elements (so that lines meet each other's
// results) and sometimes from the edges of their ranges.
class ProgramMaker {
 public:
  explicit ProgramMaker(uint32_t seed) : rng_(seed) {}

  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  std::string Element(const char* letter) {
    std::string l = letter;
    int few = 1 + Pick(4);
    if (l == "E" || l == "A") return l + " " + std::to_string(Chance(10) ? 26 : few);
    if (l == "M") return l + " " + std::to_string(Chance(10) ? 999 : few);
    if (l == "T" || l == "Z") return l + " " + std::to_string(Chance(5) ? 64 : few);
    if (l == "EB" || l == "AB") return l + " " + std::to_string(Pick(3));
    return l + " " + std::to_string(Chance(10) ? 124 : 1 + Pick(2));  // MB
  }
  std::string AnyOperand() {
    static const char* const kinds[] = {"E", "A", "M", "T", "Z", "EB", "AB", "MB"};
    return Element(kinds[Pick(8)]);
  }
  std::string Constant(const char* k) {
    static const char* const values[] = {"0", "1", "2", "3", "5", "10", "-1", "300", "$1F", "65535", "-5"};
    return std::string(k) + " " + values[Pick(11)];
  }

  // One line, or a pair that belongs together (a timer constant and its
  // start, a counter constant and its preset).
  void AddLine(std::vector<std::string>& p) {
    static const char* const logic[] = {"U", "UN", "O", "ON"};
    static const char* const compares[] = {">=F", "<=F", ">F", "<F", "><F", "!=F"};
    switch (Pick(20)) {
      case 0: case 1: case 2: case 3: case 4:
        p.push_back(std::string(logic[Pick(4)]) + " " + AnyOperand());
        break;
      case 5:
        p.push_back(Chance(50) ? "U(" : "O(");
        if (Chance(15)) p.back() += " " + AnyOperand();
        break;
      case 6:
        p.push_back(Chance(85) ? ")" : ") " + AnyOperand());
        break;
      case 7: case 8:
        p.push_back("= " + AnyOperand());
        break;
      case 9:
        p.push_back(std::string(Chance(50) ? "S " : "R ") + Element(Chance(45) ? "A" : Chance(60) ? "M" : "Z"));
        break;
      case 10:
        p.push_back("L " + Constant("KT"));
        if (Chance(85)) p.push_back(std::string(Chance(50) ? "SE " : "SI ") + Element("T"));
        break;
      case 11:
        p.push_back("L " + Constant("KZ"));
        if (Chance(85)) p.push_back(std::string(Chance(70) ? "S " : "SE ") + Element("Z"));
        break;
      case 12:
        p.push_back(std::string(Chance(50) ? "ZV " : "ZR ") + Element("Z"));
        break;
      case 13:
        p.push_back("R " + Element("Z"));
        break;
      case 14: {
        static const char* const loads[] = {"KF", "Z", "EB", "AB", "MB"};
        const char* what = loads[Pick(5)];
        p.push_back("L " + (std::string(what) == "KF" ? Constant("KF") : Element(what)));
        break;
      }
      case 15:
        p.push_back("T " + Element(Chance(45) ? "AB" : Chance(80) ? "MB" : "EB"));
        break;
      case 16:
        p.push_back(Chance(50) ? "+F" : "-F");
        break;
      case 17:
        p.push_back(compares[Pick(6)]);
        break;
      case 18:
        p.push_back("NO");
        break;
      default:
        // Lines the checker lets through although no handler wants them.
        p.push_back(Chance(50) ? "ZV " + Element("E") : ">F " + Element("E"));
        break;
    }
  }

  std::vector<std::string> Program(int lines) {
    std::vector<std::string> p;
    while (static_cast<int>(p.size()) < lines) AddLine(p);
    p.push_back("PE");
    return p;
  }

 private:
  std::mt19937 rng_;
};

}  // namespace kxtest
