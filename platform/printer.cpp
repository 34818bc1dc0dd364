#include "platform/printer.h"

#include <string>

#include "platform/cp437.h"

#if __has_include(<cups/cups.h>)
#include <cups/cups.h>
#define KALVEX_HAVE_CUPS 1
#endif

namespace {
#ifdef KALVEX_HAVE_CUPS
struct PrintJob {
  cups_dest_t* dest = nullptr;
  int jobId = 0;
  bool documentOpen = false;
  bool failed = false;
};
PrintJob job;

void Release() {
  if (job.dest) cupsFreeDests(1, job.dest);
  job = PrintJob{};
}

// A job that cannot be finished must not stay half-open in the queue.
void Abandon() {
  if (job.jobId > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, job.dest->name, job.jobId, 0);
  Release();
}

bool StartJob() {
  // No default destination also covers a print server out of reach.
  job.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!job.dest) return false;
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", job.dest->num_options, job.dest->options);
  if (accepting && std::string(accepting) != "true") {
    Release();
    return false;
  }
  job.jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, job.dest->name, "Kalvex", 0, nullptr);
  if (job.jobId <= 0) {
    Release();
    return false;
  }
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, job.dest->name, job.jobId, "Kalvex", CUPS_FORMAT_TEXT,
                        1) != HTTP_STATUS_CONTINUE) {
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
  Release();
#endif
}

bool PrinterWriteLine(const uint8_t* text, size_t len) {
#ifdef KALVEX_HAVE_CUPS
  if (!job.documentOpen && !StartJob()) return false;
  std::string out;
  out.reserve(len * 3 + 2);
  for (size_t i = 0; i < len; ++i) {
    char buf[4];
    int k = Cp437ToUtf8(text[i], buf);
    out.append(buf, static_cast<size_t>(k));
  }
  out += "\r\n";
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, out.data(), out.size()) != HTTP_STATUS_CONTINUE) {
    job.failed = true;
    return false;
  }
  return true;
#else
  (void)text;
  (void)len;
  return false;
#endif
}

bool PrinterEndJob() {
#ifdef KALVEX_HAVE_CUPS
  if (!job.documentOpen) {
    Release();
    return true;
  }
  ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, job.dest->name);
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
