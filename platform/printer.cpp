#include "platform/printer.h"

#include <dlfcn.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/classroom.h"
#include "platform/cp437.h"

#if __has_include(<cups/cups.h>)
#include <cups/cups.h>
#define KALVEX_HAVE_CUPS 1
#endif

namespace {
// A served session has no printer of its own: the listing becomes
// NAME.TXT in the pupil's folder, for the pupil to download. It is written
// under a temporary name and put in place whole at the end of the job, so
// a listing that broke off never replaces the last good one.
struct FileJob {
  int fd = -1;
  bool failed = false;
};
FileJob fileJob;

std::string ListingFile(const char* suffix) {
  return ClassroomRoot() + "/" + ClassroomPupil() + ".TXT" + suffix;
}

bool FileWrite(const std::string& text) {
  if (fileJob.fd < 0) {
    fileJob.fd = open(ListingFile(".part").c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    fileJob.failed = fileJob.fd < 0;
    if (fileJob.fd < 0) return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    ssize_t k = write(fileJob.fd, text.data() + done, text.size() - done);
    if (k <= 0) {
      fileJob.failed = true;
      return false;
    }
    done += static_cast<size_t>(k);
  }
  return true;
}

bool FileEnd() {
  if (fileJob.fd < 0) return true;
  bool ok = !fileJob.failed && close(fileJob.fd) == 0;
  if (ok) ok = std::rename(ListingFile(".part").c_str(), ListingFile("").c_str()) == 0;
  if (!ok) unlink(ListingFile(".part").c_str());
  fileJob = {};
  return ok;
}

#ifdef KALVEX_HAVE_CUPS
// libcups is opened the first time a listing is printed, not when the
// program starts: with it come most of the libraries the program would map
// and a good part of its start-up time and memory, for a feature few runs
// use. A machine without it prints nothing, as one without a print queue.
struct CupsCalls {
  decltype(&cupsGetNamedDest) getNamedDest;
  decltype(&cupsGetOption) getOption;
  decltype(&cupsFreeDests) freeDests;
  decltype(&cupsCreateJob) createJob;
  decltype(&cupsCancelJob2) cancelJob;
  decltype(&cupsStartDocument) startDocument;
  decltype(&cupsWriteRequestData) writeRequestData;
  decltype(&cupsFinishDocument) finishDocument;
};
CupsCalls cups;
// 0 not tried yet, 1 loaded, -1 not to be had.
int cupsLoaded = 0;

template <typename F>
bool Resolve(void* lib, const char* name, F* call) {
  *call = reinterpret_cast<F>(dlsym(lib, name));
  return *call != nullptr;
}

bool LoadCups() {
  if (cupsLoaded != 0) return cupsLoaded == 1;
  cupsLoaded = -1;
  // The library's ABI name, as the package's dependency names it.
  void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  CupsCalls c{};
  if (!Resolve(lib, "cupsGetNamedDest", &c.getNamedDest) || !Resolve(lib, "cupsGetOption", &c.getOption) ||
      !Resolve(lib, "cupsFreeDests", &c.freeDests) || !Resolve(lib, "cupsCreateJob", &c.createJob) ||
      !Resolve(lib, "cupsCancelJob2", &c.cancelJob) || !Resolve(lib, "cupsStartDocument", &c.startDocument) ||
      !Resolve(lib, "cupsWriteRequestData", &c.writeRequestData) ||
      !Resolve(lib, "cupsFinishDocument", &c.finishDocument)) {
    dlclose(lib);
    return false;
  }
  cups = c;
  cupsLoaded = 1;
  return true;
}

struct PrintJob {
  cups_dest_t* dest = nullptr;
  int jobId = 0;
  bool documentOpen = false;
  bool failed = false;
};
PrintJob job;

void Release() {
  if (job.dest) cups.freeDests(1, job.dest);
  job = PrintJob{};
}

// A job that cannot be finished must not stay half-open in the queue.
void Abandon() {
  if (job.jobId > 0) cups.cancelJob(CUPS_HTTP_DEFAULT, job.dest->name, job.jobId, 0);
  Release();
}

bool StartJob() {
  if (!LoadCups()) return false;
  // No default destination also covers a print server out of reach.
  job.dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!job.dest) return false;
  const char* accepting = cups.getOption("printer-is-accepting-jobs", job.dest->num_options, job.dest->options);
  if (accepting && std::string(accepting) != "true") {
    Release();
    return false;
  }
  job.jobId = cups.createJob(CUPS_HTTP_DEFAULT, job.dest->name, "Kalvex", 0, nullptr);
  if (job.jobId <= 0) {
    Release();
    return false;
  }
  if (cups.startDocument(CUPS_HTTP_DEFAULT, job.dest->name, job.jobId, "Kalvex", CUPS_FORMAT_TEXT, 1) !=
      HTTP_STATUS_CONTINUE) {
    Abandon();
    return false;
  }
  job.documentOpen = true;
  return true;
}
#endif
}  // namespace

void PrinterStreamOpen() {
#ifdef KALVEX_HAVE_CUPS
  // Without the library loaded no job can be open, and nothing is freed.
  Release();
#endif
}

bool PrinterWriteLine(const uint8_t* text, size_t len) {
  std::string out;
  out.reserve(len * 3 + 2);
  for (size_t i = 0; i < len; ++i) {
    char buf[4];
    int k = Cp437ToUtf8(text[i], buf);
    out.append(buf, static_cast<size_t>(k));
  }
  out += "\r\n";
  if (ClassroomActive()) return FileWrite(out);
#ifdef KALVEX_HAVE_CUPS
  if (!job.documentOpen && !StartJob()) return false;
  if (cups.writeRequestData(CUPS_HTTP_DEFAULT, out.data(), out.size()) != HTTP_STATUS_CONTINUE) {
    job.failed = true;
    return false;
  }
  return true;
#else
  return false;
#endif
}

bool PrinterEndJob() {
  if (ClassroomActive()) return FileEnd();
#ifdef KALVEX_HAVE_CUPS
  if (!job.documentOpen) {
    Release();
    return true;
  }
  ipp_status_t status = cups.finishDocument(CUPS_HTTP_DEFAULT, job.dest->name);
  bool ok = !job.failed && status <= IPP_STATUS_OK_CONFLICTING;
  if (ok)
    Release();
  else
    Abandon();
  return ok;
#else
  return true;
#endif
}
