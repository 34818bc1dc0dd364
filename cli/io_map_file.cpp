/*
 * Turns the text of an I/O map into an IoMap, checking each statement as it is read and stopping
 * at the first fault with a German message. ReadIoMapFile fetches the text for ParseIoMap, which
 * cuts it into lines and feeds them to one Reader; that Reader carries the map, the error string
 * and the line number from statement to statement. Order matters in the text: a mapping finds only
 * devices declared on earlier lines. The comparison with a plant is a separate step on a map
 * already filled.
 */
#include "cli/io_map_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "cli/durations.h"
#include "cli/tokens.h"
#include "plants/plant.h"

namespace {
constexpr size_t MaxMapFileBytes = 1 << 20;
constexpr size_t MaxNameLength = 16;

bool Number(std::string_view text, uint64_t max, uint64_t* value) { return ParseCount(text, max, value); }

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > MaxNameLength) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

// "E3" or "E1-E8" (letter in either case, the same letter at both ends).
bool ReadRange(std::string_view text, char* letter, int* from, int* to, std::string* error) {
  // Reads one end such as "e3" and stores it only when the whole element fits. Numbers up to 99
  // pass here, so that E27 gets the message about the permitted range further down instead of
  // "unbekannte Anweisung".
  auto element = [&](std::string_view t, char* l, int* n) {
    if (t.size() < 2) return false;
    char c = t[0] >= 'a' ? static_cast<char>(t[0] - 32) : t[0];
    if (c != 'E' && c != 'A') return false;
    uint64_t v;
    if (!Number(t.substr(1), 99, &v)) return false;
    *l = c;
    *n = static_cast<int>(v);
    return true;
  };
  size_t dash = text.find('-');
  char l2 = 0;
  if (!element(text.substr(0, dash), letter, from) ||
      (dash != std::string_view::npos && !element(text.substr(dash + 1), &l2, to))) {
    *error = "unbekannte Anweisung " + QuotedToken(text);
    return false;
  }
  if (dash == std::string_view::npos) *to = *from;
  else if (l2 != *letter) {
    *error = "Bereich " + QuotedToken(text) + " mischt Eingänge und Ausgänge";
    return false;
  }
  if (*from < 1 || *from > IoCount || *to < 1 || *to > IoCount) {
    *error = "Bereich " + QuotedToken(text) + ": " + (*letter == 'E' ? "Eingänge E1 bis E26" : "Ausgänge A1 bis A26");
    return false;
  }
  if (*to < *from) {
    *error = "Bereich " + QuotedToken(text) + " läuft rückwärts";
    return false;
  }
  return true;
}

// Takes exactly three characters: 8e1 gives 8 data bits, parity E and 1 stop bit. *d is written
// only after all three have passed.
bool ReadForm(std::string_view form, IoDevice* d) {
  if (form.size() != 3) return false;
  if (form[0] != '7' && form[0] != '8') return false;
  char p = form[1] >= 'a' ? static_cast<char>(form[1] - 32) : form[1];
  if (p != 'N' && p != 'E' && p != 'O') return false;
  if (form[2] != '1' && form[2] != '2') return false;
  d->dataBits = form[0] - '0';
  d->parity = p;
  d->stopBits = form[2] - '0';
  return true;
}

bool KnownBaud(uint64_t b) {
  static const uint64_t rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
  for (uint64_t r : rates)
    if (r == b) return true;
  return false;
}

// A serial device must exist and be a terminal; it is opened and closed
// again without waiting for a modem line, and nothing is sent.
bool SerialPathUsable(const std::string& path, std::string* why) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = access(path.c_str(), F_OK) == 0 ? "lässt sich nicht öffnen" : "gibt es nicht";
    return false;
  }
  bool tty = isatty(fd) == 1;
  ::close(fd);
  if (!tty) *why = "ist keine serielle Schnittstelle";
  return tty;
}

// The state of one pass over the text. map, error and file point to the caller's objects, which
// must outlive the Reader. A method reports a fault by returning Fail(...), and that false ends
// the pass.
struct Reader {
  IoMap* map;
  std::string* error;
  int line = 0;
  const std::string* file;

  bool Fail(const std::string& text) {
    *error = *file + ":" + std::to_string(line) + ": " + text;
    return false;
  }

