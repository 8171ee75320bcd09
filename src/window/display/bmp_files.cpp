// BMP reading and writing.
#include "window/display/bmp_files.hpp"

#include <vector>

#include "window/display/image_bytes.hpp"

namespace braxo {

namespace {

// Turns a BMP file into a Dib block and back. The block is the file without its 14-byte header and
// without any gap before the pixels, so reading is mostly checking and copying, and writing puts a
// new file header in front. The reader checks sizes before it reads the fields they cover, and
// failures are reported through image_message.
constexpr std::size_t FILE_HEADER = 14;
constexpr uint32_t OLD_HEADER = 12;

std::optional<Dib> no_picture(std::string_view message, std::string_view path) {
  image_message(message, path);
  return std::nullopt;
}

}  // namespace

std::optional<Dib> ReadBmpFile(std::string_view path) {
  std::vector<uint8_t> bytes;
  if (!read_whole_file(path, bytes)) return no_picture("Unable to open file %s\n", path);
  // The 4 extra bytes cover the header size field, which is read before the full header is known
  // to be there.
  if (bytes.size() < FILE_HEADER + 4 || bytes[0] != 'B' || bytes[1] != 'M')
    return no_picture("Not a BMP file %s\n", path);
  const uint32_t header_size = get_u32(&bytes[FILE_HEADER]);
  if (header_size == OLD_HEADER || header_size != DIB_HEADER_SIZE)
    return no_picture("Unsupported BMP file %s\n", path);
  if (bytes.size() < FILE_HEADER + DIB_HEADER_SIZE) return no_picture("Not a BMP file %s\n", path);
  const uint8_t* info = &bytes[FILE_HEADER];
  const int32_t width = static_cast<int32_t>(get_u32(info + 4));
  const int32_t height = static_cast<int32_t>(get_u32(info + 8));
  const uint32_t bits = get_u16(info + 14);
  const uint32_t compression = get_u32(info + 16);
  uint32_t colours = get_u32(info + 32);
  // A negative height, the mark of a top-down picture, is refused too, which keeps the
  // bottom-row-first rule of Dib.
  if (width < 1 || height < 1 || width > MAX_DIB_SIDE || height > MAX_DIB_SIDE ||
      compression != 0 || !(bits == 1 || bits == 4 || bits == 8 || bits == 24) || colours > 256)
    return no_picture("Unsupported BMP file %s\n", path);
  // Zero stands for a full table, 16 entries for 4 bits; for 24 bits it stays zero.
  if (colours == 0 && bits <= 8) colours = 1u << bits;

  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving 151 / 32 * 4 = 16 bytes.
  // The 64-bit types are needed because the largest sides give an image beyond 32 bits.
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  const uint64_t image = stride * static_cast<uint64_t>(height);
  const uint64_t table_at = FILE_HEADER + DIB_HEADER_SIZE;
  const uint64_t table = static_cast<uint64_t>(colours) * 4;
  const uint64_t pixels_at = get_u32(&bytes[10]);
  if (table_at + table > bytes.size() || pixels_at < table_at + table ||
      pixels_at + image > bytes.size())
    return no_picture("Corrupt BMP file %s\n", path);

  Dib d;
  d.block.reserve(DIB_HEADER_SIZE + table + image);
  d.block.assign(bytes.begin() + FILE_HEADER, bytes.begin() + static_cast<std::ptrdiff_t>(table_at + table));
  // The pixels must follow the table directly, because DibBits computes their place from the
  // header and table sizes.
  d.block.insert(d.block.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pixels_at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(pixels_at + image));
  // The image size and the colour count as they are, computed where the file leaves them 0.
  for (int k = 0; k < 4; ++k) {
    d.block[20 + k] = static_cast<uint8_t>(image >> (8 * k));
    d.block[32 + k] = static_cast<uint8_t>(colours >> (8 * k));
  }
  return d;
}

bool WriteDibFile(const Dib& d, std::string_view path) {
  std::vector<uint8_t> out;
  out.reserve(FILE_HEADER + d.block.size());
  put_u8(out, 'B');
  put_u8(out, 'M');
  put_u32(out, static_cast<uint32_t>(FILE_HEADER + d.block.size()));
  put_u16(out, 0);
  put_u16(out, 0);
  // Offset of the pixels in the file: for 256 colours 14 + 40 + 1024 = 1078.
  put_u32(out, static_cast<uint32_t>(FILE_HEADER + DIB_HEADER_SIZE + DibPaletteSize(d)));
  out.insert(out.end(), d.block.begin(), d.block.end());
  switch (write_whole_file(path, out)) {
    case FileWrite::Written: return true;
    case FileWrite::NotCreated: image_message("Unable to create file %s\n", path); return false;
    case FileWrite::NotWritten: image_message("Unable to write file %s\n", path); return false;
  }
  return false;
}

}  // namespace braxo
