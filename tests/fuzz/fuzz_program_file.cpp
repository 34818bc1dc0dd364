// The program-file loader against any file: it keeps at most 4000 lines of
// 11 characters, names a cut only where text was lost, and what it kept
// saves and loads again unchanged and without a cut.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/store.h"
#include "files/program_file.h"
#include "platform/platform.h"

namespace {
Text Name(const char* s) {
  Text t;
  for (; *s; ++s) t.Append(static_cast<uint8_t>(*s));
  return t;
}

ProgramStoreTable kept;
// In memory where the machine has it: a save syncs its file to the disk.
char shmDir[] = "/dev/shm/kx_fuzz_file_XXXXXX";
char tmpDir[] = "/tmp/kx_fuzz_file_XXXXXX";
char* dir = nullptr;
std::string in, out;

void RemoveFiles() {
  unlink(in.c_str());
  unlink(out.c_str());
  if (dir != nullptr) rmdir(dir);
}
}  // namespace

// The files live in a directory of their own, named by absolute paths: the
// corpus directories on the command line stay relative to where it started.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PlatStartHeadless();
  dir = mkdtemp(shmDir);
  if (dir == nullptr) dir = mkdtemp(tmpDir);
  if (dir == nullptr) std::abort();
  in = std::string(dir) + "/IN.KVX";
  out = std::string(dir) + "/OUT.KVX";
  std::atexit(RemoveFiles);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(in.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  ClearStore();
  LineNumber n = LoadProgramFile(Name(in.c_str()));
  if (n < 0 || n > MaxLines) std::abort();
  LineNumber cut = LastLoadCut();
  if (cut < 0 || cut > MaxLines + 1) std::abort();
  // A file of fewer bytes than a line can hold lost nothing to length.
  if (size <= static_cast<size_t>(LineLength) && cut != 0 && std::memchr(data, 26, size) == nullptr) std::abort();
  kept = ProgramStore;
  if (!SaveProgramFile(Name(out.c_str()))) std::abort();
  ClearStore();
  LoadProgramFile(Name(out.c_str()));
  if (LastLoadCut() != 0) std::abort();
  for (LineNumber k = 1; k <= n + 1 && k <= MaxLines; ++k)
    if (!(StoreLine(k) == kept.line[k])) std::abort();
  return 0;
}
