// A small JSON writer for the reports of the command line: one object per
// line, fields in the order they are added.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A JSON string of any bytes. Valid UTF-8 is kept; a byte that is not part
// of a valid UTF-8 sequence is read as the code page 437 character it is on
// a DOS disk, so every file name gives valid JSON; quotes, backslashes and
// control characters are escaped.
std::string JsonString(std::string_view bytes);

// The bytes as valid UTF-8, read the same way: what XML, TAP and CSV
// reports of file names need too.
std::string CleanUtf8(std::string_view bytes);

struct JsonObject {
  std::string text = "{";
};
void JsonAdd(JsonObject& o, std::string_view key, std::string_view value);
void JsonAddNumber(JsonObject& o, std::string_view key, int64_t value);
void JsonAddBool(JsonObject& o, std::string_view key, bool value);
// A value that is JSON already: an array or another object.
void JsonAddRaw(JsonObject& o, std::string_view key, const std::string& json);
// The object's text, closed.
std::string JsonText(const JsonObject& o);
