// The teacher's JSON API: the class as the server sees it, for the
// teacher's scripts and the school's systems. Every route asks for the
// teacher's token as "Authorization: Bearer TOKEN".
#include <dirent.h>
#include <libwebsockets.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cerrno>
#include <string>
#include <vector>

#include "serve/child_process.h"
#include "serve/http.h"
#include "serve/names.h"
#include "serve/pupils.h"
#include "serve/secrets.h"
#include "serve/server.h"
#include "serve/teacher.h"

namespace {
// A missing header, another scheme and a wrong token get the same answer,
// and the token is compared in constant time: a refusal tells nothing of
// what was near.
bool TeacherAllowed(const Request& request) {
  // The scheme's name counts without case, as HTTP has it.
  const std::string& h = request.authorization;
  bool bearer = h.size() > 7 && h[6] == ' ';
  for (size_t i = 0; bearer && i < 6; ++i) bearer = (h[i] | 0x20) == "bearer"[i];
  std::string given = bearer ? h.substr(7) : std::string();
  bool ok = SecretsEqual(given, Server.settings.teacherToken);
  return ok && !given.empty();
}

// The session is the server's own kalvex, but it runs the pupil's
// terminal: its line goes into the answer only when it is one object of
// printable characters, so a broken line can never break the JSON it is
// put into.
bool StateShaped(const std::string& line) {
  if (line.size() < 2 || line.front() != '{' || line.back() != '}') return false;
  bool inString = false, escaped = false;
  int depth = 0;
  for (char ch : line) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) return false;
  }
  return !inString && depth == 0;
}

void Refuse(Reply* reply) {
  reply->status = 401;
  reply->type = "application/json";
  reply->headers.push_back("WWW-Authenticate: Bearer");
  reply->body = "{\"error\":\"Zugang nur mit dem Schlüssel der Lehrkraft\"}";
}

// Every pupil signed in: name, online or for how long not, and the state
// the session last reported (null before its first line).
void GetClass(const Request& request, Reply* reply) {
  if (!TeacherAllowed(request)) return Refuse(reply);
  reply->type = "application/json";
  reply->headers.push_back("Cache-Control: no-store");
  reply->body = ClassJson();
}

// The token comes once in the address (as the server's start line gives
// it) and is swapped for a cookie, so that it does not stay in the address
// bar, the history or a screenshot of the page.
void GetTeacher(const Request& request, Reply* reply) {
  std::string token = QueryArg(request, "token");
  if (!token.empty()) {
    if (!SecretsEqual(token, Server.settings.teacherToken)) return ReplyText(reply, 401, "Zugang nur mit dem Schlüssel der Lehrkraft");
    ReplyRedirect(reply, "/teacher");
    reply->headers.push_back(std::string("set-cookie: ") + TeacherCookieName + "=" + Server.teacherCookie +
                             "; Path=/; HttpOnly; SameSite=Strict" + (Server.tls ? "; Secure" : ""));
    return;
  }
  if (!TeacherCookieOk(request.teacherCookie)) return ReplyText(reply, 401, "Zugang nur mit dem Schlüssel der Lehrkraft");
  auto it = Server.files.find("/static/teacher.html");
  reply->body = it == Server.files.end() ? std::string() : it->second;
  reply->headers.push_back("cache-control: no-store");
}
// Grades every pupil's saved program again (after the task changed). The
// teacher's page asks with its cookie, from its own origin only.
void PostGrade(const Request& request, Reply* reply) {
  bool page = request.originOk && TeacherCookieOk(request.teacherCookie);
  if (!TeacherAllowed(request) && !page) return Refuse(reply);
  int n = GradeEveryoneAgain();
  reply->type = "application/json";
  reply->body = "{\"grading\":" + std::to_string(n) + "}";
}

// The task from the teacher: PUT /api/task/NAME.scn adds the scenario NAME
// to the task, or replaces the one of that name (any case); the task's
// other scenarios stay, and the teacher's own files are only ever replaced
// by name. Before it counts, the scenario is read by kalvex --test itself,
// in a child of its own, so that the teacher gets the same German message
// with the line as on the command line, and the old task stays.
constexpr size_t TaskScenarioMost = 256 << 10;

std::string TempFolder(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

bool WriteWhole(const std::string& path, const std::string& bytes, int flags) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | flags, 0644);
  if (fd < 0) return false;
  size_t at = 0;
  while (at < bytes.size()) {
    ssize_t k = write(fd, bytes.data() + at, bytes.size() - at);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    at += static_cast<size_t>(k);
  }
  return close(fd) == 0 && at == bytes.size();
}

bool ReadSmall(const std::string& path, std::string* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t k = read(fd, buf, sizeof buf);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      close(fd);
      return k == 0;
    }
    out->append(buf, static_cast<size_t>(k));
    if (out->size() > TaskScenarioMost) {
      close(fd);
      return false;
    }
  }
}