  // Ignores ASCII case, so Panel and panel are one device, both when declared and when mapped; -1
  // means no such name.
  int DeviceIndex(std::string_view name) const {
    for (int i = 0; i < map->deviceCount; ++i)
      if (LowerAscii(map->devices[i].name) == LowerAscii(name)) return i;
    return -1;
  }

  // device NAME tcp HOST:PORT unit N | device NAME rtu PATH BAUD FORM unit N
  bool Device(const std::vector<std::string_view>& t) {
    if (t.size() < 3) return Fail("device ohne Name und Art (so: device panel tcp 192.168.0.10:502 unit 1)");
    if (!ValidName(t[1])) return Fail("Gerätename " + QuotedToken(t[1]) + ": 1 bis 16 Buchstaben, Ziffern, - und _");
    if (DeviceIndex(t[1]) >= 0) return Fail("Gerät " + QuotedToken(t[1]) + " gibt es schon");
    if (map->deviceCount == MaxIoDevices) return Fail("mehr als " + std::to_string(MaxIoDevices) + " Geräte");
    // d is filled on the side and joins the map only at the end, so a faulty line adds no device.
    IoDevice d;
    d.name = std::string(t[1]);
    d.line = line;
    std::string kind = LowerAscii(t[2]);
    // Index of the word unit: 4 after tcp HOST:PORT, 6 after rtu PATH BAUD FORM. The exact token
    // counts tested in each branch ensure that the number after it exists too.
    size_t unitAt;
    if (kind == "tcp") {
      if (t.size() != 6) return Fail("so: device " + d.name + " tcp HOST:PORT unit N");
      std::string_view address = t[3];
      // The last colon parts host and port: [::1]:502 splits into [::1] and 502, and the brackets
      // are then taken off. Without brackets, ::1:502 would leave ::1 as the host, which is
      // refused below for its colons.
      size_t colon = address.rfind(':');
      uint64_t port;
      if (colon == std::string_view::npos || colon == 0 || !Number(address.substr(colon + 1), 65535, &port) ||
          port == 0)
        return Fail("Adresse " + QuotedToken(address) + ": so: HOST:PORT, zum Beispiel 192.168.0.10:502");
      std::string_view host = address.substr(0, colon);
      // An IPv6 address holds colons of its own: in brackets, as the
      // command line writes it, it cannot be taken for a port.
      if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
      } else if (host.find_first_of(":[]") != std::string_view::npos) {
        return Fail("Adresse " + QuotedToken(address) + ": eine IPv6-Adresse steht in eckigen Klammern, so: [::1]:502");
      }
      d.link = IoLink::Tcp;
      d.host = std::string(host);
      d.port = static_cast<uint16_t>(port);
      unitAt = 4;
    } else if (kind == "rtu") {
      if (t.size() != 8) return Fail("so: device " + d.name + " rtu PFAD BAUD FORMAT unit N, zum Beispiel 19200 8E1");
      d.link = IoLink::Rtu;
      d.path = std::string(t[3]);
      uint64_t baud;
      if (!Number(t[4], 1000000, &baud) || !KnownBaud(baud)) return Fail("Baudrate " + QuotedToken(t[4]) + " unbekannt");
      d.baud = static_cast<int>(baud);
      if (!ReadForm(t[5], &d)) return Fail("Zeichenformat " + QuotedToken(t[5]) + " unbekannt (so: 8N1, 8E1, 8O1, 8N2)");
      std::string why;
      if (!SerialPathUsable(d.path, &why)) return Fail(QuotedToken(t[3]) + " " + why);
      unitAt = 6;
    } else {
      return Fail("Geräteart " + QuotedToken(t[2]) + " unbekannt: tcp oder rtu");
    }
    uint64_t unit;
    uint64_t maxUnit = d.link == IoLink::Tcp ? 255 : 247;
    if (LowerAscii(t[unitAt]) != "unit") return Fail("statt " + QuotedToken(t[unitAt]) + " erwartet: unit N");
    // Unit 0 is the broadcast of a serial line: nobody would answer.
    if (!Number(t[unitAt + 1], maxUnit, &unit) || (d.link == IoLink::Rtu && unit == 0))
      return Fail("Einheit " + QuotedToken(t[unitAt + 1]) + ": " + (d.link == IoLink::Tcp ? "0 bis 255" : "1 bis 247"));
    d.unit = static_cast<int>(unit);
    map->devices[map->deviceCount++] = d;
    return true;
  }

  // Takes the time from one token (10ms) or from two; with any other count the comma operator sets
  // why and yields false. Both bounds are in microseconds and belong to the range.
  bool Span(const std::vector<std::string_view>& t, uint64_t* micros, uint64_t least, uint64_t most) {
    std::string why;
    bool ok = t.size() == 2 ? ParseSpan(t[1], micros, &why)
              : t.size() == 3 ? ParseSpanParts(t[1], t[2], micros, &why)
                              : (why = std::string(t[0]) + " ohne Zeit (so: " + std::string(t[0]) + " 10ms)", false);
    if (!ok) return Fail(why);
    if (*micros < least || *micros > most)
      return Fail(std::string(t[0]) + " " + SpanText(*micros) + ": " + SpanText(least) + " bis " + SpanText(most));
    return true;
  }

  // E1-E8 NAME di ADDR, A1-A16 NAME reg ADDR, ...
  bool Mapping(const std::vector<std::string_view>& t) {
    char letter;
    int from, to;
    // ReadRange leaves its text in *error without file and line. Fail builds the whole message
    // before assigning it, so it can be handed the very string it overwrites.
    if (!ReadRange(t[0], &letter, &from, &to, error)) return Fail(*error);
    if (t.size() != 4) return Fail("so: " + std::string(t[0]) + " GERÄT di|coil|reg ADRESSE");
    int device = DeviceIndex(t[1]);
    if (device < 0) return Fail("Gerät " + QuotedToken(t[1]) + " unbekannt (zuerst mit device nennen)");
    std::string table = LowerAscii(t[2]);
    IoTable kind;
    if (table == "di") kind = IoTable::DiscreteInputs;
    else if (table == "coil") kind = IoTable::Coils;
    else if (table == "reg") kind = IoTable::HoldingRegisters;
    else return Fail("Tabelle " + QuotedToken(t[2]) + " unbekannt: di, coil oder reg");
    if (letter == 'E' && kind == IoTable::HoldingRegisters)
      return Fail("Eingänge kommen aus di oder coil, nicht aus reg");
    if (letter == 'A' && kind == IoTable::DiscreteInputs)
      return Fail("Ausgänge gehen auf coil oder reg; di kann man nicht schreiben");
    uint64_t address;
    if (!Number(t[3], 65535, &address)) return Fail("Adresse " + QuotedToken(t[3]) + ": 0 bis 65535");
    int count = to - from + 1;
    // A register holds 16 outputs, a coil or discrete input one element. A1-A20 from address 100
    // has count 20, so it ends at register 100 + 19 / 16 = 101, or at coil 100 + 19 = 119. With
    // last at most 65535, the casts to uint16_t below lose nothing.
    uint64_t last = kind == IoTable::HoldingRegisters ? address + static_cast<uint64_t>(count - 1) / 16
                                                      : address + static_cast<uint64_t>(count - 1);
    if (last > 65535) return Fail("Bereich " + QuotedToken(t[0]) + " ab Adresse " + std::to_string(address) + " endet nach 65535");
    IoPoint* points = letter == 'E' ? map->input : map->output;
    // The whole range is checked before its first point is written, so a clash changes none of
    // them. A device index of 0 or more marks a point as taken.
    for (int n = from; n <= to; ++n) {
      if (points[n].device >= 0)
        return Fail(std::string(1, letter) + std::to_string(n) + " ist schon in Zeile " +
                    std::to_string(points[n].line) + " zugeordnet");
    }
    for (int n = from; n <= to; ++n) {
      IoPoint& p = points[n];
      int i = n - from;
      p.device = static_cast<int8_t>(device);
      p.table = kind;
      p.line = line;
      if (kind == IoTable::HoldingRegisters) {
        // For A1-A20 from register 100, A16 has i = 15 and gets register 100, bit 15; A17 has i =
        // 16 and gets register 101, bit 0.
        p.address = static_cast<uint16_t>(address + static_cast<uint64_t>(i / 16));
        p.bit = static_cast<uint8_t>(i % 16);
      } else {
        p.address = static_cast<uint16_t>(address + static_cast<uint64_t>(i));
        p.bit = 0;
      }
    }
    return true;
  }

  // Takes one line without its line end. The first # cuts the line even in the middle of a word,
  // and a line with nothing left counts as right. A first word that is no keyword is tried as a
  // range, so ReadRange words the message for an unknown statement.
  bool Statement(std::string_view text) {
    size_t hash = text.find('#');
    std::vector<std::string_view> t = LineTokens(text.substr(0, hash));
    if (t.empty()) return true;
    std::string word = LowerAscii(t[0]);
    if (word == "device") return Device(t);
    if (word == "poll") return Span(t, &map->pollMicros, 1000, 10000000);
    // A device is tried again every second: a longer wait for one answer
    // would let the retries pile up.
    if (word == "timeout") return Span(t, &map->timeoutMicros, 1000, 999000);
    if (word == "on-error") {
      std::string v = t.size() == 2 ? LowerAscii(t[1]) : "";
      if (v == "zero") map->onError = IoOnError::Zero;
      else if (v == "hold") map->onError = IoOnError::Hold;
      else return Fail("so: on-error zero oder on-error hold");
      return true;
    }
    return Mapping(t);
  }
};
}  // namespace

