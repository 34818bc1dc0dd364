// The instructions the README and the man page write are the ones the
// checker takes as written: a learner who types them gets lines that run.
// Instructions are marked so that this test finds them all: in README.md a
// code span in capitals that begins with an operation (a table row pairs a
// typed form with what it becomes, or with "Fehler N" when it is refused),
// a fenced block marked kvx is a whole program; in man/kalvex.1 the font
// CR holds an instruction that is accepted, CI one that is refused, with
// "Fehler N" after it on the same line or the next.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/command_line_support.h"

using cli_e2e::Outcome;
using cli_e2e::ProgramBytes;
using cli_e2e::Workspace;

namespace {
struct Instruction {
  std::string text;
  std::string where;      // document and line, for the failure
  int refusedWith = 0;    // the error it must get, 0 for accepted
  std::string becomes;    // the checked line, when the document says it
};

struct Found {
  std::vector<Instruction> instructions;
  std::vector<std::pair<std::string, std::vector<std::string>>> programs;  // where, lines
};

std::string ReadDocument(const std::string& name) {
  std::ifstream in(std::string(KX_SOURCE_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Capitals, digits and the signs of the operations, starting as one of
// them: "UE1", "=A 10", "LKT10", "U(", "!=F".
bool LooksLikeInstruction(const std::string& s) {
  static const std::regex shape(R"(^[A-Z0-9 =()<>!+\-$]{1,11}$)");
  static const std::regex start(R"(^(U|O|S|R|=|L|T|ZV|ZR|\)|!=F|><F|>F|<F|>=F|<=F|\+F|-F|NO|PE))");
  return std::regex_search(s, shape) && std::regex_search(s, start);
}

int ErrorAfter(const std::string& rest) {
  static const std::regex refused(R"(^\s*(\|\s*)?:?\s*Fehler (\d+))");
  std::smatch m;
  return std::regex_search(rest, m, refused) ? std::stoi(m[2]) : 0;
}

Found FromReadme() {
  Found f;
  std::vector<std::string> lines = Lines(ReadDocument("README.md"));
  static const std::regex span("`([^`]+)`");
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string where = "README.md:" + std::to_string(i + 1);
    if (lines[i] == "```kvx") {
      std::vector<std::string> program;
      while (++i < lines.size() && lines[i] != "```") program.push_back(lines[i]);
      f.programs.push_back({where, program});
      continue;
    }
    const std::string& l = lines[i];
    for (auto it = std::sregex_iterator(l.begin(), l.end(), span); it != std::sregex_iterator(); ++it) {
      std::string s = (*it)[1];
      if (!LooksLikeInstruction(s)) continue;
      Instruction ins{s, where + ": `" + s + "`", 0, ""};
      std::string rest = it->suffix();
      ins.refusedWith = ErrorAfter(rest);
      // A table row: | `typed` | `becomes` |
      std::smatch m;
      if (ins.refusedWith == 0 && l.rfind("| `", 0) == 0 && it->position() == 2 &&
          std::regex_search(rest, m, std::regex(R"(^\s*\|\s*`([^`]+)`)")))
        ins.becomes = m[1];
      f.instructions.push_back(ins);
    }
  }
  return f;
}

// The text of a roff span: unbreakable blanks and minus signs as typed.
std::string Unroff(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == ' ' || s[i + 1] == '-')) {
      out += s[++i];
      continue;
    }
    out += s[i];
  }
  return out;
}

