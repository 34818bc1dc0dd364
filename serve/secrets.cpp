/*
 * Draws random bytes from the kernel, turns them into hex tokens or class codes, and compares
 * secrets. When RandomBytes fails, both generators answer an empty string, which callers must test
 * for.
 */
#include "serve/secrets.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

bool RandomBytes(void* out, size_t len) {
  auto* p = static_cast<uint8_t*>(out);
  while (len > 0) {
    // getrandom may give fewer bytes than asked or be interrupted, hence the loop.
    ssize_t k = getrandom(p, len, 0);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    len -= static_cast<size_t>(k);
  }
  return true;
}

std::string RandomHex(size_t bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string raw(bytes, '\0');
  if (!RandomBytes(raw.data(), raw.size())) return {};
  std::string out;
  for (unsigned char c : raw) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string RandomClassCode() {
  static constexpr char alphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  // 31 without the closing NUL; 256 % 31 is 8, so bytes 248 to 255 are redrawn.
  constexpr unsigned size = sizeof alphabet - 1;
  std::string out;
  while (out.size() < 6) {
    unsigned char c;
    if (!RandomBytes(&c, 1)) return {};
    // Bytes past the last whole multiple of the alphabet are drawn again, so
    // every character is equally likely.
    if (c >= 256 - 256 % size) continue;
    out += alphabet[c % size];
  }
  return out;
}

bool SecretsEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // volatile keeps the compiler from ending the loop early.
  volatile unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff = static_cast<unsigned char>(diff | (a[i] ^ b[i]));
  return diff == 0;
}
