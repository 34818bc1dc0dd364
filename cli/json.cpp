/*
 * Builds JSON by appending: a JsonObject holds an object not yet closed, each adding function goes
 * through Separate for the comma and the key, and JsonText supplies the closing brace. Strings are
 * handled in one pass, where ValidUtf8At decides from 0x80 up whether a sequence is copied whole
 * or one byte is converted from code page 437.
 */
#include "cli/json.h"

#include "platform/cp437.h"

namespace {
// The length of the valid UTF-8 sequence at s, 0 when there is none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
size_t ValidUtf8At(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = b(i);
  size_t len;
  char32_t min;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, min = 0x80, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, min = 0x800, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, min = 0x10000, cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  // Each following byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and then 0x20AC, which
  // is at least 0x800, so the length is 3. E0 80 80 would give 0 and is refused as overlong.
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void Separate(JsonObject& o, std::string_view key) {
  // The text starts as "{", so a length above 1 means that a field is there already.
  if (o.text.size() > 1) o.text += ',';
  o.text += JsonString(key);
  o.text += ':';
}
}  // namespace

std::string JsonString(std::string_view bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < bytes.size();) {
    auto c = static_cast<uint8_t>(bytes[i]);
    if (c >= 0x80) {
      size_t len = ValidUtf8At(bytes, i);
      if (len > 0) {
        out.append(bytes.substr(i, len));
        i += len;
      } else {
        char buf[4];
        out.append(buf, static_cast<size_t>(Cp437ToUtf8(c, buf)));
        // Only this byte is used up; the next one is tried afresh as the start of a sequence.
        ++i;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Quotes and control characters pass unchanged, so escaping for the target format is left to the
// caller.
std::string CleanUtf8(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    auto c = static_cast<uint8_t>(bytes[i]);
    size_t len = c >= 0x80 ? ValidUtf8At(bytes, i) : 1;
    if (len > 0) {
      out.append(bytes.substr(i, len));
      i += len;
      continue;
    }
    char buf[4];
    out.append(buf, static_cast<size_t>(Cp437ToUtf8(c, buf)));
    ++i;
  }
  return out;
}

void JsonAdd(JsonObject& o, std::string_view key, std::string_view value) {
  Separate(o, key);
  o.text += JsonString(value);
}

void JsonAddNumber(JsonObject& o, std::string_view key, int64_t value) {
  Separate(o, key);
  o.text += std::to_string(value);
}

void JsonAddBool(JsonObject& o, std::string_view key, bool value) {
  Separate(o, key);
  o.text += value ? "true" : "false";
}

void JsonAddRaw(JsonObject& o, std::string_view key, const std::string& json) {
  Separate(o, key);
  o.text += json;
}

// Closes a copy; o itself stays open and can take further fields.
std::string JsonText(const JsonObject& o) { return o.text + "}"; }
