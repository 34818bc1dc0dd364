/*
 * Reads a regular file up to a size limit and feeds a program's bytes into the store. The refusals
 * in LoadProgramArgument all come before FreshProgram, so a refused file leaves the store as it
 * was. ReadRegularFile does not refuse a file for its size; its caller has to compare the length
 * with the limit.
 */
#include "cli/program_input.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "core/fresh_program.h"
#include "core/store.h"
#include "files/program_file.h"

namespace {
constexpr char CtrlZ = 26;
}  // namespace

bool ReadRegularFile(const std::string& path, size_t limit, std::string* bytes, std::string* problem) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  // Tested before ec, because status may set ec for a missing file too, and the message would then
  // be the vaguer one.
  if (st.type() == fs::file_type::not_found) {
    *problem = "Datei nicht gefunden";
    return false;
  }
  if (ec) {
    *problem = "Datei nicht lesbar";
    return false;
  }
  if (st.type() == fs::file_type::directory) {
    *problem = "ist ein Verzeichnis, keine Datei";
    return false;
  }
  // A pipe or a device could block the reader or never end.
  if (st.type() != fs::file_type::regular) {
    *problem = "ist keine gewöhnliche Datei";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *problem = errno == EACCES ? "keine Leseberechtigung" : "Datei nicht lesbar";
    return false;
  }
  bytes->assign(limit + 1, '\0');
  in.read(bytes->data(), static_cast<std::streamsize>(limit + 1));
  // Reaching the end of the file early sets the eof and fail bits but not bad, so a short file is
  // no error; gcount then gives its true length.
  if (in.bad()) {
    *problem = "Lesefehler";
    return false;
  }
  bytes->resize(static_cast<size_t>(in.gcount()));
  return true;
}

ProgramLoad LoadProgramArgument(const std::string& path) {
  ProgramLoad load;
  std::string bytes;
  if (!ReadRegularFile(path, MaxProgramFileBytes, &bytes, &load.problem)) return load;
  if (bytes.size() > MaxProgramFileBytes) {
    load.problem = "Datei zu groß (mehr als 1 MiB): keine Programmdatei";
    return load;
  }
  // Ctrl-Z ends a program file; whatever follows it is never read.
  std::string_view read(bytes.data(), bytes.find(CtrlZ) == std::string::npos ? bytes.size() : bytes.find(CtrlZ));
  if (read.find('\0') != std::string_view::npos) {
    load.problem = "enthält Nullbytes: keine Programmdatei";
    return load;
  }
  FreshProgram();
  ProgramReader reader;
  // The loop runs over bytes, not over read, which served the zero byte test alone; the reader
  // itself ends the loop through done.
  for (size_t i = 0; i < bytes.size() && !reader.done; ++i)
    ReadProgramByte(reader, static_cast<uint8_t>(bytes[i]));
  LastLine = reader.count;
  load.ok = true;
  return load;
}
