// Bytes of image files: little-endian numbers, whole-file reading, and whole-file writing that
// leaves no partial file behind.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace braxo {

inline void put_u8(std::vector<uint8_t>& out, unsigned v) { out.push_back(static_cast<uint8_t>(v)); }
inline void put_u16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
inline void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}
inline uint32_t get_u16(const uint8_t* p) { return p[0] | (static_cast<uint32_t>(p[1]) << 8); }
inline uint32_t get_u32(const uint8_t* p) { return get_u16(p) | (get_u16(p + 2) << 16); }

// The whole file; false when it cannot be opened or read.
bool read_whole_file(std::string_view path, std::vector<uint8_t>& bytes);

enum class FileWrite { Written, NotCreated, NotWritten };
// Creates (or replaces) the file and writes the bytes. A write that fails after the file was
// created removes the file again (a special file such as a device is left alone).
FileWrite write_whole_file(std::string_view path, const std::vector<uint8_t>& bytes);

// An image message on standard error, "%s" replaced by the path when the text holds it.
void image_message(std::string_view text, std::string_view path = {});

}  // namespace braxo
