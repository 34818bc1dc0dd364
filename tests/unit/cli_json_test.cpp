// The command line's JSON strings: valid for any bytes a file name holds.
#include <gtest/gtest.h>

#include "cli/json.h"

namespace {
TEST(CliJson, StringsAreEscapedAndAlwaysValidUtf8) {
  struct Case {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"P.KVX", "\"P.KVX\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"z\n\r\t", "\"z\\n\\r\\t\""},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {std::string("\0", 1), "\"\\u0000\""},
      {"Förder", "\"Förder\""},           // valid UTF-8 stays
      {"\xf0\x9f\x99\x82", "\"\xf0\x9f\x99\x82\""},
      {"\x81\xe1", "\"üß\""},             // DOS bytes read as code page 437
      {"\xc3", "\"├\""},                  // a cut-off sequence, byte by byte
      {"\xc0\xaf", "\"└»\""},             // an overlong form is no UTF-8
      {"\xed\xa0\x80", "\"φáÇ\""},        // nor a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.bytes;
}

TEST(CliJson, ObjectsKeepTheirFieldsInOrder) {
  JsonObject o;
  EXPECT_EQ(JsonText(o), "{}");
  JsonAdd(o, "file", "x");
  JsonAddNumber(o, "line", -3);
  JsonAddBool(o, "ok", false);
  JsonAddRaw(o, "list", "[1,2]");
  EXPECT_EQ(JsonText(o), R"({"file":"x","line":-3,"ok":false,"list":[1,2]})");
}
}  // namespace
