// The pupils' pages: sign-in, the terminal page, the folder's files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <vector>

#include "serve/http.h"
#include "serve/names.h"
#include "serve/pupils.h"
#include "serve/secrets.h"
#include "serve/server.h"

namespace {
constexpr int AttemptsPerMinute = 10;
constexpr size_t AttemptAddressesMax = 4096;
// 1 MiB for a file sent in and 8 MiB for one fetched.
constexpr size_t UploadMax = 1 << 20;
constexpr off_t DownloadMax = 8 << 20;

// Times in ms of the refused sign-ins by peer address, oldest first: AttemptRefused appends at the
// back, AttemptAllowed drops from the front.
std::map<std::string, std::deque<int64_t>> attempts;

// A class often reaches the server from one address (the school's
// router), so the sign-ins that count are the refused ones: ten a minute
// from one address, and after them no sign-in from there, right or wrong,
// until the minute is over. Guessing the class code gets nowhere.
bool AttemptAllowed(const std::string& peer, int64_t now) {
  auto it = attempts.find(peer);
  if (it == attempts.end()) return true;
  std::deque<int64_t>& times = it->second;
  while (!times.empty() && now - times.front() >= 60000) times.pop_front();
  // A refusal at 5000 ms stops counting at 65000 ms; while ten younger ones remain, the next try
  // is turned away.
  return times.size() < AttemptsPerMinute;
}

void AttemptRefused(const std::string& peer, int64_t now) {
  // Past 4096 addresses, those whose newest refusal (the back of the queue) is over a minute old
  // are removed. erase answers the next iterator, so the loop header has no step of its own.
  if (attempts.size() > AttemptAddressesMax) {
    for (auto it = attempts.begin(); it != attempts.end();)
      it = it->second.empty() || now - it->second.back() > 60000 ? attempts.erase(it) : std::next(it);
  }
  attempts[peer].push_back(now);
}

// Fills a page template held in Server.files; an unknown file gives an empty page. Message and
// name go through HtmlEscape, so they cannot add markup.
std::string Page(const char* file, const std::string& message, const std::string& name = "") {
  auto it = Server.files.find(std::string("/static/") + file);
  std::string page = it == Server.files.end() ? std::string() : it->second;
  auto replace = [&page](const std::string& mark, const std::string& with) {
    size_t at = page.find(mark);
    // Only the first mark found is replaced, and a template without the mark stays as it is.
    if (at != std::string::npos) page.replace(at, mark.size(), with);
  };
  replace("<!--MESSAGE-->", message.empty() ? "" : "<p class=\"message\" role=\"alert\">" + HtmlEscape(message) + "</p>");
  // Called twice because one call fills one mark; the second call does nothing if the template has
  // a single one.
  replace("{{NAME}}", HtmlEscape(name));
  replace("{{NAME}}", HtmlEscape(name));
  return page;
}

void SignInPage(Reply* reply, int status, const std::string& message) {
  reply->status = status;
  reply->body = Page("index.html", message);
}

void GetRoot(const Request&, Reply* reply) { SignInPage(reply, 200, ""); }

// The rate limit is asked before the code is compared, so even the right code gets 429 while the
// address is held back. A request from a foreign origin is turned away earlier and is not counted.
void PostLogin(const Request& request, Reply* reply) {
  if (!request.originOk) return SignInPage(reply, 403, "Anmeldung von fremder Seite abgelehnt.");
  if (!AttemptAllowed(request.peer, NowMs()))
    return SignInPage(reply, 429, "Zu viele Anmeldungen. Bitte eine Minute warten.");
  std::string name = FormField(request.body, "name");
  std::string code = FormField(request.body, "code");
  // Codes are read off the board: the case does not count.
  std::string want = PupilNameKey(Server.settings.classCode);
  // Both sides are lowered by PupilNameKey, so "ab3k" matches "AB3K".
  bool codeRight = SecretsEqual(PupilNameKey(code), want);
  // One refusal is counted whichever of the three tests failed, and before the replies below
  // return. A failure of PupilSignIn further down is not counted.
  if (request.bodyTooLarge || !PupilNameValid(name) || !codeRight) AttemptRefused(request.peer, NowMs());
  if (request.bodyTooLarge) return SignInPage(reply, 413, "Die Anmeldung ist zu lang.");
  if (!PupilNameValid(name))
    return SignInPage(reply, 400,
                      "Der Name muss 1 bis 20 Zeichen lang sein: Buchstaben, Ziffern, - und _.");
  if (!codeRight) return SignInPage(reply, 403, "Der Klassencode stimmt nicht.");
  std::string error;
  int row = PupilSignIn(name, &error);
  if (row < 0) return SignInPage(reply, 503, error);
  // The token is what PupilByToken looks for in later requests. HttpOnly hides it from scripts and
  // SameSite=Strict keeps browsers from sending it with requests coming from other sites. Secure
  // is set with TLS only, since over plain HTTP a browser would not send the cookie back.
  std::string cookie = "set-cookie: kx_pupil=" + Pupils.row[row].token +
                       "; Path=/; HttpOnly; SameSite=Strict" + (Server.tls ? "; Secure" : "");
  ReplyRedirect(reply, "/pupil");
  reply->headers.push_back(cookie);
}

// The row in Pupils or -1. Every handler must test for -1 before it uses the number as an index.
int SignedIn(const Request& request) { return PupilByToken(request.cookie); }

void GetPupil(const Request& request, Reply* reply) {
  int row = SignedIn(request);
  if (row < 0) return ReplyRedirect(reply, "/");
  reply->body = Page("pupil.html", "", Pupils.row[row].name);
  // The page carries the pupil's name, so the browser is told not to keep it.
  reply->headers.push_back("cache-control: no-store");
}

// The files a pupil sees: ordinary files of the folder, no links.
std::vector<std::pair<std::string, off_t>> FolderFiles(const std::string& folder) {
  std::vector<std::pair<std::string, off_t>> out;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      struct stat st;
      // AT_SYMLINK_NOFOLLOW looks at a link itself and not at its target, so the S_ISREG test
      // leaves links out, as it does folders.
      if (!ListedNameValid(n) || fstatat(dirfd(d), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(st.st_mode))
        continue;
      out.emplace_back(n, st.st_size);
    }
    closedir(d);
  }
  // readdir has no fixed order; the pairs sort by name, byte by byte, so capitals come before
  // small letters.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

void ReplyFolderFiles(const std::string& folder, Reply* reply) {
  std::string json = "[";
  for (const auto& [name, size] : FolderFiles(folder)) {
    // More than the opening bracket means that an entry precedes this one. A single file of 12
    // bytes gives [{"name":"a.kvx","size":12}], an empty or unreadable folder gives [].
    if (json.size() > 1) json += ",";
    json += "{\"name\":" + JsonString(name) + ",\"size\":" + std::to_string(size) + "}";
  }
  reply->type = "application/json";
  reply->body = json + "]";
  reply->headers.push_back("cache-control: no-store");
}

// Sends one file of the folder as a download. The name is checked first, so it can hold no "/" and
// cannot lead out of the folder.
void ReplyFolderFile(const std::string& folder, const std::string& name, Reply* reply) {
  if (!ListedNameValid(name)) return ReplyText(reply, 400, "Kein gültiger Dateiname");
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // O_NOFOLLOW refuses a link of that name, and O_NONBLOCK keeps the open from waiting on a named
  // pipe that nobody writes to.
  int fd = dir < 0 ? -1 : openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (dir >= 0) close(dir);
  struct stat st;
  // The test is made on the open descriptor, so it speaks of the very file that is read below,
  // even if the name is given to another file meanwhile. Too large a file gets the same 404 as a
  // missing one.
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > DownloadMax) {
    if (fd >= 0) close(fd);
    return ReplyText(reply, 404, "Datei nicht gefunden");
  }
  std::string data(static_cast<size_t>(st.st_size), '\0');
  ssize_t got = read(fd, data.data(), data.size());
  close(fd);
  // Cut to what was read, so a file that shrank since fstat leaves no zero bytes at the end.
  data.resize(got > 0 ? static_cast<size_t>(got) : 0);
  reply->type = "application/octet-stream";
  reply->body = data;
  reply->headers.push_back("content-disposition: attachment; filename=\"" + name + "\"");
  reply->headers.push_back("cache-control: no-store");
}