std::string JsonNames(const std::vector<std::string>& names) {
  std::string out = "[";
  for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + JsonString(names[i]);
  return out + "]";
}

// The scenario into the task's folder, under the name it already has there
// in another case, else as given; written beside it first, so that a
// grading never reads half a file.
bool TaskTakes(const std::string& name, const std::string& bytes, std::string* stored) {
  if (Server.taskDir.empty()) {
    std::string own = TempFolder("kalvex-aufgabe-");
    if (own.empty()) return false;
    Server.taskDir = own;
    Server.ownTask = true;
  }
  *stored = name;
  for (const std::string& n : Server.taskScenarios)
    if (PupilNameKey(n) == PupilNameKey(name)) *stored = n;
  std::string part = Server.taskDir + "/." + *stored + ".neu";
  unlink(part.c_str());
  if (!WriteWhole(part, bytes, O_CREAT | O_EXCL)) {
    unlink(part.c_str());
    return false;
  }
  if (rename(part.c_str(), (Server.taskDir + "/" + *stored).c_str()) != 0) {
    unlink(part.c_str());
    return false;
  }
  TaskScenariosRead();
  return true;
}

void TaskChecked(ChildOutcome& o, Reply* reply) {
  const std::string& check = o.notes[0];
  const std::string& name = o.notes[1];
  std::string bytes;
  bool read = ReadSmall(check + "/" + name, &bytes);
  std::error_code ec;
  std::filesystem::remove_all(check, ec);
  bool exited = o.status >= 0 && WIFEXITED(o.status);
  if (o.timedOut) return ReplyText(reply, 422, name + ": die Prüfung des Szenarios dauerte zu lange (Zeitlimit)");
  // Status 2: the scenario is faulty, and every faulty line says so.
  if (exited && WEXITSTATUS(o.status) == 2) {
    std::string lines;
    size_t pos = 0;
    while (pos < o.output.size()) {
      size_t end = o.output.find('\n', pos);
      if (end == std::string::npos) end = o.output.size();
      std::string line = o.output.substr(pos, end - pos);
      if (line.compare(0, name.size() + 1, name + ":") == 0) lines += line + "\n";
      pos = end + 1;
    }
    ReplyText(reply, 422, lines.empty() ? name + ": keine Szenariodatei" : lines.substr(0, lines.size() - 1));
    return;
  }
  std::string stored;
  if (!exited || WEXITSTATUS(o.status) > 1 || !read || !TaskTakes(name, bytes, &stored))
    return ReplyText(reply, 500, name + ": das Szenario ließ sich nicht in die Aufgabe übernehmen");
  std::fprintf(stderr, "kalvex: Aufgabe: %s übernommen\n", stored.c_str());
  int n = GradeEveryoneAgain();
  reply->type = "application/json";
  reply->body = "{\"scenario\":" + JsonString(stored) + ",\"scenarios\":" + JsonNames(Server.taskScenarios) +
                ",\"grading\":" + std::to_string(n) + "}";
}

void PutTask(const Request& request, Reply* reply) {
  bool page = request.originOk && TeacherCookieOk(request.teacherCookie);
  if (!TeacherAllowed(request) && !page) return Refuse(reply);
  const std::string prefix = "/api/task/";
  std::string name = request.path.size() > prefix.size() ? request.path.substr(prefix.size()) : std::string();
  if (!TaskNameValid(name))
    return ReplyText(reply, 400,
                     "Der Name des Szenarios fehlt oder taugt nicht: PUT /api/task/NAME.scn, NAME aus 1 bis 20 "
                     "Buchstaben, Ziffern, - und _");
  // Too large first: the body of one too large for the server is dropped
  // and would look empty.
  if (request.bodyTooLarge || request.body.size() > TaskScenarioMost)
    return ReplyText(reply, 413, name + ": zu groß (mehr als 256 KiB): keine Szenariodatei");
  if (request.body.empty()) return ReplyText(reply, 400, name + ": leer: keine Szenariodatei");
  std::string check = TempFolder("kalvex-pruefung-");
  if (check.empty() || !WriteWhole(check + "/" + name, request.body, O_CREAT | O_EXCL) ||
      !WriteWhole(check + "/P.KVX", "PE\r\n", O_CREAT | O_EXCL)) {
    std::error_code ec;
    if (!check.empty()) std::filesystem::remove_all(check, ec);
    return ReplyText(reply, 500, "Kein Platz für die Prüfung des Szenarios");
  }
  // In the folder of the check, so that the messages name the scenario as
  // the teacher does.
  const char* argv[] = {Server.program.c_str(), "--test", "P.KVX", "--", name.c_str(), nullptr};
  const char* env[] = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", nullptr};
  ChildStart how;
  how.argv = argv;
  how.env = env;
  how.folder = check.c_str();
  how.errorsToo = true;
  int out;
  pid_t pid = StartChild(how, &out);
  if (pid < 0) {
    std::error_code ec;
    std::filesystem::remove_all(check, ec);
    return ReplyText(reply, 500, "Kein Platz für die Prüfung des Szenarios");
  }
  ChildReply child;
  child.pid = pid;
  child.out = out;
  child.limitMs = int64_t{Server.settings.gradeLimitSeconds} * 1000;
  child.notes = {check, name};
  child.done = TaskChecked;
  if (!ReplyAfterChild(request, reply, std::move(child))) {
    std::error_code ec;
    std::filesystem::remove_all(check, ec);
    ReplyText(reply, 500, "Kein Platz für die Prüfung des Szenarios");
  }
}

