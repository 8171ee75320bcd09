// Device-independent bitmaps and their conversions to and from device bitmaps.
#include "window/display/dib.hpp"

#include <algorithm>
#include <new>
#include <unordered_map>

#include "platform/gui/display.hpp"
#include "window/display/image_bytes.hpp"
#include "window/display/window_state.hpp"

namespace braxo {

namespace {

// Reads, builds and converts bitmaps held as one block of header, colour table and rows. The
// accessors work out every position from header fields at fixed byte offsets, so CreateDib writes
// the header before anything else uses the block. BitmapFromDib goes from colours to palette
// indices and DibFromBitmap from indices to colours; DrawDib and CaptureClientDib build on these
// two. Rows are stored bottom first while callers count y from the top, hence the height - 1 - y
// in the pixel code.
int32_t field32(const Dib& d, std::size_t at) {
  return static_cast<int32_t>(get_u32(d.block.data() + at));
}
// Writes the lowest byte first, the order in which the header is read back, whatever the machine's
// own byte order.
void set_field32(Dib& d, std::size_t at, uint32_t v) {
  uint8_t* p = d.block.data() + at;
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

// Depths without a case of their own go up to the next one: 2 gives 4, and 16 gives 24.
int rounded_bit_count(int bits) {
  if (bits <= 1) return 1;
  if (bits <= 4) return 4;
  if (bits <= 8) return 8;
  return 24;
}

const gui::Rgb BLACK{0, 0, 0};
const gui::Rgb WHITE{255, 255, 255};

}  // namespace

int32_t DibWidth(const Dib& d) { return field32(d, 4); }
int32_t DibHeight(const Dib& d) { return field32(d, 8); }
int DibBitCount(const Dib& d) { return static_cast<int>(get_u16(d.block.data() + 14)); }

int DibNumColours(const Dib& d) {
  const int32_t used = field32(d, 32);
  if (used != 0) return used;
  switch (DibBitCount(d)) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

std::size_t DibPaletteSize(const Dib& d) { return static_cast<std::size_t>(DibNumColours(d)) * 4; }

std::size_t DibRowStride(const Dib& d) {
  return (static_cast<std::size_t>(DibWidth(d)) * DibBitCount(d) + 31) / 32 * 4;
}

// The start depends on the colour count, so changing that header field in an existing block would
// move the place where the pixels are looked for.
uint8_t* DibBits(Dib& d) { return d.block.data() + DIB_HEADER_SIZE + DibPaletteSize(d); }
const uint8_t* DibBits(const Dib& d) {
  return d.block.data() + DIB_HEADER_SIZE + DibPaletteSize(d);
}

gui::Rgb DibColour(const Dib& d, int i) {
  // An index past the table, which a pixel can hold when fewer colours are declared than its bits
  // allow, gives black instead of a read beyond the table.
  if (i < 0 || i >= DibNumColours(d)) return BLACK;
  const uint8_t* e = d.block.data() + DIB_HEADER_SIZE + 4 * static_cast<std::size_t>(i);
  return {e[2], e[1], e[0]};
}

void SetDibColour(Dib& d, int i, gui::Rgb c) {
  if (i < 0 || i >= DibNumColours(d)) return;
  uint8_t* e = d.block.data() + DIB_HEADER_SIZE + 4 * static_cast<std::size_t>(i);
  e[0] = c.blue;
  e[1] = c.green;
  e[2] = c.red;
  e[3] = 0;
}

std::optional<Dib> CreateDib(int32_t width, int32_t height, int bit_count) {
  if (width < 1 || height < 1 || width > MAX_DIB_SIDE || height > MAX_DIB_SIDE) return std::nullopt;
  const int bits = rounded_bit_count(bit_count);
  // 24-bit pixels carry their own colours, so they get no table.
  const std::size_t colours = bits == 24 ? 0 : (std::size_t{1} << bits);
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t image = stride * static_cast<std::size_t>(height);
  Dib d;
  // The permitted sides still allow an image of over 12 GB, so running out of memory is an
  // ordinary failure here.
  try {
    // The zero fill also sets the header fields not written below. Colours used stays 0, from
    // which DibNumColours derives 2, 16 or 256 by the bit count.
    d.block.assign(DIB_HEADER_SIZE + colours * 4 + image, 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  set_field32(d, 0, DIB_HEADER_SIZE);
  set_field32(d, 4, static_cast<uint32_t>(width));
  set_field32(d, 8, static_cast<uint32_t>(height));
  d.block[12] = 1;  // planes
  d.block[14] = static_cast<uint8_t>(bits);
  set_field32(d, 20, static_cast<uint32_t>(image));
  return d;
}

// x and y are not checked; the caller keeps them inside the picture.
int dib_index(const Dib& d, int32_t x, int32_t y) {
  const int bits = DibBitCount(d);
  const uint8_t* row = DibBits(d) + DibRowStride(d) * static_cast<std::size_t>(DibHeight(d) - 1 - y);
  switch (bits) {
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    // An even x is the high half of its byte, an odd x the low half: x = 3 is the low half of byte
    // 1.
    case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
    case 8: return row[x];
    default: return 0;
  }
}

gui::Rgb dib_colour_at(const Dib& d, int32_t x, int32_t y) {
  if (DibBitCount(d) == 24) {
    const uint8_t* p = DibBits(d) + DibRowStride(d) * static_cast<std::size_t>(DibHeight(d) - 1 - y) +
                       3 * static_cast<std::size_t>(x);
    return {p[2], p[1], p[0]};
  }
  return DibColour(d, dib_index(d, x, y));
}

gui::Surface BitmapFromDib(const Dib& d, const PaletteTable& palette) {
  const int32_t w = DibWidth(d);
  const int32_t h = DibHeight(d);
  gui::Surface s(w, h);
  // Remembers the palette entry found for each colour, so the search runs once per distinct colour
  // and not once per pixel.
  std::unordered_map<uint32_t, uint8_t> nearest;
  auto entry = [&](gui::Rgb c) {
    const uint32_t key = (static_cast<uint32_t>(c.red) << 16) | (c.green << 8) | c.blue;
    auto it = nearest.find(key);
    if (it != nearest.end()) return it->second;
    const uint8_t v = static_cast<uint8_t>(nearest_table_entry(palette, c.red, c.green, c.blue));
    nearest.emplace(key, v);
    return v;
  };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s.set(x, y, entry(dib_colour_at(d, x, y)));
  return s;
}

std::optional<Dib> DibFromBitmap(const gui::Surface& bitmap, const PaletteTable& palette) {
  const int bits = gui::display().bits_per_pixel <= 8 ? 8 : 24;
  std::optional<Dib> d = CreateDib(bitmap.width(), bitmap.height(), bits);
  if (!d) return std::nullopt;
  const std::size_t stride = DibRowStride(*d);
  const int32_t h = bitmap.height();
  if (bits == 8) {
    // Table entry i equals palette entry i, so the bitmap's index bytes can be copied below
    // without translation.
    for (int i = 0; i < 256; ++i) SetDibColour(*d, i, palette[static_cast<std::size_t>(i)]);
    // Copies width bytes per row; the padding up to the stride keeps the zeros from CreateDib.
    for (int32_t y = 0; y < h; ++y)
      std::copy_n(bitmap.row(y), bitmap.width(), DibBits(*d) + stride * static_cast<std::size_t>(h - 1 - y));
  } else {
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* p = DibBits(*d) + stride * static_cast<std::size_t>(h - 1 - y);
      for (int32_t x = 0; x < bitmap.width(); ++x, p += 3) {
        const gui::Rgb& c = palette[bitmap.at(x, y)];
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
      }
    }
  }
  return d;
}

PaletteTable PaletteFromDib(const Dib& d) {
  PaletteTable t{};
  // The table holds 256 entries, so a larger declared count is cut off here.
  const int n = std::min(DibNumColours(d), 256);
  for (int i = 0; i < n; ++i) t[static_cast<std::size_t>(i)] = DibColour(d, i);
  return t;
}

const PaletteTable& SystemPalette() { return APPLICATION_PALETTE; }

void DrawDib(gui::Surface& target, const PixelRect& destination, const Dib& d,
             const PixelRect& source, const PaletteTable& palette) {
  // The whole picture is converted on each call, even when the source rectangle is a small part of
  // it.
  const gui::Surface picture = BitmapFromDib(d, palette);
  gui::stretch_area(target, destination.left, destination.top, destination.width(),
                    destination.height(), picture, source.left, source.top, source.width(),
                    source.height());
}

std::optional<Dib> CaptureClientDib(gui::WindowHandle w, int mode) {
  if (!gui::window_exists(w)) return std::nullopt;
  const gui::Rect client = gui::client_rect_on_display(w);
  // Any mode other than 1 takes the client area.
  gui::Rect r = mode == 1 ? gui::window_rect(w) : client;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, gui::display().screen_width);
  r.bottom = std::min(r.bottom, gui::display().screen_height);
  // Clipping turns the rectangle inside out or empty when the window lies wholly off the display.
  if (r.right <= r.left || r.bottom <= r.top) return std::nullopt;
  // The screen under the rectangle: the client area's pixels, the frame black.
  gui::Surface screen(r.right - r.left, r.bottom - r.top);
  // The client pixels go to their offset within the captured rectangle: for a window at (100, 50)
  // with its client area at (104, 74), that is (4, 24) in mode 1 and (0, 0) otherwise.
  if (const gui::Surface* pixels = gui::window_surface(w))
    gui::copy_area(screen, client.left - r.left, client.top - r.top, *pixels, 0, 0,
                   pixels->width(), pixels->height());
  return DibFromBitmap(screen, SystemPalette());
}

void ExchangeBlackWhite(Dib& d) {
  // Changes table entries and leaves the pixel indices alone, so a DIB without a colour table
  // stays as it is. The else keeps an entry just made white from being turned back.
  for (int i = 0; i < DibNumColours(d); ++i) {
    const gui::Rgb c = DibColour(d, i);
    if (c == BLACK) SetDibColour(d, i, WHITE);
    else if (c == WHITE) SetDibColour(d, i, BLACK);
  }
}

}  // namespace braxo