namespace {
void GetFiles(const Request& request, Reply* reply) {
  int row = SignedIn(request);
  if (row < 0) return ReplyText(reply, 401, "Nicht angemeldet");
  ReplyFolderFiles(Pupils.row[row].folder, reply);
}

void GetFile(const Request& request, Reply* reply) {
  int row = SignedIn(request);
  if (row < 0) return ReplyText(reply, 401, "Nicht angemeldet");
  ReplyFolderFile(Pupils.row[row].folder, QueryArg(request, "name"), reply);
}

// Stores the body as a file of the pupil's folder. Sign-in, origin, size and name are all checked
// before the folder is touched.
void PostUpload(const Request& request, Reply* reply) {
  int row = SignedIn(request);
  if (row < 0) return ReplyText(reply, 401, "Nicht angemeldet");
  if (!request.originOk) return ReplyText(reply, 403, "Hochladen von fremder Seite abgelehnt");
  if (request.bodyTooLarge || request.body.size() > UploadMax)
    return ReplyText(reply, 413, "Die Datei ist größer als 1 MiB");
  std::string name = QueryArg(request, "name");
  if (!UploadNameValid(name))
    return ReplyText(reply, 400, "Nur .KVX-Dateien mit 1 bis 20 Zeichen Namen: Buchstaben, Ziffern, - und _");
  const std::string& folder = Pupils.row[row].folder;
  // A file of the same name in any case is the one kalvex would open: it
  // is replaced only when the pupil said so.
  std::string target = name;
  // The spelling already in the folder wins: "Maze.kvx" sent while "MAZE.KVX" exists makes
  // "MAZE.KVX" the target, so no second file differing only in case appears.
  for (const auto& entry : FolderFiles(folder))
    if (PupilNameKey(entry.first) == PupilNameKey(name)) target = entry.first;
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return ReplyText(reply, 500, "Ordner nicht lesbar");
  struct stat st;
  // FolderFiles leaves out links and folders, so the target is looked at once more here, without
  // following a link.
  bool exists = fstatat(dir, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  // Anything but an ordinary file is refused even with replace=1.
  if (exists && (QueryArg(request, "replace") != "1" || !S_ISREG(st.st_mode))) {
    close(dir);
    return ReplyText(reply, 409, "Die Datei " + target + " gibt es schon");
  }
  // The data is first written beside the target, for "a.kvx" to ".a.kvx.upload". The leading dot
  // makes ListedNameValid refuse it, so a half-written upload is neither listed nor sent.
  std::string part = "." + target + ".upload";
  // O_TRUNC reuses a part file left over from an interrupted upload.
  int fd = openat(dir, part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  // A short write, as on a full disk, counts as a failure.
  bool ok = fd >= 0 && write(fd, request.body.data(), request.body.size()) ==
                           static_cast<ssize_t>(request.body.size());
  // close stands first so that it runs even when the write failed; its own result counts too, as
  // some file systems report write errors only then.
  if (fd >= 0) ok = close(fd) == 0 && ok;
  // Within one folder the rename swaps the file in one step: a reader gets the old program or the
  // new one, and after a failure before it the old one is still whole.
  ok = ok && renameat(dir, part.c_str(), dir, target.c_str()) == 0;
  if (!ok) unlinkat(dir, part.c_str(), 0);
  close(dir);
  if (!ok) return ReplyText(reply, 500, "Datei nicht gespeichert");
  // The answer is the name actually used, which may differ in case from the one sent.
  ReplyText(reply, 200, target);
}

// The path is only a key into the files held in memory; no file name is built from it.
void GetStatic(const Request& request, Reply* reply) {
  auto it = Server.files.find(request.path);
  if (it == Server.files.end()) return ReplyText(reply, 404, "Nicht gefunden");
  const std::string& p = request.path;
  auto ends = [&p](const char* ext) {
    // The length is compared first, because p.size() - n would wrap around for a path shorter than
    // the extension.
    size_t n = std::char_traits<char>::length(ext);
    return p.size() >= n && p.compare(p.size() - n, n, ext) == 0;
  };
  reply->type = ends(".js")    ? "text/javascript; charset=utf-8"
                : ends(".css") ? "text/css; charset=utf-8"
                : ends(".ttf") ? "font/ttf"
                : ends(".png") ? "image/png"
                               : "text/html; charset=utf-8";
  reply->body = it->second;
  // Browsers may reuse the file for an hour without asking.
  reply->headers.push_back("cache-control: max-age=3600");
}
}  // namespace

// The table carries no count; the row of null pointers marks its end.
const Route PupilRoutes[] = {
    {"GET", "/", GetRoot},
    {"POST", "/login", PostLogin},
    {"GET", "/pupil", GetPupil},
    {"GET", "/files", GetFiles},
    {"GET", "/file", GetFile},
    {"POST", "/upload", PostUpload},
    {"GET", "/static/", GetStatic},
    {nullptr, nullptr, nullptr},
};