// After a fault *map still holds the statements accepted before it, so it is complete only when
// the result is true.
bool ParseIoMap(std::string_view text, const std::string& file, IoMap* map, std::string* error) {
  *map = IoMap{};
  map->file = file;
  Reader r{map, error, 0, &file};
  size_t at = 0;
  // With <=, an empty text or the rest after a final line end counts as one more blank line. After
  // the last line at is size + 1, which ends the loop.
  while (at <= text.size()) {
    // LF, CR LF and CR alone all end a line.
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    ++r.line;
    if (!r.Statement(text.substr(at, end - at))) return false;
    // Taken as two line ends, CR LF would count every line twice and the messages would name wrong
    // lines.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    at = end + 1;
  }
  // A mapping without a device has failed already, so only a text without mappings gets here. No
  // single line is to blame, and the message names just the file.
  if (map->deviceCount == 0) {
    *error = file + ": kein Gerät (so: device panel tcp 192.168.0.10:502 unit 1)";
    return false;
  }
  return true;
}

bool ReadIoMapFile(const std::string& path, IoMap* map, std::string* error) {
  // Opened without waiting, so that a pipe or a device named as the map
  // is refused at once instead of holding up the start.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    *error = path + ": ist keine gewöhnliche Datei";
    return false;
  }
  // From here on f owns fd, and fclose closes both. When fdopen fails, fd is still open and must
  // be closed by hand; a failed open also ends up here, with fd below 0.
  std::FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (f == nullptr) {
    if (fd >= 0) ::close(fd);
    *error = path + ": lässt sich nicht lesen";
    return false;
  }
  std::string text;
  char buffer[4096];
  // The size test stops the reading once the limit is passed, so text grows to at most 1 MiB plus
  // one buffer. A file of exactly 1 MiB is still accepted.
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() <= MaxMapFileBytes) text.append(buffer, got);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    *error = path + ": lässt sich nicht lesen";
    return false;
  }
  if (text.size() > MaxMapFileBytes) {
    *error = path + ": größer als 1 MiB: keine Zuordnungsdatei";
    return false;
  }
  return ParseIoMap(text, path, map, error);
}

// The mask names inputs only, so outputs are not compared. Bit 0 stands for no input: binary 1010
// means E1 and E3. The clash with the lowest input number is reported, wherever its line stands in
// the map.
bool CheckIoMapAgainstPlant(const IoMap& map, uint32_t sensors, const std::string& plantName, std::string* error) {
  for (int n = 1; n <= IoCount; ++n)
    if ((sensors & (1u << n)) && map.input[n].device >= 0) {
      *error = map.file + ":" + std::to_string(map.input[n].line) + ": E" + std::to_string(n) +
               " gehört der Anlage " + plantName;
      return false;
    }
  return true;
}


// An index outside the table counts as no plant: there is nothing to compare and the map passes.
bool IoMapFitsPlant(const IoMap& map, int plant, std::string* error) {
  if (plant < 0 || plant >= PlantCount) return true;
  const PlantKind& kind = *PlantTable[plant];
  std::string name;
  for (int i = 0; i < kind.name.len; ++i) name += static_cast<char>(kind.name.ch[i]);
  return CheckIoMapAgainstPlant(map, kind.sensors, name, error);
}
