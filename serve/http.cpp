/*
 * Finds the handler for a request in two static route tables and gives handlers their tools:
 * decoded query and form arguments, escaping for HTML and JSON, and short text or redirect
 * replies. Dispatch fills the Reply itself only when no route fits. Form pairs are split before
 * they are decoded, so an encoded & or = stays part of its value.
 */
#include "serve/http.h"

#include <libwebsockets.h>
#include <time.h>

#include <cstring>

namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string UrlDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
      // %41 gives 4 * 16 + 1 = 65, an A; a % without two hex digits after it is kept as it stands.
      out += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

const Route* const RouteTables[] = {PupilRoutes, TeacherRoutes};
}  // namespace

std::string QueryArg(const Request& request, const char* name) {
  if (request.wsi == nullptr) return {};
  std::string want = std::string(name) + "=";
  char buf[512];
  // Arguments past the sixteenth are not looked at. The name is compared as sent, only the value
  // is decoded.
  for (int i = 0; i < 16; ++i) {
    int n = lws_hdr_copy_fragment(request.wsi, buf, sizeof buf, WSI_TOKEN_HTTP_URI_ARGS, i);
    if (n < 0) break;
    std::string arg(buf, static_cast<size_t>(n));
    if (arg.compare(0, want.size(), want) == 0) return UrlDecode(arg.substr(want.size()));
  }
  return {};
}

void Dispatch(const Request& request, Reply* reply) {
  bool pathKnown = false;
  for (const Route* table : RouteTables) {
    for (const Route* r = table; r->method; ++r) {
      size_t n = std::strlen(r->path);
      // The path "/" alone must match exactly, since as a prefix it would take every request. An
      // empty route path is not allowed, because n - 1 would wrap.
      bool match = r->path[n - 1] == '/' && n > 1 ? request.path.compare(0, n, r->path) == 0
                                                  : request.path == r->path;
      if (!match) continue;
      // The search goes on, as a later row may have the same path with the right method; if none
      // does, the answer is 405 and not 404.
      pathKnown = true;
      if (request.method == r->method) {
        r->handle(request, reply);
        return;
      }
    }
  }
  if (pathKnown)
    ReplyText(reply, 405, "Methode nicht erlaubt");
  else
    ReplyText(reply, 404, "Nicht gefunden");
}

std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for control
  // characters.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void ReplyText(Reply* reply, int status, const std::string& text) {
  reply->status = status;
  reply->type = "text/plain; charset=utf-8";
  reply->body = text + "\n";
}

void ReplyRedirect(Reply* reply, const std::string& where) {
  // 303 makes the browser fetch the new place with GET, even after a POST.
  reply->status = 303;
  reply->type = "text/plain; charset=utf-8";
  reply->headers.push_back("location: " + where);
  reply->body.clear();
}

std::string FormField(const std::string& body, const std::string& name) {
  size_t pos = 0;
  // The last pair sets pos to size + 1, which ends the loop.
  while (pos <= body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string::npos) amp = body.size();
    std::string pair = body.substr(pos, amp - pos);
    size_t eq = pair.find('=');
    if (eq != std::string::npos && UrlDecode(pair.substr(0, eq)) == name) return UrlDecode(pair.substr(eq + 1));
    pos = amp + 1;
  }
  return {};
}

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