// The task's scenarios, for scripts: {"scenarios":[NAME,...]}.
void GetTask(const Request& request, Reply* reply) {
  bool page = TeacherCookieOk(request.teacherCookie);
  if (!TeacherAllowed(request) && !page) return Refuse(reply);
  reply->type = "application/json";
  reply->headers.push_back("Cache-Control: no-store");
  reply->body = "{\"scenarios\":" + JsonNames(Server.taskScenarios) + "}";
}
// /api/pupil/NAME/files and /api/pupil/NAME/file/FILE: a pupil's folder
// as the pupil's own page shows it.
void GetPupilApi(const Request& request, Reply* reply) {
  if (!TeacherAllowed(request)) return Refuse(reply);
  const std::string prefix = "/api/pupil/";
  std::string rest = request.path.substr(prefix.size());
  size_t slash = rest.find('/');
  std::string name = rest.substr(0, slash);
  int row = PupilNameValid(name) ? PupilFind(name) : -1;
  if (row < 0 || slash == std::string::npos) return ReplyText(reply, 404, "Nicht gefunden");
  std::string what = rest.substr(slash + 1);
  if (what == "files") return ReplyFolderFiles(Pupils.row[row].folder, reply);
  if (what.rfind("file/", 0) == 0) return ReplyFolderFile(Pupils.row[row].folder, what.substr(5), reply);
  ReplyText(reply, 404, "Nicht gefunden");
}

// The grades as Moodle's grade import reads them: a header, then a row per
// pupil with a grade; a field with a comma, quote or line break quoted.
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

void GetGrades(const Request& request, Reply* reply) {
  bool page = TeacherCookieOk(request.teacherCookie);
  if (!TeacherAllowed(request) && !page) return Refuse(reply);
  std::string out = "name,points,maximum,comment\r\n";
  for (const PupilSession& p : Pupils.row) {
    if (!p.used || !p.grade.known) continue;
    out += CsvField(p.name) + "," + std::to_string(p.grade.points) + "," + std::to_string(p.grade.maximum) + "," +
           CsvField(p.grade.comment) + "\r\n";
  }
  reply->type = "text/csv; charset=utf-8";
  reply->headers.push_back("content-disposition: attachment; filename=\"noten.csv\"");
  reply->headers.push_back("cache-control: no-store");
  reply->body = out;
}
// A message to one pupil ("to" names them) or to everyone (no "to"),
// shown on the pupil's page above the terminal; an empty text takes it
// away. Form fields: to, text.
constexpr size_t MessageMost = 500;

void PostMessage(const Request& request, Reply* reply) {
  bool page = request.originOk && TeacherCookieOk(request.teacherCookie);
  if (!TeacherAllowed(request) && !page) return Refuse(reply);
  if (request.bodyTooLarge) return ReplyText(reply, 413, "Nachricht zu lang");
  std::string to = FormField(request.body, "to");
  std::string text;
  for (char c : FormField(request.body, "text"))
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text += c;
  if (text.size() > MessageMost) return ReplyText(reply, 413, "Nachricht zu lang: höchstens 500 Zeichen");
  int row = to.empty() ? -1 : (PupilNameValid(to) ? PupilFind(to) : -1);
  if (!to.empty() && row < 0) return ReplyText(reply, 404, "Kein Schüler dieses Namens angemeldet");
  int n = 0;
  for (int i = 0; i < PupilSlots; ++i) {
    PupilSession& p = Pupils.row[i];
    if (!p.used || (row >= 0 && i != row)) continue;
    p.message = text;
    p.messageDue = p.page != nullptr;
    if (p.page) lws_callback_on_writable(p.page);
    ++n;
  }
  reply->type = "application/json";
  reply->body = "{\"sent\":" + std::to_string(n) + "}";
}

// Every pupil's folder in one .tar.gz, named as the folders are. tar runs
// as a child with the class folder as its directory, and its output goes to
// the teacher as it comes, so every session goes on while it runs and the
// server holds little of it at a time. A tar that fails before it wrote
// anything is answered 500; one that fails later cuts the download, so that
// a broken archive is never taken for a whole one.
constexpr int64_t CollectLimitMs = 10 * 60 * 1000;

