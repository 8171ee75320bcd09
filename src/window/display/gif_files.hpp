// GIF image files: the reader with its LZW decoder and the writer with its LZW encoder.
//
// Messages (to standard error; the routine then gives up, the reader returning none and the
// writer leaving no file):
//   "Unable to open file %s\n"                   the file cannot be opened
//   "Not a GIF file %s\n"                        signature or screen descriptor missing or wrong
//   "Unable to read extention block\n"           no label byte after '!'
//   "Unable to allocate memory\n"                no memory for the picture
//   "Image count > 1 is not yet supported!\n"    a second image descriptor
//   "Unable to read left/top/width/height\n"     short image descriptor
//   "Image size is 0\n"                          width times height is 0 (reader and writer)
//   "Local color map is not yet supported\n"     an image with a local colour table
//   "Corrupt GIF image\n"                        fewer pixels than width times height, a minimum
//                                                code size above 11, or no image at all
//   "Unable to create file %s\n"                 the writer cannot create the file
//   "Unable to write file %s\n"                  the writing failed; the file is removed
#pragma once

#include <optional>
#include <string_view>

#include "window/display/dib.hpp"

namespace braxo {

// A DIB of 8 bits per pixel whose colour table is the application palette; the file's own
// colour table is read but not used. Rows stay in the order they are stored (interlaced images
// are not reordered).
std::optional<Dib> ReadGifFile(std::string_view path);
// Writes a DIB of 1, 4, 8 or 24 bits as a GIF89a file with a 256-colour table; white exchanges
// black and white in the written colours. True when the file was written.
bool WriteGifFile(const Dib& d, std::string_view path, bool white);

// The colour table that a 24-bit picture is written with: entries 0 black and 1 white, then up
// to 253 of its colours (scanned bottom row first), each farther than distance 5 from those
// before, held as (blue, green, red); the other entries keep the application palette's values.
PaletteTable colour_table_from_picture(const Dib& d);

}  // namespace braxo
