// Requests and replies of the classroom server as plain data, and the
// tables of routes that answer them: the pupils' pages here, the teacher's
// view adds a table of its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct lws;

struct Request {
  lws* wsi = nullptr;
  std::string method;  // "GET", "POST" or "PUT"
  std::string path;    // without the query
  std::string body;
  bool bodyTooLarge = false;
  std::string peer;        // the client's address
  std::string cookie;      // the value of the pupil's cookie, if sent
  std::string authorization;  // the Authorization header as sent
  std::string teacherCookie;  // the value of the teacher's cookie, if sent
  bool originOk = true;    // no Origin, or one that matches the Host
};

struct Reply {
  int status = 200;
  std::string type = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::string> headers;  // "name: value"
  bool deferred = false;  // the answer comes later, from a child (ReplyAfterChild)
  // A body sent while it comes (a child's output): the head goes without a
  // length, and the end of the body is the end of the connection.
  bool streaming = false;
  bool streamDone = false;    // all of it is in body
  bool streamBroken = false;  // it ended badly after the head went out: the connection is cut
};

// A query argument ("name" for "?name=..."), decoded; empty when absent.
std::string QueryArg(const Request& request, const char* name);

struct Route {
  const char* method;
  const char* path;  // exact, or a prefix when it ends in "/"
  void (*handle)(const Request&, Reply*);
};

// The pupils' routes; the table ends with a row whose method is null.
extern const Route PupilRoutes[];
// The teacher's routes (the JSON API with the teacher's token).
extern const Route TeacherRoutes[];

// Answers a request from the route tables; 404 or 405 when no route has it.
void Dispatch(const Request& request, Reply* reply);

// Helpers for the routes.
std::string HtmlEscape(const std::string& text);
std::string JsonString(const std::string& text);
void ReplyText(Reply* reply, int status, const std::string& text);
void ReplyRedirect(Reply* reply, const std::string& where);
// The decoded fields of an application/x-www-form-urlencoded body.
std::string FormField(const std::string& body, const std::string& name);
// A folder's files as the pupil's page lists them (ordinary files, no
// links), and one of them for download.
void ReplyFolderFiles(const std::string& folder, Reply* reply);
void ReplyFolderFile(const std::string& folder, const std::string& name, Reply* reply);
// Milliseconds on the monotonic clock.
int64_t NowMs();
