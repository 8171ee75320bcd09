// PCX writing and reading.
#include "window/display/pcx_files.hpp"

#include <algorithm>
#include <vector>

#include "platform/gui/message_box.hpp"
#include "window/display/gif_files.hpp"
#include "window/display/image_bytes.hpp"

namespace braxo {

namespace {

// Pictures are converted between DIBs and run-length coded PCX files. The writer reduces each
// pixel to a palette index, codes equal or nearly equal neighbours as runs, and builds the whole
// file in memory before writing it. The reader checks sizes from the header before it allocates
// the picture, then expands one line at a time into a DIB. Both sides share the rule that a byte
// of 192 or more is a count followed by its value.
constexpr std::size_t HEADER = 128;
constexpr std::size_t PALETTE_BYTES = 768;
constexpr int LONGEST_RUN = 63;
constexpr unsigned RUN_MARK = 192;
constexpr int NEAR_24_BIT = 9;  // a 24-bit run goes on while pixels stay this close to its first
constexpr uint32_t LONGEST_8_BIT_LINE = 3000;
constexpr uint32_t LONGEST_PLANE_LINE = 375;

// Needs a count of 1 to 63, so that 192 plus the count fits a byte. Five pixels of 7 give 197, 7;
// a single 7 stays 7; a single 200 gives 193, 200, since alone it would be read as a count.
void put_run(std::vector<uint8_t>& out, int count, uint8_t value) {
  if (count > 1 || value >= RUN_MARK) put_u8(out, RUN_MARK + static_cast<unsigned>(count));
  put_u8(out, value);
}

void header(std::vector<uint8_t>& out, int32_t w, int32_t h) {
  put_u8(out, 10);
  put_u8(out, 5);
  put_u8(out, 1);
  put_u8(out, 8);
  put_u16(out, 0);
  put_u16(out, 0);
  // The limits are inclusive, so the reader adds 1 to get the size back.
  put_u16(out, static_cast<unsigned>(w - 1));
  put_u16(out, static_cast<unsigned>(h - 1));
  put_u16(out, static_cast<unsigned>(w));
  put_u16(out, static_cast<unsigned>(h));
  for (int i = 0; i < 16; ++i) {
    const gui::Rgb& c = APPLICATION_PALETTE[static_cast<std::size_t>(i)];
    put_u8(out, c.red);
    put_u8(out, c.green);
    put_u8(out, c.blue);
  }
  put_u8(out, 0);
  put_u8(out, 1);
  put_u16(out, static_cast<unsigned>(w));
  put_u16(out, 1);
  put_u16(out, 0);
  put_u16(out, 0);
  // The fields above take 74 bytes; zeros fill the rest up to where the run data start.
  out.resize(HEADER, 0);
}

}  // namespace

bool WritePcxFile(const Dib& d, std::string_view path, bool white) {
  const int32_t w = DibWidth(d);
  const int32_t h = DibHeight(d);
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> out;
  out.reserve(HEADER + static_cast<std::size_t>(w) * h + PALETTE_BYTES + 1);
  header(out, w, h);

  PaletteTable table = APPLICATION_PALETTE;  // the writer's colour table
  const bool true_colour = DibBitCount(d) == 24;
  if (true_colour) {
    table = colour_table_from_picture(d);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w;) {
        const gui::Rgb first = dib_colour_at(d, x, y);
        int run = 1;
        // Pixels are compared with the first of the run, not with their neighbour, so a slow
        // gradient cannot drift far within one run. A difference of 3 in one component (9) still
        // joins, 3 and 1 (10) does not. Runs stop at the line end.
        while (x + run < w && run < LONGEST_RUN &&
               squared_distance(dib_colour_at(d, x + run, y), first.red, first.green, first.blue) <=
                   NEAR_24_BIT)
          ++run;
        // Blue goes first because the search compares components in the table's own order.
        put_run(out, run,
                static_cast<uint8_t>(nearest_table_entry(table, first.blue, first.green, first.red)));
        x += run;
      }
    }
  } else {
    // Each colour is matched once, not per pixel. Indices beyond the DIB's colours map to entry 0,
    // and different source colours that share an entry join in one run.
    std::vector<uint8_t> mapped(256, 0);
    for (int j = 0; j < std::min(DibNumColours(d), 256); ++j) {
      const gui::Rgb c = DibColour(d, j);
      mapped[static_cast<std::size_t>(j)] = static_cast<uint8_t>(NearestPaletteEntry(c.red, c.green, c.blue));
    }
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w;) {
        const uint8_t value = mapped[static_cast<std::size_t>(dib_index(d, x, y))];
        int run = 1;
        while (x + run < w && run < LONGEST_RUN &&
               mapped[static_cast<std::size_t>(dib_index(d, x + run, y))] == value)
          ++run;
        put_run(out, run, value);
        x += run;
      }
    }
  }

  put_u8(out, 12);
  for (int i = 0; i < 256; ++i) {
    int from = i;
    // Only the closing palette is swapped; the pixel indices and the 16 colours in the header stay
    // as they are.
    if (white && i < 2) from = 1 - i;
    const gui::Rgb& c = table[static_cast<std::size_t>(from)];
    if (true_colour && i >= 2) {
      put_u8(out, c.blue);  // the rebuilt table holds blue, green, red
      put_u8(out, c.green);
      put_u8(out, c.red);
    } else {
      put_u8(out, c.red);
      put_u8(out, c.green);
      put_u8(out, c.blue);
    }
  }

  if (write_whole_file(path, out) == FileWrite::Written) return true;
  gui::message_box("Error writing PCX file", "Error");
  return false;
}

