/*
 * Reads the server's command line into ServeSettings and works out which host names to show for
 * it. ServeRequested only tells whether the server is wanted; ParseServeOptions then goes through
 * the arguments once, checks each value as it comes and stops at the first mistake with a message.
 * What must be present is tested after the loop, so options may stand in any order.
 */
#include "serve/serve_options.h"

#include <cstdlib>
#include <cstring>

namespace {
// The whole text must be a number within low and high; otherwise out is left alone. strtol stops
// at the "x" of "12x", and a number too long for it becomes the largest or smallest long, which
// the range refuses.
bool Number(const char* text, int low, int high, int* out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  *out = static_cast<int>(v);
  return true;
}

// [HOST:]PORT; a bare port listens on the loopback only. An IPv6 address
// stands in brackets: [::1]:8080.
bool Address(const std::string& text, ServeSettings* s) {
  std::string port = text;
  // The last colon parts host and port, so "[::1]:8080" gives "::1" and 8080. Without a colon
  // s->host keeps the value it had.
  size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // ":8080" is refused: a host that is announced must be named.
    if (host.empty()) return false;
    s->host = host;
    port = text.substr(colon + 1);
  }
  return Number(port.c_str(), 0, 65535, &s->port);
}

bool CodeValid(const std::string& code) {
  if (code.size() < 4 || code.size() > 32) return false;
  for (char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}
}  // namespace

// Stops at "--", so a file called --serve after it does not start the server.
bool ServeRequested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (std::strcmp(argv[i], "--serve") == 0 || std::strncmp(argv[i], "--serve=", 8) == 0) return true;
  }
  return false;
}

// After false, s may hold the options read before the mistake and must not be used.
bool ParseServeOptions(int argc, char** argv, ServeSettings* s, std::string* error) {
  bool served = false, classGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    // "--" ends the options, as everywhere on kalvex's command line; the
    // server takes no file after it.
    if (opt == "--") {
      if (i + 1 < argc) {
        *error = std::string("--serve nimmt keine Datei: ") + argv[i + 1];
        return false;
      }
      break;
    }
    // "--name=value" as well as "--name value".
    std::string given;
    bool inlineValue = false;
    // Only arguments beginning with "--" are split, and at the first "=", so "--class=a=b" gives
    // the value "a=b".
    if (size_t eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
      given = opt.substr(eq + 1);
      opt = opt.substr(0, eq);
      inlineValue = true;
    }
    // Hands out the inline value once, then the following arguments, moving i past them. The
    // pointer may lead into given, which lives for this pass of the loop only.
    auto next = [&](const char** v) -> bool {
      if (inlineValue) {
        inlineValue = false;
        *v = given.c_str();
        return true;
      }
      if (i + 1 >= argc) {
        *error = opt + " braucht einen Wert";
        return false;
      }
      *v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (opt == "--serve") {
      if (!next(&v)) return false;
      if (!Address(v, s)) {
        *error = std::string("--serve: keine Adresse [HOST:]PORT: ") + v;
        return false;
      }
      served = true;
    } else if (opt == "--class") {
      if (!next(&v)) return false;
      s->classDir = v;
      classGiven = true;
    } else if (opt == "--keep") {
      if (!next(&v)) return false;
      if (!Number(v, 0, 24 * 60, &s->keepMinutes)) {
        *error = std::string("--keep: Minuten von 0 bis 1440: ") + v;
        return false;
      }
    } else if (opt == "--max-pupils") {
      if (!next(&v)) return false;
      if (!Number(v, 1, MaxPupilsLimit, &s->maxPupils)) {
        *error = "--max-pupils: eine Zahl von 1 bis " + std::to_string(MaxPupilsLimit) + ": " + v;
        return false;
      }
    } else if (opt == "--tls") {
      // Two values: the certificate (also as --tls=CERT), then the key.
      const char* key = nullptr;
      // The order of the two calls matters: with --tls=CERT KEY the first takes the inline value
      // and the second the next argument.
      if (!next(&v) || !next(&key)) {
        *error = "--tls braucht zwei Werte: ZERTIFIKAT SCHLÜSSEL";
        return false;
      }
      s->tlsCert = v;
      s->tlsKey = key;
    } else if (opt == "--class-code") {
      if (!next(&v)) return false;
      s->classCode = v;
      if (!CodeValid(s->classCode)) {
        *error = "--class-code: 4 bis 32 Buchstaben und Ziffern";
        return false;
      }
    } else if (opt == "--task") {
      if (!next(&v)) return false;
      s->taskDir = v;
    } else if (opt == "--grade-limit") {
      if (!next(&v)) return false;
      if (!Number(v, 1, GradeLimitMost, &s->gradeLimitSeconds)) {
        *error = "--grade-limit: Sekunden von 1 bis " + std::to_string(GradeLimitMost) + ": " + v;
        return false;
      }
    } else if (opt == "--teacher-token") {
      if (!next(&v)) return false;
      s->teacherToken = v;
      if (s->teacherToken.size() < TeacherTokenMin) {
        *error = "--teacher-token: mindestens 16 Zeichen";
        return false;
      }
    } else {
      *error = "unbekannte Option beim Server: " + opt;
      return false;
    }
  }
  if (!served) {
    *error = "--serve fehlt";
    return false;
  }
  // "--class=" counts as given but names no folder, so the empty value is tested too.
  if (!classGiven || s->classDir.empty()) {
    *error = "--serve braucht --class DIR, den Ordner der Klasse";
    return false;
  }
  return true;
}

std::vector<std::string> ShownHosts(const std::string& host, const std::vector<std::string>& ownAddresses,
                                    const std::string& machineName) {
  // Only the two wildcard addresses need the list below; another host is shown as it is. One with
  // a colon is IPv6 and gets brackets, "::1" becoming "[::1]", so that a port can follow it.
  if (host != "0.0.0.0" && host != "::") return {host.find(':') != std::string::npos ? "[" + host + "]" : host};
  std::vector<std::string> shown;
  for (const std::string& a : ownAddresses) {
    // Other devices cannot reach this machine through a 127 address.
    bool loopback = a.rfind("127.", 0) == 0;
    bool twice = false;
    for (const std::string& s : shown) twice = twice || s == a;
    if (!a.empty() && !loopback && !twice) shown.push_back(a);
  }
  // The result is never empty: without a usable address the machine's name stands in, or else
  // localhost.
  if (shown.empty()) shown.push_back(machineName.empty() ? "localhost" : machineName);
  return shown;
}
