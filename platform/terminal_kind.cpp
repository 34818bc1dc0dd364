// terminfo is asked only for what terminals differ in: the colour count.
// The one number is read straight from the compiled entry, found and
// judged as ncurses' setupterm finds and judges it, instead of loading
// libtinfo for it: the library and its reading of the whole entry cost a
// start about a third of a millisecond and 400 kB of resident memory.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/session_tty.h"

namespace {
// The positions in the compiled tables (term(5)).
constexpr int GenericType = 6, HardCopy = 7;             // booleans gn, hc
constexpr int MaxColors = 13;                            // number colors
constexpr int LegacyMagic = 0432, WideNumbersMagic = 01036;
// The longest entry ncurses reads, and the longest name it looks up.
constexpr size_t MaxEntry = 32768, MaxName = 512;
// Where ncurses looks when no variable names a place, in its order.
const char* const SystemPlaces[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
constexpr const char* SystemPlace = "/usr/share/terminfo";

int Short(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }
unsigned Unsigned(const uint8_t* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }

// The user-defined capabilities after the table (term(5)) are not needed
// here, but ncurses reads them and refuses the whole entry when their
// header is out of bounds or promises more than the file holds. at is
// where the table ends.
bool ExtensionFits(const uint8_t* e, size_t n, size_t at, size_t numberWidth) {
  // A padding byte is read where there is one; any other part must be whole.
  auto pad = [&](size_t count) {
    if (count % 2 != 0 && at < n) ++at;
  };
  auto take = [&](size_t count) {
    if (at + count > n) return false;
    at += count;
    return true;
  };
  pad(at);
  if (at + 10 > n) return true;  // none
  size_t bools = Unsigned(e + at), numbers = Unsigned(e + at + 2), strings = Unsigned(e + at + 4);
  size_t usage = Unsigned(e + at + 6), table = Unsigned(e + at + 8);
  size_t names = bools + numbers + strings;
  if (names >= MaxEntry / 2 || usage >= MaxEntry || table >= MaxEntry) return false;
  at += 10;
  if (!take(bools)) return false;
  pad(bools);
  return take(numberWidth * numbers) && take(2 * (strings + names)) && take(table);
}

// What setupterm and tigetnum("colors") make of an entry: -1 for an entry
// that is no terminal's (a generic or hard-copy entry) or has no colours;
// false when the bytes are no entry at all, so that the search goes on.
bool ColorsOfEntry(const uint8_t* e, size_t n, int* colors) {
  if (n < 12) return false;
  int magic = Short(e);
  if (magic != LegacyMagic && magic != WideNumbersMagic) return false;
  int nameSize = Short(e + 2), bools = Short(e + 4), numbers = Short(e + 6), strings = Short(e + 8);
  int table = Short(e + 10);
  if (nameSize < 0 || bools < 0 || numbers < 0 || strings < 0 || table < 0) return false;
  size_t numberWidth = magic == WideNumbersMagic ? 4 : 2;
  size_t boolAt = 12 + static_cast<size_t>(nameSize);
  size_t numberAt = boolAt + static_cast<size_t>(bools);
  if (numberAt % 2 != 0) ++numberAt;
  size_t stringAt = numberAt + numberWidth * static_cast<size_t>(numbers);
  size_t end = stringAt + 2 * static_cast<size_t>(strings) + static_cast<size_t>(table);
  if (end > n || !ExtensionFits(e, n, end, numberWidth)) return false;
  auto flag = [&](int i) { return i < bools && e[boolAt + static_cast<size_t>(i)] != 0; };
  // setupterm refuses a generic entry (even one that could place the
  // cursor: "not really generic") and a hard-copy one.
  *colors = -1;
  if (flag(GenericType) || flag(HardCopy) || numbers <= MaxColors) return true;
  const uint8_t* p = e + numberAt + numberWidth * MaxColors;
  int32_t value = numberWidth == 4 ? static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) |
                                                          static_cast<uint32_t>(p[3]) << 24)
                                   : Short(p);
  // Negative numbers are absent or cancelled.
  if (value >= 0) *colors = value;
  return true;
}

// The entry of the name in one place (a directory of one directory per
// first letter), read whole.
bool ReadEntry(const std::string& place, const char* name, int* colors) {
  std::string path = place + "/" + name[0] + "/" + name;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  // As ncurses, what lies past the longest entry is not read.
  static uint8_t entry[MaxEntry + 1];
  size_t n = 0;
  for (ssize_t got; n < sizeof entry && (got = read(fd, entry + n, sizeof entry - n)) > 0;)
    n += static_cast<size_t>(got);
  close(fd);
  return ColorsOfEntry(entry, n, colors);
}
}  // namespace

int TermColorCount(int /*fd*/) {
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') name = "unknown";
  size_t length = std::strlen(name);
  if (length > MaxName || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
      std::strpbrk(name, "/:") != nullptr)
    return -1;
  int colors = -1;
  // ncurses' order: TERMINFO, ~/.terminfo, each of TERMINFO_DIRS (an empty
  // one is the system's place), then the system's places.
  if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0' && ReadEntry(own, name, &colors))
    return colors;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0' &&
                                              ReadEntry(std::string(home) + "/.terminfo", name, &colors))
    return colors;
  if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs != nullptr && *dirs != '\0') {
    for (const char* p = dirs;; ++p) {
      const char* colon = std::strchr(p, ':');
      std::string place(p, colon != nullptr ? static_cast<size_t>(colon - p) : std::strlen(p));
      if (ReadEntry(place.empty() ? SystemPlace : place, name, &colors)) return colors;
      if (colon == nullptr) break;
      p = colon;
    }
  }
  for (const char* place : SystemPlaces)
    if (ReadEntry(place, name, &colors)) return colors;
  return -1;
}