std::optional<Dib> LoadPcxFile(std::string_view path) {
  std::vector<uint8_t> bytes;
  if (!read_whole_file(path, bytes) || bytes.size() < HEADER) return std::nullopt;
  const uint8_t bits = bytes[3];
  const uint8_t planes = bytes[65];
  const uint32_t x_min = get_u16(&bytes[4]);
  const uint32_t y_min = get_u16(&bytes[6]);
  const uint32_t x_max = get_u16(&bytes[8]);
  const uint32_t y_max = get_u16(&bytes[10]);
  const uint32_t line = get_u16(&bytes[66]);
  // Checked before the unsigned subtraction, which would otherwise wrap to a huge size.
  if (x_max < x_min || y_max < y_min) return std::nullopt;
  const uint32_t w = x_max - x_min + 1;
  const uint32_t h = y_max - y_min + 1;

  std::size_t data_end = 0;
  uint32_t plane_count = 0;
  if (bits == 8 && planes == 1) {
    // The line must hold w bytes because that many are copied from it, and the size check keeps
    // the subtraction below from wrapping.
    if (line < w || line > LONGEST_8_BIT_LINE || bytes.size() < HEADER + PALETTE_BYTES) return std::nullopt;
    data_end = bytes.size() - PALETTE_BYTES;
    plane_count = 1;
  } else if (bits == 1 && planes == 4) {
    // One byte holds eight pixels of a plane, so a line of 80 bytes serves widths up to 640.
    if (8 * line < w || line > LONGEST_PLANE_LINE) return std::nullopt;
    data_end = bytes.size();
    plane_count = 4;
  } else {
    return std::nullopt;
  }
  const std::size_t line_bytes = static_cast<std::size_t>(line) * plane_count;
  // One data byte gives at most 63 bytes of lines: data too short for every line are refused
  // before memory is taken for them.
  const std::size_t data = data_end > HEADER ? data_end - HEADER : 0;
  // For example, 640 by 480 pixels at one byte each need 307200 bytes, so at least 4877 bytes of
  // data.
  if (line_bytes * h > data * LONGEST_RUN) return std::nullopt;

  std::optional<Dib> d = CreateDib(static_cast<int32_t>(w), static_cast<int32_t>(h), 8);
  if (!d) {
    gui::message_box("Error allocating memory for Bitmap", "Error");
    return std::nullopt;
  }
  // Indices in the file are taken as application palette entries; the file's own colours are not
  // read.
  for (int i = 0; i < 256; ++i) SetDibColour(*d, i, APPLICATION_PALETTE[static_cast<std::size_t>(i)]);
  const std::size_t stride = DibRowStride(*d);

  std::vector<uint8_t> buffer(line_bytes);
  std::size_t pos = HEADER;
  int run_left = 0;  // a run reaching past the end of a line goes on in the next line
  uint8_t run_value = 0;
  for (uint32_t row = 0; row < h; ++row) {
    for (std::size_t k = 0; k < line_bytes;) {
      // Each pass either fetches the next run or stores one byte of it, so a line ends exactly at
      // line_bytes whatever the run lengths.
      if (run_left == 0) {
        if (pos >= data_end) return std::nullopt;  // the data end before the last line
        const uint8_t b = bytes[pos++];
        if (b >= RUN_MARK) {
          if (pos >= data_end) return std::nullopt;
          run_left = b - RUN_MARK;  // a count of 0 gives nothing
          run_value = bytes[pos++];
        } else {
          run_left = 1;
          run_value = b;
        }
        continue;
      }
      buffer[k++] = run_value;
      --run_left;
    }
    // DIB rows are stored bottom first: with three rows, the first line of the file goes to offset
    // 2 * stride.
    uint8_t* out = DibBits(*d) + stride * (h - 1 - row);
    if (plane_count == 1) {
      std::copy_n(buffer.begin(), w, out);
    } else {
      for (uint32_t x = 0; x < w; ++x) {
        // Plane p supplies bit p of the index, with the leftmost pixel in the highest bit. Pixel
        // 10 is bit 5 of byte 1 in each plane; set in planes 0 and 2 only, it gives index 5.
        int v = 0;
        for (uint32_t p = 0; p < 4; ++p)
          v |= ((buffer[p * line + x / 8] >> (7 - x % 8)) & 1) << p;
        out[x] = static_cast<uint8_t>(v);
      }
    }
  }
  return d;
}

}  // namespace braxo