Found FromManPage() {
  Found f;
  std::vector<std::string> lines = Lines(ReadDocument("man/kalvex.1"));
  static const std::regex span(R"(\\f\(C([RI])((?:[^\\]|\\[ \-])*)\\f)");
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    for (auto it = std::sregex_iterator(l.begin(), l.end(), span); it != std::sregex_iterator(); ++it) {
      std::string s = Unroff((*it)[2]);
      Instruction ins{s, "man/kalvex.1:" + std::to_string(i + 1) + ": " + s, 0, ""};
      if ((*it)[1] == "I") {
        std::smatch m;
        // On the same line, or on the next one in a list of typed forms.
        std::string rest = std::string(it->suffix()) + (i + 1 < lines.size() ? " " + lines[i + 1] : "");
        ins.refusedWith = std::regex_search(rest, m, std::regex(R"(Fehler (\d+))")) ? std::stoi(m[1]) : -1;
      }
      f.instructions.push_back(ins);
    }
  }
  return f;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void CheckAsWritten(const Found& f) {
  Workspace w;
  for (size_t k = 0; k < f.instructions.size(); ++k) {
    const Instruction& ins = f.instructions[k];
    ASSERT_GE(ins.refusedWith, 0) << ins.where << ": a refused form without \"Fehler N\" after it";
    std::string file = "p" + std::to_string(k) + ".kvx";
    w.Write(file, ProgramBytes({ins.text, "PE"}));
    Outcome o = w.Kalvex({"--check", file});
    if (ins.refusedWith != 0) {
      EXPECT_EQ(o.out.rfind(file + ":1: Fehler " + std::to_string(ins.refusedWith) + ":", 0), 0u)
          << ins.where << " is written as refused with Fehler " << ins.refusedWith << ", the checker says: " << o.out;
      continue;
    }
    // The line itself passes; a bracket alone leaves "PE" unbalanced.
    bool bracketOnly = o.out == file + ":2: Fehler 6: (  Klammer fehlt\n" ||
                       o.out == file + ":2: Fehler 7: )  Klammer fehlt\n";
    EXPECT_TRUE(o.out.empty() || bracketOnly) << ins.where << ": " << o.out;
    if (ins.becomes.empty()) continue;
    Outcome list = w.Kalvex({"--list", file});
    std::vector<std::string> rows = Lines(list.out);
    ASSERT_GE(rows.size(), 4u) << list.out;
    EXPECT_EQ(TrimRight(rows[3].substr(7)), TrimRight(ins.becomes)) << ins.where;
  }
  for (const auto& [where, program] : f.programs) {
    w.Write("block.kvx", ProgramBytes(program));
    Outcome o = w.Kalvex({"--check", "block.kvx"});
    EXPECT_EQ(o.status, 0) << where << ": " << o.out;
  }
}

TEST(Documents, EveryInstructionOfTheReadmeIsCheckedAsWritten) {
  Found f = FromReadme();
  int refused = 0, paired = 0;
  for (const Instruction& i : f.instructions) {
    refused += i.refusedWith != 0;
    paired += !i.becomes.empty();
  }
  // The section on writing lines is there and found.
  EXPECT_GE(f.instructions.size(), 40u);
  EXPECT_GE(refused, 6);
  EXPECT_GE(paired, 12);
  EXPECT_GE(f.programs.size(), 2u);
  CheckAsWritten(f);
}

TEST(Documents, EveryInstructionOfTheManPageIsCheckedAsWritten) {
  Found f = FromManPage();
  int refused = 0;
  for (const Instruction& i : f.instructions) refused += i.refusedWith != 0;
  EXPECT_GE(f.instructions.size(), 30u);
  EXPECT_GE(refused, 5);
  CheckAsWritten(f);
}

// The forms the documents used to write with a blank too many are gone
// from their prose: each of them is refused by the checker.
TEST(Documents, NoWronglySpacedInstructionsInTheProse) {
  for (const char* doc : {"README.md", "man/kalvex.1"}) {
    std::string text = ReadDocument(doc);
    // One blank after a one-letter operation: error 1 after U and O,
    // error 2 after L, S and R.
    for (const char* wrong : {"L KT", "L KZ", "L KF", "U T ", "U E ", "O E ", "S Z ", "R Z ", "S A ", "R A "}) {
      // Only as refused examples, marked as such.
      size_t at = 0;
      while ((at = text.find(wrong, at)) != std::string::npos) {
        size_t lineEnd = text.find('\n', at);
        std::string rest = text.substr(at, lineEnd - at);
        EXPECT_NE(rest.find("Fehler"), std::string::npos) << doc << ": \"" << wrong << "\" in " << rest;
        at += std::string(wrong).size();
      }
    }
  }
}
}  // namespace
