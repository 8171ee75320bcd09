// PCX image files: the writer of window pictures and the reader of pictures to draw.
#pragma once

#include <optional>
#include <string_view>

#include "window/display/dib.hpp"

namespace braxo {

// Writes the DIB (1, 4, 8 or 24 bits) as a run-length coded 8-bit PCX file with a 256-colour
// palette; white writes black as white and white as black in palette entries 0 and 1. A file
// that cannot be written shows "Error writing PCX file" and is not left behind. True when the
// file was written.
bool WritePcxFile(const Dib& d, std::string_view path, bool white);
// Reads an 8-bit file of one plane or a 16-colour file of four bit planes into an 8-bit DIB
// whose colour table is the application palette. None for any other kind, for sizes that do
// not fit the header's line length (or a line over 3000 bytes, 375 per plane), and for data
// that end before the last line.
std::optional<Dib> LoadPcxFile(std::string_view path);

}  // namespace braxo
