#include "serve/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <libwebsockets.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "serve/http.h"
#include "serve/names.h"
#include "serve/pupil_process.h"
#include "serve/pupils.h"
#include "serve/secrets.h"
#include "serve/teacher.h"

ServerState Server;

namespace {
// A page that falls this far behind is sent the whole screen instead, once
// it reads again: a client that never reads costs no more than this.
constexpr size_t PageBacklogMax = 256 << 10;
// What the kernel holds for a page beyond that: a terminal needs little,
// and forty pupils' pages add up.
constexpr int PageSendBuffer = 64 << 10;
// Keys beyond this while the session does not read are dropped.
constexpr size_t KeyBacklogMax = 64 << 10;
constexpr size_t ControlMax = 512;
constexpr size_t BodyMax = (1 << 20) + 4096;
constexpr size_t BodyRead = size_t{64} << 20;
constexpr int64_t SweepMs = 250;
constexpr size_t StateLineMax = 4096;
constexpr int64_t HangUpGraceMs = 5000;

volatile sig_atomic_t stopRequested = 0;
bool stopping = false, stopped = false;
int64_t stopDeadline = 0;
lws_sorted_usec_list_t sweepTimer;
// While gradings run or wait they are looked at often, so that a grade
// reaches the card soon after its child ends: the sweep alone would add up
// to a quarter of a second at the start and again at the end.
constexpr int64_t GradeTickMs = 10;
lws_sorted_usec_list_t gradeTimer;
void Grading(int64_t now);
// Sessions whose terminal closed before the kernel let the server collect
// their exit: collected at the next sweep.
std::vector<pid_t> exited;

struct HttpExchange {
  Request request;
  Reply reply;
  bool headersSent = false;
  size_t sent = 0;
  size_t received = 0;  // body bytes, kept or not
};
// The request under way on each HTTP connection; the connection's own data
// is gone by the time libwebsockets reports it closed, so they live here.
std::map<lws*, HttpExchange> exchanges;

HttpExchange* ExchangeOf(lws* wsi) {
  auto it = exchanges.find(wsi);
  return it == exchanges.end() ? nullptr : &it->second;
}

// One per connection, zeroed by libwebsockets.
struct Connection {
  bool teacher;  // a teacher's page watching the class
  int row;  // the pupil's row while this page is attached, else -1 (set at attach)
  bool attached;
  bool kicked, kickSent;
  bool endTold;
  size_t controlLen;
  char control[ControlMax];
};

void ClassChanged();

void Log(const std::string& line) { std::fprintf(stderr, "kalvex: %s\n", line.c_str()); }

std::string Peer(lws* wsi) {
  char buf[128] = "";
  lws_get_peer_simple(wsi, buf, sizeof buf);
  return buf;
}

std::string Header(lws* wsi, lws_token_indexes token) {
  int n = lws_hdr_total_length(wsi, token);
  if (n <= 0 || n > 8192) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  int got = lws_hdr_copy(wsi, out.data(), n + 1, token);
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

std::string CookieNamed(lws* wsi, const char* name) {
  std::string all = Header(wsi, WSI_TOKEN_HTTP_COOKIE);
  const std::string want = std::string(name) + "=";
  size_t pos = 0;
  while (pos < all.size()) {
    while (pos < all.size() && (all[pos] == ' ' || all[pos] == ';')) ++pos;
    size_t end = all.find(';', pos);
    if (end == std::string::npos) end = all.size();
    if (all.compare(pos, want.size(), want) == 0) return all.substr(pos + want.size(), end - pos - want.size());
    pos = end;
  }
  return {};
}

std::string CookieToken(lws* wsi) { return CookieNamed(wsi, "kx_pupil"); }

// The teachers' pages that watch the class: each is sent the class again
// whenever something on it changed.
std::vector<lws*> teacherPages;

void ClassChanged() {
  for (lws* t : teacherPages) lws_callback_on_writable(t);
}

// A teacher's mirror of one pupil's screen: it starts from the server's
// copy and then gets the session's output as the pupil's page does. It
// only reads: what comes from it never reaches the session.
struct Mirror {
  int row = -1;
  std::string key;  // the pupil's, so that a slot used again is not shown
  std::string backlog;
  bool replayDue = false;
};
std::map<lws*, Mirror> mirrors;

bool MirrorShows(const Mirror& m) {
  return m.row >= 0 && Pupils.row[m.row].used && Pupils.row[m.row].key == m.key;
}

void MirrorOutput(int row, const char* bytes, size_t len) {
  for (auto& [wsi, m] : mirrors) {
    if (m.row != row || !MirrorShows(m) || m.replayDue) continue;
    if (m.backlog.size() + len > PageBacklogMax) {
      m.backlog.clear();
      m.replayDue = true;
    } else {
      m.backlog.append(bytes, len);
    }
    lws_callback_on_writable(wsi);
  }
}

// An Origin must name this server as the browser reached it; present is
// false when the request carried none.
bool OriginMatches(lws* wsi, bool* present) {
  std::string origin = Header(wsi, WSI_TOKEN_ORIGIN);
  std::string host = Header(wsi, WSI_TOKEN_HOST);
  *present = !origin.empty();
  if (origin.empty() || host.empty()) return false;
  return origin == std::string(Server.tls ? "https://" : "http://") + host;
}

void FreeRow(int row) {
  PupilSession& p = Pupils.row[row];
  GradeCancel(&p.gradeJob);
  ScreenCopyClose(&p.screen);
  p = PupilSession{};
}

void TellPage(PupilSession& p) {
  if (p.page) lws_callback_on_writable(p.page);
}

void FlushKeys(PupilSession& p) {
  while (!p.toPty.empty() && p.master >= 0) {
    ssize_t k = write(p.master, p.toPty.data(), p.toPty.size());
    if (k > 0) {
      p.toPty.erase(0, static_cast<size_t>(k));
      continue;
    }
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && errno == EAGAIN && p.pty) lws_callback_on_writable(p.pty);
    break;
  }
}

void SessionOutput(int row, const char* bytes, size_t len) {
  PupilSession& p = Pupils.row[row];
  ScreenCopyFeed(&p.screen, bytes, len);
  MirrorOutput(row, bytes, len);
  if (!p.page || p.replayDue) return;
  if (p.toPage.size() + len > PageBacklogMax) {
    Log("Seite von " + p.name + " liest nicht mit: sie bekommt später den ganzen Bildschirm");
    p.toPage.clear();
    p.replayDue = true;
  } else {
    p.toPage.append(bytes, len);
  }
  TellPage(p);
}

void SessionEnded(int row) {
  PupilSession& p = Pupils.row[row];
  if (p.pid > 0 && waitpid(p.pid, nullptr, WNOHANG) != p.pid) exited.push_back(p.pid);
  p.pid = 0;
  p.pty = nullptr;
  p.master = -1;
  p.ended = true;
  p.endText = "Kalvex ist beendet. Neu anmelden, um weiterzuarbeiten.";
  Log("Sitzung von " + p.name + " beendet");
  ClassChanged();
  if (!p.page) {
    FreeRow(row);
    return;
  }
  TellPage(p);
}

// The keys of a page: the terminal's bytes as they are.
void PageKeys(PupilSession& p, const char* in, size_t len) {
  if (p.toPty.size() + len > KeyBacklogMax) return;
  p.toPty.append(in, len);
  FlushKeys(p);
}

// {"resize":[cols,rows]}; anything else is logged and dropped.
void PageControl(PupilSession& p, const std::string& text) {
  size_t at = text.find("\"resize\"");
  int cols = 0, rows = 0;
  if (at != std::string::npos) {
    size_t open = text.find('[', at);
    if (open != std::string::npos && std::sscanf(text.c_str() + open, "[%d ,%d ]", &cols, &rows) == 2 &&
        cols >= 20 && cols <= 300 && rows >= 5 && rows <= 120) {
      struct winsize ws {};
      ws.ws_col = static_cast<unsigned short>(cols);
      ws.ws_row = static_cast<unsigned short>(rows);
      if (p.master >= 0) ioctl(p.master, TIOCSWINSZ, &ws);
      ScreenCopyResize(&p.screen, cols, rows);
      return;
    }
  }
  Log("unbekannte Nachricht der Seite von " + p.name + " verworfen");
}

bool SendFrame(lws* wsi, const std::string& data, lws_write_protocol kind) {
  std::vector<unsigned char> buf(LWS_PRE + data.size());
  std::memcpy(buf.data() + LWS_PRE, data.data(), data.size());
  return lws_write(wsi, buf.data() + LWS_PRE, data.size(), kind) == static_cast<int>(data.size());
}

void Attach(lws* wsi, Connection* c, int row) {
  PupilSession& p = Pupils.row[row];
  if (p.page && p.page != wsi) {
    // The older page learns that the pupil went on elsewhere, then closes.
    auto* old = static_cast<Connection*>(lws_wsi_user(p.page));
    old->kicked = true;
    old->attached = false;
    lws_callback_on_writable(p.page);
    Log(p.name + " anderswo angemeldet");
  }
  c->row = row;
  c->attached = true;
  p.page = wsi;
  p.offlineSince = 0;
  p.replayDue = true;
  p.messageDue = !p.message.empty();
  p.toPage.clear();
  if (!p.pty) {
    std::string error;
    if (!PupilSessionStart(row, &error)) {
      p.ended = true;
      p.endText = "Kalvex ließ sich nicht starten: " + error;
    }
  }
  lws_callback_on_writable(wsi);
  ClassChanged();
}

int AttachedRow(lws* wsi, const Connection* c) {
  if (!c || !c->attached || c->row < 0 || c->row >= PupilSlots) return -1;
  return Pupils.row[c->row].used && Pupils.row[c->row].page == wsi ? c->row : -1;
}

int PageWritable(lws* wsi, Connection* c) {
  if (c->kicked) {
    if (!c->kickSent) {
      c->kickSent = true;
      SendFrame(wsi, "{\"notice\":\"anderswo angemeldet\"}", LWS_WRITE_TEXT);
      lws_callback_on_writable(wsi);
      return 0;
    }
    lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
    return -1;
  }
  int row = AttachedRow(wsi, c);
  if (row < 0) return -1;
  PupilSession& p = Pupils.row[row];
  if (p.messageDue) {
    // The teacher's words go above the terminal, never into it.
    p.messageDue = false;
    if (!SendFrame(wsi, "{\"message\":" + JsonString(p.message) + "}", LWS_WRITE_TEXT)) return -1;
    lws_callback_on_writable(wsi);
    return 0;
  }
  if (p.replayDue) {
    p.replayDue = false;
    p.toPage.clear();
    if (!SendFrame(wsi, ScreenCopyReplay(p.screen), LWS_WRITE_BINARY)) return -1;
  } else if (!p.toPage.empty()) {
    constexpr size_t Chunk = 32 << 10;
    size_t n = p.toPage.size() < Chunk ? p.toPage.size() : Chunk;
    if (!SendFrame(wsi, p.toPage.substr(0, n), LWS_WRITE_BINARY)) return -1;
    p.toPage.erase(0, n);
  } else if (p.ended && !c->endTold) {
    c->endTold = true;
    SendFrame(wsi, "{\"ended\":" + JsonString(p.endText) + "}", LWS_WRITE_TEXT);
    return 0;
  }
  if (!p.toPage.empty() || (p.ended && !c->endTold)) lws_callback_on_writable(wsi);
  return 0;
}

void Detach(lws* wsi, Connection* c) {
  int row = AttachedRow(wsi, c);
  if (row < 0) return;
  PupilSession& p = Pupils.row[row];
  // A closed tab, a lost network or a frame the WebSocket refused: the
  // teacher sees when a pupil's page went.
  Log("Seite von " + p.name + " getrennt");
  p.page = nullptr;
  p.toPage.clear();
  p.offlineSince = NowMs();
  if (!p.pty) FreeRow(row);
}

void Answered(lws* wsi, const HttpExchange& x) {
  if (x.reply.status >= 400)
    Log(x.request.peer + " " + x.request.method + " " + x.request.path + ": " + std::to_string(x.reply.status));
  lws_callback_on_writable(wsi);
}

void Respond(lws* wsi) {
  HttpExchange* x = ExchangeOf(wsi);
  Dispatch(x->request, &x->reply);
  if (!x->reply.deferred) Answered(wsi, *x);
}

// Children that a reply waits for, by their output pipe in the loop.
struct Waiting {
  lws* http = nullptr;  // the request's connection; null once it closed
  ChildReply child;
  ChildOutcome outcome;
  int64_t startedAt = 0;
  bool held = false;  // a streamed body waits for the client: the pipe is not read
  Reply streamHead;   // what the route set for a streamed reply
};
// A streamed body holds this much for a slow client before the child is
// left to wait; it is read again below the half.
constexpr size_t StreamHeld = 1 << 20;
std::map<lws*, Waiting> waiting;

// Ends the child; its pipe is read on to its end, so that the loop closes
// it and the child is collected.
void EndChild(lws* pipe, Waiting& w) {
  if (w.child.pid > 0) kill(w.child.pid, SIGKILL);
  if (w.held) {
    w.held = false;
    lws_rx_flow_control(pipe, 1);
  }
}

// The request's connection closed: nobody waits for the answer any more.
void ForgetWaiting(lws* http) {
  for (auto& [pipe, w] : waiting)
    if (w.http == http) {
      w.http = nullptr;
      EndChild(pipe, w);
    }
}

// The child's output has ended: it has ended too (or is about to).
void ChildDone(lws* pipe) {
  auto it = waiting.find(pipe);
  if (it == waiting.end()) return;
  Waiting w = std::move(it->second);
  waiting.erase(it);
  if (w.child.pid > 0) {
    int status = 0;
    while (waitpid(w.child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    w.outcome.status = status;
  }
  // done also tidies up after the child, so it is told even when nobody
  // waits for the answer any more.
  HttpExchange* x = w.http ? ExchangeOf(w.http) : nullptr;
  if (x && x->reply.streaming) {
    bool good = !w.outcome.timedOut && WIFEXITED(w.outcome.status) && WEXITSTATUS(w.outcome.status) == 0;
    (good ? x->reply.streamDone : x->reply.streamBroken) = true;
    lws_callback_on_writable(w.http);
    return;
  }
  bool answer = x && x->reply.deferred;
  Reply unused;
  Reply* reply = answer ? &x->reply : &unused;
  *reply = Reply{};
  w.outcome.notes = std::move(w.child.notes);
  w.child.done(w.outcome, reply);
  if (answer) Answered(w.http, *x);
}

int OnChild(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  switch (reason) {
    case LWS_CALLBACK_RAW_RX_FILE: {
      auto it = waiting.find(wsi);
      if (it == waiting.end()) return -1;
      Waiting& w = it->second;
      char buf[65536];
      for (;;) {
        HttpExchange* x = w.child.stream && w.http ? ExchangeOf(w.http) : nullptr;
        if (x && x->reply.body.size() - x->sent >= StreamHeld) {
          w.held = true;
          lws_rx_flow_control(wsi, 0);
          return 0;
        }
        ssize_t k = read(w.child.out, buf, sizeof buf);
        if (k > 0 && x) {
          if (!x->reply.streaming) {
            x->reply = w.streamHead;
            x->reply.streaming = true;
          }
          x->reply.body.append(buf, static_cast<size_t>(k));
          lws_callback_on_writable(w.http);
          continue;
        }
        if (k > 0) {
          if (w.outcome.output.size() + static_cast<size_t>(k) > w.child.most) {
            w.outcome.tooBig = true;
            EndChild(wsi, w);
            return -1;
          }
          w.outcome.output.append(buf, static_cast<size_t>(k));
          continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && errno == EAGAIN) return 0;
        return -1;  // the end of its output
      }
    }
    case LWS_CALLBACK_RAW_CLOSE_FILE:
      ChildDone(wsi);
      return 0;
    default: break;
  }
  return lws_callback_http_dummy(wsi, reason, user, in, len);
}

// A request's connection that the client has closed while its answer
// waits: the loop does not read a connection whose request it has, so it
// would learn of it only when it writes the answer, after all of the work.
bool ClientGone(lws* http) {
  char c;
  ssize_t k = recv(lws_get_socket_fd(http), &c, 1, MSG_PEEK | MSG_DONTWAIT);
  return k == 0 || (k < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void ChildLimits(int64_t now) {
  for (auto& [pipe, w] : waiting) {
    if (w.child.limitMs > 0 && !w.outcome.timedOut && now - w.startedAt >= w.child.limitMs) {
      w.outcome.timedOut = true;
      EndChild(pipe, w);
    }
    if (w.http && ClientGone(w.http)) {
      lws_set_timeout(w.http, PENDING_TIMEOUT_KILLED_BY_PARENT, LWS_TO_KILL_ASYNC);
      w.http = nullptr;
      EndChild(pipe, w);
    }
  }
}

// The next piece of a streamed body; the child is read again once the
// client has taken most of what was held for it.
int StreamWritable(lws* wsi, HttpExchange* x, unsigned char* start) {
  Reply& r = x->reply;
  if (r.streamBroken) return -1;
  size_t n = std::min(r.body.size() - x->sent, size_t{8192 - 16});
  if (n > 0) {
    std::memcpy(start, r.body.data() + x->sent, n);
    if (lws_write(wsi, start, n, LWS_WRITE_HTTP) != static_cast<int>(n)) return -1;
    x->sent += n;
    if (x->sent >= (64 << 10)) {
      r.body.erase(0, x->sent);
      x->sent = 0;
    }
  }
  if (r.body.size() - x->sent < StreamHeld / 2)
    for (auto& [pipe, w] : waiting)
      if (w.http == wsi && w.held) {
        w.held = false;
        lws_rx_flow_control(pipe, 1);
      }
  if (r.body.size() > x->sent) {
    lws_callback_on_writable(wsi);
    return 0;
  }
  // Without a length in the head, the end of the connection ends the body.
  if (r.streamDone) return -1;
  return 0;
}

int HttpWritable(lws* wsi) {
  HttpExchange* x = ExchangeOf(wsi);
  if (!x) return -1;
  std::vector<unsigned char> buf(LWS_PRE + 8192);
  unsigned char* start = buf.data() + LWS_PRE;
  unsigned char* p = start;
  unsigned char* end = buf.data() + buf.size() - 1;
  Reply& r = x->reply;
  if (r.deferred && !r.streaming) return 0;  // the child it waits for has not ended yet
  if (!x->headersSent) {
    lws_filepos_t length = r.streaming ? LWS_ILLEGAL_HTTP_CONTENT_LEN : r.body.size();
    if (lws_add_http_common_headers(wsi, static_cast<unsigned>(r.status), r.type.c_str(), length, &p, end))
      return 1;
    std::vector<std::string> headers = r.headers;
    headers.push_back("x-content-type-options: nosniff");
    headers.push_back("x-frame-options: DENY");
    headers.push_back("referrer-policy: same-origin");
    headers.push_back(
        "content-security-policy: default-src 'self'; style-src 'self' 'unsafe-inline'; frame-ancestors 'none'");
    for (const std::string& h : headers) {
      size_t colon = h.find(": ");
      std::string name = h.substr(0, colon + 1);
      std::string value = h.substr(colon + 2);
      if (lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>(name.c_str()),
                                      reinterpret_cast<const unsigned char*>(value.c_str()),
                                      static_cast<int>(value.size()), &p, end))
        return 1;
    }
    if (lws_finalize_write_http_header(wsi, start, &p, end)) return 1;
    x->headersSent = true;
    if (r.body.empty() && !r.streaming) return lws_http_transaction_completed(wsi) ? -1 : 0;
    lws_callback_on_writable(wsi);
    return 0;
  }
  if (r.streaming) return StreamWritable(wsi, x, start);
  size_t n = r.body.size() - x->sent;
  if (n > 8192 - 16) n = 8192 - 16;
  std::memcpy(start, r.body.data() + x->sent, n);
  bool last = x->sent + n == r.body.size();
  if (lws_write(wsi, start, n, last ? LWS_WRITE_HTTP_FINAL : LWS_WRITE_HTTP) != static_cast<int>(n)) return 1;
  x->sent += n;
  if (last) return lws_http_transaction_completed(wsi) ? -1 : 0;
  lws_callback_on_writable(wsi);
  return 0;
}

int OnPageSocket(lws* wsi, lws_callback_reasons reason, Connection* c, void* in, size_t len) {
  switch (reason) {
    case LWS_CALLBACK_ESTABLISHED: {
      std::string uri = Header(wsi, WSI_TOKEN_GET_URI);
      if (uri == "/teacher-ws" || uri == "/teacher-mirror") {
        if (!TeacherCookieOk(CookieNamed(wsi, TeacherCookieName))) return -1;
        c->teacher = true;
        c->row = -1;
        if (uri == "/teacher-mirror") {
          mirrors[wsi] = Mirror{};
          return 0;
        }
        teacherPages.push_back(wsi);
        lws_callback_on_writable(wsi);
        return 0;
      }
      int row = PupilByToken(CookieToken(wsi));
      if (row < 0) return -1;
      int size = PageSendBuffer;
      setsockopt(lws_get_socket_fd(wsi), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
      Attach(wsi, c, row);
      return 0;
    }
    case LWS_CALLBACK_RECEIVE: {
      if (c->teacher) {
        // The mirror's one message: {"watch":"NAME"}; keys are dropped.
        auto it = mirrors.find(wsi);
        if (it == mirrors.end() || lws_frame_is_binary(wsi) || len > ControlMax) return 0;
        std::string text(static_cast<const char*>(in), len);
        const std::string mark = "{\"watch\":\"";
        if (text.compare(0, mark.size(), mark) != 0 || text.size() < mark.size() + 2 || text.substr(text.size() - 2) != "\"}")
          return 0;
        std::string name = text.substr(mark.size(), text.size() - mark.size() - 2);
        int row = PupilNameValid(name) ? PupilFind(name) : -1;
        Mirror& m = it->second;
        m = Mirror{};
        if (row >= 0) {
          m.row = row;
          m.key = Pupils.row[row].key;
          m.replayDue = true;
          lws_callback_on_writable(wsi);
        }
        return 0;
      }
      int row = AttachedRow(wsi, c);
      if (row < 0) return 0;  // a page that was taken over says nothing more
      PupilSession& p = Pupils.row[row];
      if (lws_frame_is_binary(wsi)) {
        PageKeys(p, static_cast<const char*>(in), len);
        return 0;
      }
      if (lws_is_first_fragment(wsi)) c->controlLen = 0;
      if (c->controlLen + len > ControlMax) {
        Log(Peer(wsi) + ": zu lange Nachricht der Seite, Verbindung geschlossen");
        lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, nullptr, 0);
        return -1;
      }
      std::memcpy(c->control + c->controlLen, in, len);
      c->controlLen += len;
      if (lws_is_final_fragment(wsi) && !lws_remaining_packet_payload(wsi)) {
        PageControl(p, std::string(c->control, c->controlLen));
        c->controlLen = 0;
      }
      return 0;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE:
      if (c->teacher) {
        auto it = mirrors.find(wsi);
        if (it == mirrors.end()) return SendFrame(wsi, ClassJson(), LWS_WRITE_TEXT) ? 0 : -1;
        Mirror& m = it->second;
        if (!MirrorShows(m)) return 0;
        if (m.replayDue) {
          m.replayDue = false;
          m.backlog.clear();
          return SendFrame(wsi, ScreenCopyReplay(Pupils.row[m.row].screen), LWS_WRITE_BINARY) ? 0 : -1;
        }
        if (m.backlog.empty()) return 0;
        constexpr size_t Chunk = 32 << 10;
        size_t n = m.backlog.size() < Chunk ? m.backlog.size() : Chunk;
        if (!SendFrame(wsi, m.backlog.substr(0, n), LWS_WRITE_BINARY)) return -1;
        m.backlog.erase(0, n);
        if (!m.backlog.empty()) lws_callback_on_writable(wsi);
        return 0;
      }
      return PageWritable(wsi, c);
    case LWS_CALLBACK_CLOSED:
      if (c->teacher) {
        teacherPages.erase(std::remove(teacherPages.begin(), teacherPages.end(), wsi), teacherPages.end());
        mirrors.erase(wsi);
        break;
      }
      Detach(wsi, c);
      ClassChanged();
      break;
    default: break;
  }
  return 0;
}

int OnPage(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  auto* c = static_cast<Connection*>(user);
  switch (reason) {
    case LWS_CALLBACK_HTTP: {
      exchanges[wsi] = HttpExchange{};
      Request& rq = exchanges[wsi].request;
      rq.wsi = wsi;
      rq.path = in ? static_cast<const char*>(in) : "";
      rq.method = lws_hdr_total_length(wsi, WSI_TOKEN_POST_URI) > 0  ? "POST"
                  : lws_hdr_total_length(wsi, WSI_TOKEN_GET_URI) > 0 ? "GET"
                  : lws_hdr_total_length(wsi, WSI_TOKEN_PUT_URI) > 0 ? "PUT"
                                                                      : "OTHER";
      rq.peer = Peer(wsi);
      rq.cookie = CookieToken(wsi);
      rq.teacherCookie = CookieNamed(wsi, TeacherCookieName);
      rq.authorization = Header(wsi, WSI_TOKEN_HTTP_AUTHORIZATION);
      bool present;
      rq.originOk = OriginMatches(wsi, &present) || !present;
      // The body follows, when the request says how long it is; without
      // that the request has none, rather than one that never ends.
      std::string length = Header(wsi, WSI_TOKEN_HTTP_CONTENT_LENGTH);
      if ((rq.method == "POST" || rq.method == "PUT") && !length.empty() && length != "0") return 0;
      Respond(wsi);
      return 0;
    }
    case LWS_CALLBACK_HTTP_BODY: {
      HttpExchange* x = ExchangeOf(wsi);
      if (!x) return -1;
      x->received += len;
      // A body too large for any route is read to its end and dropped, so
      // that the route can answer with its message; beyond BodyRead the
      // connection is closed without one.
      if (x->received > BodyRead) {
        Log(x->request.peer + " " + x->request.method + " " + x->request.path + ": mehr als 64 MiB, abgebrochen");
        return -1;
      }
      if (x->received > BodyMax) {
        x->request.bodyTooLarge = true;
        x->request.body.clear();
        return 0;
      }
      x->request.body.append(static_cast<const char*>(in), len);
      return 0;
    }
    case LWS_CALLBACK_HTTP_BODY_COMPLETION:
      if (!ExchangeOf(wsi)) return -1;
      Respond(wsi);
      return 0;
    case LWS_CALLBACK_HTTP_WRITEABLE: return HttpWritable(wsi);
    case LWS_CALLBACK_CLOSED_HTTP:
    case LWS_CALLBACK_HTTP_DROP_PROTOCOL:
      ForgetWaiting(wsi);
      exchanges.erase(wsi);
      break;

    case LWS_CALLBACK_ESTABLISHED:
    case LWS_CALLBACK_RECEIVE:
    case LWS_CALLBACK_SERVER_WRITEABLE:
    case LWS_CALLBACK_CLOSED:
      // A page's calls come with its connection's data; without it there
      // is nothing to do.
      if (!c) return reason == LWS_CALLBACK_CLOSED ? 0 : -1;
      return OnPageSocket(wsi, reason, c, in, len);
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION: {
      std::string uri = Header(wsi, WSI_TOKEN_GET_URI);
      bool present;
      if (uri == "/teacher-ws" || uri == "/teacher-mirror") {
        if (!OriginMatches(wsi, &present) || !TeacherCookieOk(CookieNamed(wsi, TeacherCookieName))) {
          Log(Peer(wsi) + ": WebSocket der Lehrkraft abgelehnt");
          return 1;
        }
        return 0;
      }
      if (uri != "/pty") {
        Log(Peer(wsi) + ": WebSocket an " + uri + " abgelehnt");
        return 1;
      }
      if (!OriginMatches(wsi, &present)) {
        Log(Peer(wsi) + ": WebSocket mit fremdem Origin abgelehnt");
        return 1;
      }
      if (PupilByToken(CookieToken(wsi)) < 0) {
        Log(Peer(wsi) + ": WebSocket ohne Anmeldung abgelehnt");
        return 1;
      }
      return 0;
    }
    default: break;
  }
  return lws_callback_http_dummy(wsi, reason, user, in, len);
}

int RowOfPty(lws* wsi) {
  auto v = reinterpret_cast<intptr_t>(lws_get_opaque_user_data(wsi));
  int row = static_cast<int>(v) - 1;
  return row >= 0 && row < PupilSlots && Pupils.row[row].pty == wsi ? row : -1;
}

int RowOfState(lws* wsi) {
  auto v = reinterpret_cast<intptr_t>(lws_get_opaque_user_data(wsi));
  int row = static_cast<int>(v) - 1;
  return row >= 0 && row < PupilSlots && Pupils.row[row].statePipe == wsi ? row : -1;
}

// What a session reports of its state: its lines, the last one kept for
// the teacher's overview.
int OnState(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  switch (reason) {
    case LWS_CALLBACK_RAW_RX_FILE: {
      int row = RowOfState(wsi);
      if (row < 0) return -1;
      PupilSession& p = Pupils.row[row];
      char buf[4096];
      ssize_t k = read(p.stateFd, buf, sizeof buf);
      if (k > 0) {
        p.stateBuffer.append(buf, static_cast<size_t>(k));
        std::string before = p.state;
        SessionStateLines(&p.stateBuffer, &p.state, &p.stateSkipping, StateLineMax);
        if (p.state != before) {
          // Every save is graded: the session counts them, so that a save
          // the state line shows no other trace of still moves the count.
          long saves = 0;
          std::string saved = SavedFile(p.state, &saves);
          if (saves >= 0 && saves != p.savesSeen) {
            p.savesSeen = saves;
            if (!saved.empty()) {
              p.savedFile = saved;
              if (!Server.taskDir.empty()) p.gradeDue = true;
            }
          }
          if (p.gradeDue) Grading(NowMs());
          ClassChanged();
        }
        return 0;
      }
      if (k < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
      return -1;
    }
    case LWS_CALLBACK_RAW_CLOSE_FILE: {
      int row = RowOfState(wsi);
      if (row >= 0) {
        Pupils.row[row].statePipe = nullptr;
        Pupils.row[row].stateFd = -1;
      }
      return 0;
    }
    default: break;
  }
  return lws_callback_http_dummy(wsi, reason, user, in, len);
}

int OnPty(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  switch (reason) {
    case LWS_CALLBACK_RAW_RX_FILE: {
      int row = RowOfPty(wsi);
      if (row < 0) return 0;
      char buf[16384];
      ssize_t k = read(Pupils.row[row].master, buf, sizeof buf);
      if (k > 0) {
        SessionOutput(row, buf, static_cast<size_t>(k));
        return 0;
      }
      if (k < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
      return -1;  // EIO: the session's side of the terminal is closed
    }
    case LWS_CALLBACK_RAW_WRITEABLE_FILE: {
      int row = RowOfPty(wsi);
      if (row >= 0) FlushKeys(Pupils.row[row]);
      return 0;
    }
    case LWS_CALLBACK_RAW_CLOSE_FILE: {
      int row = RowOfPty(wsi);
      if (row >= 0) SessionEnded(row);
      return 0;
    }
    default: break;
  }
  return lws_callback_http_dummy(wsi, reason, user, in, len);
}

const lws_protocols Protocols[] = {
    {"kx-page", OnPage, sizeof(Connection), 4096, 0, nullptr, 0},
    {"kx-pty", OnPty, 0, 0, 0, nullptr, 0},
    {"kx-state", OnState, 0, 0, 0, nullptr, 0},
    {"kx-child", OnChild, 0, 0, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

void Reap() {
  for (size_t i = 0; i < exited.size();)
    if (waitpid(exited[i], nullptr, WNOHANG) != 0)
      exited.erase(exited.begin() + static_cast<long>(i));
    else
      ++i;
  for (PupilSession& p : Pupils.row) {
    if (!p.used || p.pid == 0) continue;
    if (waitpid(p.pid, nullptr, WNOHANG) == p.pid) {
      p.pid = 0;
      // A session whose terminal some descendant still holds ends with it.
      if (p.pty) lws_set_timeout(p.pty, PENDING_TIMEOUT_KILLED_BY_PARENT, LWS_TO_KILL_ASYNC);
    }
  }
}

// A few gradings at once, each pupil's latest save first come: a save while
// one is graded starts it again on the new program.
constexpr int GradingsAtOnce = 4;

void Grading(int64_t now) {
  int running = 0;
  for (PupilSession& p : Pupils.row) {
    if (!p.used || p.gradeJob.pid == 0) continue;
    if (p.gradeDue) {
      GradeCancel(&p.gradeJob);
      continue;
    }
    if (GradePoll(&p.gradeJob, now, int64_t{Server.settings.gradeLimitSeconds} * 1000, &p.grade)) {
      // The card names a scenario as the teacher does, without the folder
      // the server keeps the task in.
      const std::string folder = Server.taskDir + "/";
      for (size_t at; (at = p.grade.comment.find(folder)) != std::string::npos;) p.grade.comment.erase(at, folder.size());
      Log("Bewertung von " + p.name + " (Speichern " + std::to_string(p.grade.save) + "): " +
          std::to_string(p.grade.points) + "/" + std::to_string(p.grade.maximum));
      ClassChanged();
    } else {
      ++running;
    }
  }
  for (PupilSession& p : Pupils.row) {
    if (running >= GradingsAtOnce) break;
    if (!p.used || !p.gradeDue || p.savedFile.empty() || Server.taskDir.empty()) continue;
    p.gradeDue = false;
    std::string path = p.folder + "/" + p.savedFile;
    struct stat st;
    // Only the pupil's own file, never a link out of the folder.
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    p.grade = GradeResult{};
    p.grade.file = p.savedFile;
    p.grade.save = p.savesSeen;
    if (GradeStart(Server.program, Server.taskDir, path, &p.gradeJob, now)) {
      p.grade.running = true;
      ++running;
    }
    ClassChanged();
  }
  bool again = running > 0;
  for (const PupilSession& p : Pupils.row) again = again || (p.used && p.gradeDue);
  if (again)
    lws_sul_schedule(Server.context, 0, &gradeTimer, [](lws_sorted_usec_list_t*) { Grading(NowMs()); },
                     GradeTickMs * LWS_US_PER_MS);
}

void Sweep(lws_sorted_usec_list_t*) {
  int64_t now = NowMs();
  Reap();
  if (stopRequested && !stopping) {
    stopping = true;
    stopDeadline = now + HangUpGraceMs;
    Log("Server wird beendet: jede Sitzung wird aufgelegt");
    for (PupilSession& p : Pupils.row)
      if (p.used && p.pid) {
        PupilHangUp(p.pid);
        p.hungUpAt = now;
      }
  }
  Grading(now);
  ChildLimits(now);
  bool anyRunning = !exited.empty();
  for (PupilSession& p : Pupils.row) {
    if (!p.used || !p.pty) continue;
    anyRunning = true;
    if (p.pid == 0) continue;
    int64_t keep = static_cast<int64_t>(Server.settings.keepMinutes) * 60000;
    if (!p.page && p.offlineSince && !p.hungUpAt && now - p.offlineSince >= keep) {
      Log("Sitzung von " + p.name + " ohne Seite: aufgelegt");
      PupilHangUp(p.pid);
      p.hungUpAt = now;
    }
    if (p.hungUpAt && now - p.hungUpAt >= HangUpGraceMs) kill(p.pid, SIGKILL);
  }
  if (stopping && (!anyRunning || now >= stopDeadline)) {
    stopped = true;
    lws_cancel_service(Server.context);
    return;
  }
  lws_sul_schedule(Server.context, 0, &sweepTimer, Sweep, SweepMs * LWS_US_PER_MS);
}

void OnStop(int) { stopRequested = 1; }

void LwsLog(int level, const char* line) {
  if (level & (LLL_ERR | LLL_WARN)) std::fprintf(stderr, "kalvex: libwebsockets: %s", line);
}

bool ReadWhole(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

// The pages, the scripts and the font, read once at start: the server
// serves nothing else from the disk but the pupils' own files.
bool LoadWebFiles(std::string* error) {
  static constexpr const char* names[] = {"index.html", "pupil.html", "pupil.js",  "kalvex.css",
                                          "xterm.js",   "xterm.css",  "addon-fit.js", "teacher.html", "teacher.js"};
  for (const char* n : names) {
    std::string data;
    if (!ReadWhole(Server.webDir + "/" + n, &data)) {
      *error = "Die Seiten des Servers fehlen: " + Server.webDir + "/" + n;
      return false;
    }
    Server.files[std::string("/static/") + n] = data;
  }
  std::string font;
  for (const char* f : {"/DejaVuSansMono.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"}) {
    std::string path = f[1] == 'D' ? Server.webDir + f : f;
    if (ReadWhole(path, &font)) {
      Server.files["/static/DejaVuSansMono.ttf"] = font;
      break;
    }
  }
  return true;
}

// The machine's IPv4 addresses on the interfaces that are up.
std::vector<std::string> OwnAddresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
    char text[INET_ADDRSTRLEN] = "";
    if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text))
      out.push_back(text);
  }
  freeifaddrs(list);
  return out;
}

std::vector<std::string> HostsToShow() {
  char name[256] = "";
  gethostname(name, sizeof name - 1);
  const std::string& h = Server.settings.host;
  return ShownHosts(h, h == "0.0.0.0" || h == "::" ? OwnAddresses() : std::vector<std::string>{}, name);
}
}  // namespace

bool ReplyAfterChild(const Request& request, Reply* reply, ChildReply child) {
  lws_sock_file_fd_type fd;
  fd.filefd = child.out;
  fcntl(child.out, F_SETFL, fcntl(child.out, F_GETFL) | O_NONBLOCK);
  lws* pipe = lws_adopt_descriptor_vhost(Server.vhost, LWS_ADOPT_RAW_FILE_DESC, fd, "kx-child", nullptr);
  if (!pipe) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    close(child.out);
    return false;
  }
  // The child's own limit bounds the wait, not the loop's timeout for a
  // quiet connection: a large class's archive may take longer than that.
  lws_set_timeout(request.wsi, NO_PENDING_TIMEOUT, 0);
  Waiting& w = waiting[pipe];
  w.http = request.wsi;
  w.child = std::move(child);
  w.startedAt = NowMs();
  if (w.child.stream) w.streamHead = *reply;
  reply->deferred = true;
  return true;
}

int GradeEveryoneAgain() {
  int n = 0;
  for (PupilSession& p : Pupils.row)
    if (p.used && !p.savedFile.empty() && !Server.taskDir.empty()) {
      GradeCancel(&p.gradeJob);
      p.gradeDue = true;
      ++n;
    }
  Grading(NowMs());
  ClassChanged();
  return n;
}

bool PupilSessionStart(int row, std::string* error) {
  PupilSession& p = Pupils.row[row];
  PupilLaunch launch{Server.program, p.folder, p.name};
  int master = -1, state = -1;
  pid_t pid = PupilStart(launch, &master, &state, error);
  if (pid == 0) return false;
  lws_sock_file_fd_type fd;
  fd.filefd = master;
  ScreenCopyClose(&p.screen);
  ScreenCopyOpen(&p.screen, ScreenCols, ScreenRows);
  p.pid = pid;
  p.master = master;
  p.ended = false;
  p.savesSeen = 0;  // a new kalvex counts from nothing
  p.hungUpAt = 0;
  p.toPty.clear();
  p.pty = lws_adopt_descriptor_vhost(Server.vhost, LWS_ADOPT_RAW_FILE_DESC, fd, "kx-pty", nullptr);
  if (!p.pty) {
    kill(pid, SIGKILL);
    close(master);
    close(state);
    p.master = -1;
    *error = "Terminal nicht angenommen";
    return false;
  }
  lws_set_opaque_user_data(p.pty, reinterpret_cast<void*>(static_cast<intptr_t>(row + 1)));
  // A session that ends closes its end of the state pipe too; the loop
  // then closes this one.
  if (p.statePipe) lws_set_timeout(p.statePipe, PENDING_TIMEOUT_KILLED_BY_PARENT, LWS_TO_KILL_ASYNC);
  lws_sock_file_fd_type sfd;
  sfd.filefd = state;
  p.stateFd = state;
  p.stateBuffer.clear();
  p.stateSkipping = false;
  p.statePipe = lws_adopt_descriptor_vhost(Server.vhost, LWS_ADOPT_RAW_FILE_DESC, sfd, "kx-state", nullptr);
  if (p.statePipe)
    lws_set_opaque_user_data(p.statePipe, reinterpret_cast<void*>(static_cast<intptr_t>(row + 1)));
  else
    close(state);
  Log("Sitzung von " + p.name + " gestartet (Prozess " + std::to_string(pid) + ")");
  return true;
}

int PupilSignIn(const std::string& name, std::string* error) {
  int row = PupilFind(name);
  bool fresh = row < 0;
  if (fresh) {
    if (stopping || PupilCount() >= Server.settings.maxPupils) {
      *error = "Die Klasse ist voll: mehr als " + std::to_string(Server.settings.maxPupils) +
               " Schüler gehen nicht.";
      return -1;
    }
    for (int i = 0; i < PupilSlots && row < 0; ++i)
      if (!Pupils.row[i].used) row = i;
    if (row < 0) {
      *error = "Die Klasse ist voll.";
      return -1;
    }
    PupilSession& p = Pupils.row[row];
    std::string folder, folderName, why;
    if (!PupilFolder(Server.classDir, name, Server.examplesDir, &folder, &folderName, &why)) {
      Log(why);
      *error = "Der Ordner für diesen Namen lässt sich nicht anlegen.";
      return -1;
    }
    p.used = true;
    p.name = folderName;
    p.key = PupilNameKey(name);
    p.folder = folder;
    ScreenCopyOpen(&p.screen, ScreenCols, ScreenRows);
    p.offlineSince = NowMs();
  }
  PupilSession& p = Pupils.row[row];
  p.token = RandomHex(16);
  if (p.token.empty()) {
    if (fresh) FreeRow(row);
    *error = "Keine Zufallszahlen vom System.";
    return -1;
  }
  if (!p.pty) {
    std::string why;
    if (!PupilSessionStart(row, &why)) {
      Log("Sitzung von " + p.name + " nicht gestartet: " + why);
      if (fresh) FreeRow(row);
      *error = "Kalvex ließ sich nicht starten.";
      return -1;
    }
  }
  return row;
}

int RunServer(const ServeSettings& settings, const std::string& kalvex) {
  Server.settings = settings;
  std::string error;
  char* real = realpath(settings.classDir.c_str(), nullptr);
  struct stat st;
  if (!real || stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::free(real);
    Log("Der Ordner der Klasse fehlt: " + settings.classDir);
    return 1;
  }
  Server.classDir = real;
  std::free(real);
  if (!settings.taskDir.empty()) {
    char* task = realpath(settings.taskDir.c_str(), nullptr);
    if (!task || stat(task, &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::free(task);
      Log("Der Ordner der Aufgabe fehlt: " + settings.taskDir);
      return 1;
    }
    Server.taskDir = task;
    std::free(task);
  }
  TaskScenariosRead();
  std::string bin = kalvex.substr(0, kalvex.rfind('/'));
  Server.program = kalvex;
  Server.webDir = bin + "/../share/kalvex/web";
  Server.examplesDir = bin + "/../share/doc/kalvex/examples";
  if (!LoadWebFiles(&error)) {
    Log(error);
    return 1;
  }
  if (Server.settings.classCode.empty()) Server.settings.classCode = RandomClassCode();
  if (Server.settings.teacherToken.empty()) Server.settings.teacherToken = RandomHex(16);
  // The teacher's browser holds this, never the token itself.
  Server.teacherCookie = RandomHex(16);
  if (Server.settings.classCode.empty() || Server.settings.teacherToken.empty()) {
    Log("Keine Zufallszahlen vom System: der Server startet nicht.");
    return 1;
  }
  Server.tls = !settings.tlsCert.empty();

  lws_set_log_level(LLL_ERR | LLL_WARN, LwsLog);
  lws_context_creation_info info;
  std::memset(&info, 0, sizeof info);
  info.port = settings.port;
  bool any = settings.host == "0.0.0.0" || settings.host == "::";
  info.iface = any ? nullptr : settings.host.c_str();
  if (settings.host.find(':') == std::string::npos) info.options |= LWS_SERVER_OPTION_DISABLE_IPV6;
  info.protocols = Protocols;
  info.gid = -1;
  info.uid = -1;
  info.max_http_header_data = 8192;
  info.timeout_secs = 20;
  if (Server.tls) {
    info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    info.ssl_cert_filepath = settings.tlsCert.c_str();
    info.ssl_private_key_filepath = settings.tlsKey.c_str();
  }
  signal(SIGPIPE, SIG_IGN);
  Server.context = lws_create_context(&info);
  if (!Server.context) {
    Log("Server auf " + settings.host + ":" + std::to_string(settings.port) + " nicht möglich");
    return 1;
  }
  Server.vhost = lws_get_vhost_by_name(Server.context, "default");
  Server.port = Server.vhost ? lws_get_vhost_listen_port(Server.vhost) : settings.port;

  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  std::string scheme = Server.tls ? "https://" : "http://";
  std::vector<std::string> hosts = HostsToShow();
  std::string base = scheme + hosts[0] + ":" + std::to_string(Server.port);
  Log("Klassenraum " + Server.classDir);
  // A machine in two networks is reached at either address.
  for (const std::string& h : hosts) Log("Adresse für die Schüler: " + scheme + h + ":" + std::to_string(Server.port) + "/");
  Log("Klassencode: " + Server.settings.classCode);
  Log("Adresse für die Lehrkraft: " + base + "/teacher?token=" + Server.settings.teacherToken);
  if (any && !Server.tls)
    Log("Achtung: die Verbindung ist unverschlüsselt; im Netz der Schule besser mit --tls CERT KEY");
  std::fflush(stderr);

  lws_sul_schedule(Server.context, 0, &sweepTimer, Sweep, SweepMs * LWS_US_PER_MS);
  while (!stopped) {
    if (lws_service(Server.context, 0) < 0) break;
  }
  for (PupilSession& p : Pupils.row)
    if (p.used && p.pid) exited.push_back(p.pid);
  while (!waiting.empty()) {
    lws* pipe = waiting.begin()->first;
    waiting.begin()->second.http = nullptr;
    EndChild(pipe, waiting.begin()->second);
    ChildDone(pipe);
  }
  for (pid_t pid : exited) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  lws_context_destroy(Server.context);
  exchanges.clear();
  waiting.clear();
  // A task folder the server made for uploads goes with it; the teacher's
  // own (--task) stays.
  if (Server.ownTask) {
    std::error_code ec;
    std::filesystem::remove_all(Server.taskDir, ec);
  }
  for (int i = 0; i < PupilSlots; ++i)
    if (Pupils.row[i].used) FreeRow(i);
  Log("Server beendet");
  return 0;
}
