// BMP files: a reader and a writer of DIBs that nothing in a run uses.
//
// Messages (to standard error; the reader then returns none, the writer leaves no file):
//   "Unable to open file %s\n"      the file cannot be opened
//   "Not a BMP file %s\n"           no "BM" signature, or the file is shorter than its headers
//   "Unsupported BMP file %s\n"     a header other than the 40-byte one (the older 12-byte
//                                   header included), compression, a bit count other than 1,
//                                   4, 8 or 24, more than 256 colours, a width or height
//                                   outside 1..65535
//   "Corrupt BMP file %s\n"         colour table or pixels reaching past the end of the file
//   "Unable to create file %s\n"    the writer cannot create the file
//   "Unable to write file %s\n"     the writing failed; the file is removed
#pragma once

#include <optional>
#include <string_view>

#include "window/display/dib.hpp"

namespace braxo {

// A DIB of the file's bit count, with a missing image size and colour count computed.
std::optional<Dib> ReadBmpFile(std::string_view path);
// A 14-byte file header ("BM", file size, two reserved zeros, offset of the pixels), then the
// DIB's header, colour table and pixels. True when the file was written.
bool WriteDibFile(const Dib& d, std::string_view path);

}  // namespace braxo
