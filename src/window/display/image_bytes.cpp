// Little-endian numbers and whole-file reading and writing of image files.
#include "window/display/image_bytes.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace braxo {

bool read_whole_file(std::string_view path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const std::string name(path);
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return false;
  uint8_t buffer[65536];
  bool ok = true;
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (n < sizeof buffer) {
      ok = std::ferror(f) == 0;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

FileWrite write_whole_file(std::string_view path, const std::vector<uint8_t>& bytes) {
  const std::string name(path);
  // A picture is written in place: through a link it would land wherever the link leads, so a
  // link in its place is left as it is and the picture is not written.
  struct stat named {};
  if (::lstat(name.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) return FileWrite::NotCreated;
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) return FileWrite::NotCreated;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) return FileWrite::Written;
  std::error_code ec;
  if (std::filesystem::is_regular_file(name, ec)) std::filesystem::remove(name, ec);
  return FileWrite::NotWritten;
}

void image_message(std::string_view text, std::string_view path) {
  std::string line(text);
  if (const std::size_t at = line.find("%s"); at != std::string::npos)
    line.replace(at, 2, std::string(path));
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace braxo
