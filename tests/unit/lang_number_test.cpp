// The one number reader of the operand field.
#include <gtest/gtest.h>

#include <cstring>

#include "core/number.h"
#include "core/store.h"

namespace {
// Blanks may only lead, and a sign goes before the "$", so " -$10" reads as -16. Decimal must fit
// int32_t, while hex may fill all 32 bits: 2147483648 is refused, but $FFFFFFFF reads as -1.
TEST(ReadNumber, Syntax) {
  const struct {
    const char* text;
    bool reads;
    int32_t value;
  } cases[] = {
      {"1", true, 1},
      {"   17", true, 17},
      {"  -42", true, -42},
      {"   +5", true, 5},
      {"  $1A", true, 26},
      {"  $ff", true, 255},
      {" -$10", true, -16},
      {"00012", true, 12},
      {"", false, 0},
      {"     ", false, 0},
      {"    -", false, 0},
      {"    +", false, 0},
      {"    $", false, 0},
      {"  -$ ", false, 0},
      {"  1 2", false, 0},
      {"   1 ", false, 0},
      {"   1X", false, 0},
      {"  1A", false, 0},
      {"  $1G", false, 0},
      {"  +-1", false, 0},
      {"  $-1", false, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"99999999999", false, 0},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT32_MIN},
      {"$100000000", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects 12345, so a failed read that wrote to v would show.
    int32_t v = 12345;
    // The length is passed explicitly, so texts longer than the five-column field can be tested
    // too.
    bool reads = ReadNumber(reinterpret_cast<const uint8_t*>(c.text), static_cast<int>(std::strlen(c.text)), &v);
    EXPECT_EQ(reads, c.reads) << "'" << c.text << "'";
    if (c.reads) {
      EXPECT_EQ(v, c.value) << "'" << c.text << "'";
    } else {
      EXPECT_EQ(v, 12345) << "a failed read leaves the value alone: '" << c.text << "'";
    }
  }
}

TEST(ReadNumber, FieldIsColumnsSevenToEleven) {
  // The 99 ends in column 6. A field starting one column early would see "9   12" and fail on the
  // inner blanks.
  ProgramLine l = ProgramLine::From("U  E99   12"_cp);
  int32_t v = 0;
  ASSERT_TRUE(ReadNumberField(l, &v));
  EXPECT_EQ(v, 12);
}
}  // namespace
