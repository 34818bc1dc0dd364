// Digit texts to numbers and back, as the byte operations and the port use them.
#include <gtest/gtest.h>

#include <string>

#include "controller/convert.h"
#include "core/process_image.h"

namespace {
std::string S(const Text& t) { return std::string(reinterpret_cast<const char*>(t.ch), t.len); }
Text T(const std::string& s) { return MakeText(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size())); }

TEST(Convert, IntToRadix) {
  struct {
    int32_t v;
    int base, digits;
    const char* text;
  } cases[] = {
      {0, 2, 28, "0000000000000000000000000000"},
      {255, 16, 1, "FF"},
      {5, 10, 9, "000000005"},
      {-7, 10, 3, "000"},
      {123456789, 10, 1, "123456789"},
      {2147483647, 2, 1, "1111111111111111111111111111111"},
      {2147483647, 16, 1, "7FFFFFFF"},
      {10, 11, 1, "A"},
      {0, 10, 0, ""},
      {5, 1, 3, ""},
      {5, 17, 3, ""},
  };
  for (auto c : cases) EXPECT_EQ(S(IntToRadix(c.v, c.base, c.digits)), c.text) << c.v << " " << c.base;
  EXPECT_EQ(IntToRadix(1, 2, 255).len, 255);
}

TEST(Convert, RadixToInt) {
  struct {
    const char* text;
    int base;
    int32_t v;
  } cases[] = {
      {"101", 2, 5}, {"ff", 16, 255}, {"00000101", 2, 5}, {"", 2, 0},
      {"1G", 16, 16 - 1},  // a character outside the table counts as -1
      {"11111111111111111111111111111111", 2, -1},
      // Far beyond 32 bits the sum wraps instead of failing.
      {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 16, -1},
  };
  for (auto c : cases) EXPECT_EQ(RadixToInt(T(c.text), c.base), c.v) << c.text;
}

TEST(Convert, RealPower) {
  EXPECT_DOUBLE_EQ(RealPower(2, 10), 1024);
  EXPECT_DOUBLE_EQ(RealPower(3, 1), 3);
  EXPECT_DOUBLE_EQ(RealPower(7, 0), 1);
  EXPECT_DOUBLE_EQ(RealPower(2, -2), 0.25);
}

TEST(Convert, DecimalAndBinaryTexts) {
  EXPECT_EQ(S(ToDecimalText(T("b00000101"))), "000000005");
  EXPECT_EQ(S(ToDecimalText(T("B11111111"))), "000000255");
  EXPECT_EQ(S(ToDecimalText(T("42"))), "000000042");
  EXPECT_EQ(S(ToDecimalText(T("4x"))), "000000000");
  EXPECT_EQ(S(ToDecimalText(T(""))), "000000000");
  Text three = ToBinaryText(T("3"));
  EXPECT_EQ(three.len, 28);
  EXPECT_EQ(S(three), "0000000000000000000000000011");
  EXPECT_EQ(S(ToBinaryText(T("b110"))), "0000000000000000000000000110");
  EXPECT_EQ(ToBinaryText(T("2147483647")).len, 31);
}

TEST(Convert, BytesThroughTexts) {
  for (int v = 0; v <= 255; ++v) {
    uint8_t bits[8];
    NumberToBits(v, bits, 8);
    for (int j = 0; j < 8; ++j) ASSERT_EQ(bits[j], (v >> j) & 1) << v;
    ASSERT_EQ(BitsToByte(bits), v);
  }
  uint8_t bits[8];
  NumberToBits(300, bits, 8);  // only the low byte
  EXPECT_EQ(BitsToByte(bits), 44);
  uint8_t five[5];
  NumberToBits(0x15, five, 5);
  EXPECT_EQ(five[0] + 2 * five[1] + 4 * five[2] + 8 * five[3] + 16 * five[4], 0x15);
}

// The image's byte access shifts bits; it must give what the digit texts
// give, for every byte, in every kind and at every byte number.
TEST(Convert, ImageBytesAgreeWithTheTexts) {
  struct {
    ElementKind kind;
    int32_t k;
  } places[] = {{ElementKind::Input, 0}, {ElementKind::Input, 2}, {ElementKind::Output, 1},
                {ElementKind::Flag, 1}, {ElementKind::Flag, 123}};
  for (auto p : places)
    for (int v = 0; v <= 255; ++v) {
      WriteImageByte(p.kind, p.k, static_cast<uint8_t>(v));
      uint8_t bits[8];
      for (int j = 1; j <= 8; ++j) bits[j - 1] = ElementBit(p.kind, 8 * p.k + j);
      ASSERT_EQ(BitsToByte(bits), v);
      ASSERT_EQ(ReadImageByte(p.kind, p.k), v);
      NumberToBits(v, bits, 8);
      for (int j = 1; j <= 8; ++j) ASSERT_EQ(ElementBit(p.kind, 8 * p.k + j), bits[j - 1]);
    }
  // The eighth bit of MB 124 would be flag 1000: it reads 0, writes nothing.
  WriteImageByte(ElementKind::Flag, 124, 0xFF);
  EXPECT_EQ(ReadImageByte(ElementKind::Flag, 124), 0x7F);
}
}  // namespace