void Collected(ChildOutcome&, Reply* reply) { ReplyText(reply, 500, "Die Ordner ließen sich nicht einsammeln"); }

void GetCollect(const Request& request, Reply* reply) {
  bool page = TeacherCookieOk(request.teacherCookie);
  if (!TeacherAllowed(request) && !page) return Refuse(reply);
  std::vector<std::string> names;
  if (DIR* d = opendir(Server.classDir.c_str())) {
    while (dirent* e = readdir(d)) {
      struct stat st;
      if (PupilNameValid(e->d_name) && fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISDIR(st.st_mode))
        names.push_back(e->d_name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  std::vector<const char*> argv = {"/bin/tar", "--create", "--gzip", "--file=-", "--no-xattrs", "--",};
  for (const std::string& n : names) argv.push_back(n.c_str());
  argv.push_back(nullptr);
  const char* env[] = {"LC_ALL=C.UTF-8", nullptr};
  if (names.empty()) return ReplyText(reply, 404, "Nichts einzusammeln");
  ChildStart how;
  how.argv = argv.data();
  how.env = env;
  how.folder = Server.classDir.c_str();
  int out;
  pid_t pid = StartChild(how, &out);
  if (pid < 0) return ReplyText(reply, 500, "Die Ordner ließen sich nicht einsammeln");
  ChildReply child;
  child.pid = pid;
  child.out = out;
  child.limitMs = CollectLimitMs;
  child.done = Collected;
  child.stream = true;
  reply->type = "application/gzip";
  reply->headers.push_back("content-disposition: attachment; filename=\"klasse.tar.gz\"");
  reply->headers.push_back("cache-control: no-store");
  if (!ReplyAfterChild(request, reply, std::move(child))) ReplyText(reply, 500, "Die Ordner ließen sich nicht einsammeln");
}
}  // namespace

void TaskScenariosRead() {
  std::vector<std::string> names;
  if (DIR* d = Server.taskDir.empty() ? nullptr : opendir(Server.taskDir.c_str())) {
    while (dirent* e = readdir(d)) {
      struct stat st;
      std::string n = e->d_name;
      if (n.size() > 4 && n[0] != '.' && PupilNameKey(n.substr(n.size() - 4)) == ".scn" &&
          fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
        names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  Server.taskScenarios = names;
}

bool TeacherCookieOk(const std::string& value) {
  return !value.empty() && SecretsEqual(value, Server.teacherCookie);
}

std::string ClassJson() {
  int64_t now = NowMs();
  std::string out = "{\"task\":" + std::string(Server.taskDir.empty() ? "false" : "true") +
                    ",\"scenarios\":" + JsonNames(Server.taskScenarios) + ",\"pupils\":[";
  bool first = true;
  for (const PupilSession& p : Pupils.row) {
    if (!p.used) continue;
    if (!first) out += ",";
    first = false;
    bool online = p.offlineSince == 0;
    out += "{\"name\":" + JsonString(p.name);
    out += ",\"online\":" + std::string(online ? "true" : "false");
    out += ",\"offlineSeconds\":" + (online ? std::string("null") : std::to_string((now - p.offlineSince) / 1000));
    out += ",\"session\":" + std::string(p.pid > 0 ? "true" : "false");
    out += ",\"state\":" + (p.pid <= 0 || !StateShaped(p.state) ? std::string("null") : p.state);
    const GradeResult& g = p.grade;
    if (!g.known && !g.running) {
      out += ",\"grade\":null";
    } else {
      out += ",\"grade\":{\"running\":" + std::string(g.running ? "true" : "false");
      out += ",\"file\":" + JsonString(g.file);
      out += ",\"points\":" + std::to_string(g.points) + ",\"maximum\":" + std::to_string(g.maximum);
      out += ",\"passed\":" + std::string(g.passed ? "true" : "false");
      out += ",\"comment\":" + JsonString(g.comment);
      out += ",\"save\":" + std::to_string(g.save) + "}";
    }
    out += "}";
  }
  out += "]}";
  return out;
}

const Route TeacherRoutes[] = {
    {"GET", "/api/class", GetClass},
    {"GET", "/teacher", GetTeacher},
    {"POST", "/api/grade", PostGrade},
    {"GET", "/api/pupil/", GetPupilApi},
    {"GET", "/api/grades.csv", GetGrades},
    {"GET", "/api/class.tar.gz", GetCollect},
    {"POST", "/api/message", PostMessage},
    {"PUT", "/api/task", PutTask},
    {"PUT", "/api/task/", PutTask},
    {"GET", "/api/task", GetTask},
    {nullptr, nullptr, nullptr},
};
