/*
 * Compares path with each file in keep, then opens it through OpenStreamForWriting and wraps the
 * descriptor in a stdio stream that the caller has to close.
 */
#include "cli/output_file.h"

#include <unistd.h>

#include <filesystem>

#include "platform/dos_file.h"

std::FILE* OpenOutputFile(const std::string& path, const std::vector<std::string>& keep, std::string* problem) {
  for (const std::string& k : keep) {
    std::error_code ec;
    // With ec given, equivalent returns false on an error instead of throwing, so a path that does
    // not exist yet passes.
    if (std::filesystem::equivalent(path, k, ec)) {
      *problem = "ist zugleich " + k + ": das würde überschrieben";
      return nullptr;
    }
  }
  StreamRefusal why = StreamRefusal::None;
  int fd = OpenStreamForWriting(path, &why);
  std::FILE* file = nullptr;
  if (fd >= 0) {
    file = fdopen(fd, "wb");
    // fdopen takes over fd only on success; without this close a failure would leak it.
    if (file == nullptr) close(fd);
  }
  if (file == nullptr)
    *problem = why == StreamRefusal::PlantedLink ? "ist eine Verknüpfung eines anderen Benutzers: ihr wird nicht gefolgt"
               : why == StreamRefusal::NotAFile  ? "ist keine gewöhnliche Datei"
                                                 : "kann nicht geschrieben werden";
  return file;
}
