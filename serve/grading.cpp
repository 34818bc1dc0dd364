#include "serve/grading.h"
#include "serve/child_process.h"
#include "serve/serve_options.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {
constexpr size_t OutputMost = 64 << 10;

// The fields of one CSV row, quotes as RFC 4180 has them.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else if (c != '\r') {
      out.back() += c;
    }
  }
  return out;
}

bool Number(const std::string& s, int* v) {
  if (s.empty() || s.size() > 6) return false;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  *v = n;
  return true;
}
}  // namespace

std::string SavedFile(const std::string& line, long* saves) {
  *saves = -1;
  const std::string count = ",\"saves\":";
  if (size_t at = line.rfind(count); at != std::string::npos) {
    long n = 0;
    size_t i = at + count.size();
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && n < 1000000000; ++i) n = n * 10 + (line[i] - '0');
    if (i > at + count.size() && i < line.size() && line[i] == '}') *saves = n;
  }
  // With the count the file is the one last saved even when the pupil has
  // typed on since (the line may come after both); without it, only a
  // program without unsaved changes is as the disk has it.
  const char* named = *saves >= 0 ? "\"named\":true," : "\"named\":true,\"changed\":false";
  if (line.find(named) == std::string::npos) return {};
  const std::string mark = "\"file\":\"";
  size_t at = line.find(mark);
  if (at == std::string::npos) return {};
  size_t end = line.find('"', at + mark.size());
  if (end == std::string::npos) return {};
  std::string file = line.substr(at + mark.size(), end - at - mark.size());
  // A plain name in the pupil's folder; anything escaped or with a path is
  // not graded.
  if (file.empty() || file.find_first_of("/\\") != std::string::npos || file == "." || file == "..") return {};
  return file;
}

bool GradeFromCsv(const std::string& csv, GradeResult* r) {
  size_t first = csv.find('\n');
  if (first == std::string::npos) return false;
  size_t second = csv.find('\n', first + 1);
  std::string row = csv.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  std::vector<std::string> f = CsvFields(row);
  if (f.size() < 4 || !Number(f[1], &r->points) || !Number(f[2], &r->maximum)) return false;
  r->comment = f[3];
  r->passed = r->points == r->maximum && r->comment.empty();
  r->known = true;
  return true;
}

bool GradeStart(const std::string& program, const std::string& task, const std::string& path, GradeJob* job,
                int64_t now) {
  const char* argv[] = {program.c_str(), "--grade", "--format", "csv", task.c_str(), path.c_str(), nullptr};
  const char* env[] = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", nullptr};
  ChildStart how;
  how.argv = argv;
  how.env = env;
  // The time limit is the server's; this only keeps a runaway child from
  // outliving it, never cutting a grading short of the longest limit.
  how.cpuSeconds = GradeLimitMost + 10;
  int out;
  pid_t pid = StartChild(how, &out);
  if (pid < 0) return false;
  fcntl(out, F_SETFL, fcntl(out, F_GETFL) | O_NONBLOCK);
  *job = GradeJob{};
  job->pid = pid;
  job->out = out;
  job->startedAt = now;
  return true;
}

bool GradePoll(GradeJob* job, int64_t now, int64_t limitMs, GradeResult* result) {
  if (job->pid == 0) return false;
  char buf[4096];
  bool eof = false;
  for (;;) {
    ssize_t k = read(job->out, buf, sizeof buf);
    if (k > 0) {
      if (job->output.size() < OutputMost) job->output.append(buf, static_cast<size_t>(k));
      continue;
    }
    if (k < 0 && errno == EINTR) continue;
    eof = k == 0;
    break;
  }
  int status = 0;
  pid_t w = eof ? waitpid(job->pid, &status, WNOHANG) : 0;
  if (w == job->pid) {
    close(job->out);
    job->pid = 0;
    result->running = false;
    if (!GradeFromCsv(job->output, result)) {
      *result = GradeResult{.known = true, .file = result->file, .save = result->save, .comment = "Bewertung fehlgeschlagen"};
    }
    return true;
  }
  if (now - job->startedAt >= limitMs) {
    GradeCancel(job);
    *result = GradeResult{.known = true, .file = result->file, .save = result->save, .comment = "Zeitlimit"};
    return true;
  }
  return false;
}

void GradeCancel(GradeJob* job) {
  if (job->pid == 0) return;
  kill(job->pid, SIGKILL);
  waitpid(job->pid, nullptr, 0);
  close(job->out);
  job->pid = 0;
}
