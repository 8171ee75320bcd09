// GIF, PCX and BMP files: the window picture written and read back by an independent decoder,
// the writers' byte-level rules, our readers on files made by another program, and bad files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "window/display/bmp_files.hpp"
#include "window/display/dib.hpp"
#include "window/display/gif_files.hpp"
#include "window/display/palette.hpp"
#include "window/display/pcx_files.hpp"
#include "window/display/pillow.hpp"
#include "window/display/window_fixture.hpp"
#include "window/display/window_images.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

using testing_support::decode_with_pillow;
using testing_support::PillowImage;
using testing_support::run_pillow;

// Returns the whole file, or an empty vector if it cannot be opened. Callers that index into the
// result check its size first or rely on a write that has just succeeded.
std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The stream is closed when the function returns, so a reader called next finds the bytes on disk.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Flattens the table into red, green, blue triples, the form of PillowImage's palette: entry i
// starts at 3 * i.
std::vector<int> palette_values(const PaletteTable& t) {
  std::vector<int> v;
  for (const gui::Rgb& c : t) v.insert(v.end(), {c.red, c.green, c.blue});
  return v;
}

// Builds an 8-bit image from rows given top first. The bits of a Dib are stored bottom row first,
// so source row y goes to stored row h - 1 - y; in an image of two rows the top one lands in
// stored row 1. Rows are copied singly because the stride can be larger than w.
Dib indexed_dib(int w, int h, const std::vector<uint8_t>& top_first, const PaletteTable& colours) {
  Dib d = *CreateDib(w, h, 8);
  for (int i = 0; i < 256; ++i) SetDibColour(d, i, colours[static_cast<std::size_t>(i)]);
  for (int y = 0; y < h; ++y)
    std::copy_n(top_first.begin() + y * w, w, DibBits(d) + DibRowStride(d) * static_cast<std::size_t>(h - 1 - y));
  return d;
}

// Sets one pixel of a 24-bit image, with y_top counted from the top. The three bytes are stored in
// the order blue, green, red.
void set_true_colour(Dib& d, int x, int y_top, gui::Rgb c) {
  uint8_t* p = DibBits(d) + DibRowStride(d) * static_cast<std::size_t>(DibHeight(d) - 1 - y_top) + 3 * x;
  p[0] = c.blue;
  p[1] = c.green;
  p[2] = c.red;
}

// Lists the indices top row first, the order in which the decoded Pillow pixels are listed, so the
// two vectors compare directly.
std::vector<int> dib_indices(const Dib& d) {
  std::vector<int> v;
  for (int y = 0; y < DibHeight(d); ++y)
    for (int x = 0; x < DibWidth(d); ++x) v.push_back(dib_index(d, x, y));
  return v;
}

class ImageFiles : public testing_support::WindowTest {};

// The picture model of the test: each primitive's pixels derived from the raster rules.
struct Model {
  std::array<uint8_t, 32 * 32> px;
  // The model starts at 1 like the new picture: the test compares untouched pixels too and never
  // fills the background.
  Model() { px.fill(1); }
  uint8_t& at(int x, int y) { return px[static_cast<std::size_t>(y * 32 + x)]; }
  void rect(int x0, int y0, int x1, int y1, uint8_t v) {  // both ends included
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) at(x, y) = v;
  }
};

// Each primitive is drawn and then repeated in the model, in the same order. The order matters,
// since later shapes cover earlier ones, and the inverting line and the saved area read what is
// already there. Only when picture and model agree are the files written, so a later failure
// points to a writer or to the capture.
TEST_F(ImageFiles, EveryPrimitiveSavedAndDecodedByAnotherReader) {
  BRAXO_NEEDS_PILLOW();
  open_window(32, 32);
  draw_into_picture();
  Model m;

  DrawTextF("A", 1, 24, 0, 3);  // the system font's cell of 8 by 16
  // Each pixel of the cell takes the glyph point under its centre, from 6 columns and 8 rows: u =
  // 3 gives 7 * 6 / 16 = 2, and v = 2 gives 5 * 8 / 32 = 1.
  for (int v = 0; v < 16; ++v)
    for (int u = 0; u < 8; ++u)
      if (gui::glyph_pixel('A', (2 * u + 1) * 6 / 16, (2 * v + 1) * 8 / 32)) m.at(24 + u, v) = 3;
  FillRectF(2, 2, 12, 8, 5);
  m.rect(2, 2, 11, 7, 5);
  // A line leaves out its last point, so the model stops at column 30, and at row 9 for the
  // vertical line.
  DrawLineF(0, 31, 31, 31, 15);
  m.rect(0, 31, 30, 31, 15);
  DrawLineF(20, 0, 20, 10, 200);
  m.rect(20, 0, 20, 9, 200);
  DrawLineF(0, 10, 8, 18, 40);
  for (int i = 0; i < 8; ++i) m.at(i, 10 + i) = 40;
  DrawLineF(0, 20, 6, 23, 100);  // minor offsets floor(i*3/6 + 1/2): 0 1 1 2 2 3
  // Half steps round towards the larger y: i = 1 gives (6 + 6) / 12 = 1, and i = 2 gives (12 + 6)
  // / 12 = 1.
  for (int i = 0; i < 6; ++i) m.at(i, 20 + (2 * i * 3 + 6) / 12) = 100;
  DrawLineF(2, 4, 12, 4, INVERTING_COLOUR);
  // The line runs over the rectangle of colour 5, so these pixels become 250.
  for (int x = 2; x <= 11; ++x) m.at(x, 4) = static_cast<uint8_t>(255 - m.at(x, 4));
  const std::vector<int32_t> sx{14, 24, 24, 14}, sy{12, 12, 18, 18};
  DrawPolygonF(sx, sy, 4, 8, 2);
  // The outline is modelled by filling the whole box with 2 and then covering its inside with 8.
  m.rect(14, 12, 24, 18, 2);
  m.rect(15, 13, 23, 17, 8);
  const std::vector<int32_t> hx{22, 30, 30, 22}, hy{20, 20, 28, 28};
  DrawPolygonF(hx, hy, 4, 11, -1);
  // Row 28 and column 30 are left out because the outline covers them in the next step. Within the
  // box x - y is a multiple of 8 at 0 and 8 only.
  for (int y = 20; y <= 27; ++y)
    for (int x = 22; x <= 29; ++x)
      if ((x - y) % 8 == 0) m.at(x, y) = 11;
  for (int k = 0; k <= 8; ++k) m.at(22 + k, 20) = m.at(22 + k, 28) = m.at(22, 20 + k) = m.at(30, 20 + k) = 11;
  const std::vector<int32_t> px{8, 14, 14}, py{24, 24, 28};
  // With a fill of -1 the points are joined as an open line: no side leads from (14, 28) back to
  // (8, 24), and the last point itself stays unpainted.
  DrawPolygonF(px, py, 3, -1, 13);
  m.rect(8, 24, 13, 24, 13);
  m.rect(14, 24, 14, 27, 13);
  int32_t handle = 0;
  // Saves 3 by 3 pixels with both corners included. Row 4 was inverted above, so the copy has two
  // rows of 5 and then one of 250.
  SaveAreaF(2, 2, 4, 4, handle);
  RestoreAreaF(16, 26, handle);
  for (int dy = 0; dy < 3; ++dy)
    for (int dx = 0; dx < 3; ++dx) m.at(16 + dx, 26 + dy) = m.at(2 + dx, 2 + dy);

  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(picture().at(x, y), m.at(x, y)) << x << "," << y;

  // CaptureClientDib reads the window and not the picture, so the picture must be shown before the
  // BMP is made.
  ShowBitmapF();
  SaveWindowImage("pic.gif", false);
  SaveWindowImage("white.gif", true);
  SaveWindowImage("pic.pcx", false);
  SaveWindowImage("white.pcx", true);
  ASSERT_TRUE(WriteDibFile(*CaptureClientDib(window.MainWindow, 2), "pic.bmp"));

  const std::vector<int> drawn(m.px.begin(), m.px.end());
  std::vector<int> colours;  // the colour of every pixel
  std::vector<int> swapped;  // black and white exchanged
  // Builds the expected colours of the plain and the exchanged files side by side, three values
  // for each pixel. Only exact black and exact white change places.
  for (uint8_t v : m.px) {
    const gui::Rgb& c = APPLICATION_PALETTE[v];
    colours.insert(colours.end(), {c.red, c.green, c.blue});
    const bool black = c == gui::Rgb{0, 0, 0};
    const bool white = c == gui::Rgb{255, 255, 255};
    const int s = black ? 255 : 0;
    if (black || white) swapped.insert(swapped.end(), {s, s, s});
    else swapped.insert(swapped.end(), {c.red, c.green, c.blue});
  }
  const std::vector<int> palette = palette_values(APPLICATION_PALETTE);
  PaletteTable exchanged = APPLICATION_PALETTE;
  // The GIF writer exchanges each entry that is black or white, wherever it stands in the table,
  // and keeps the pixel indices. White, for example, is in both entry 1 and entry 16.
  for (gui::Rgb& c : exchanged) {
    if (c == gui::Rgb{0, 0, 0}) c = {255, 255, 255};
    else if (c == gui::Rgb{255, 255, 255}) c = {0, 0, 0};
  }

  // The order counts: the loop takes the first three, whose indices must equal those drawn, and
  // the PCX files follow at 3 and 4.
  const std::vector<std::string> names{"pic.gif", "white.gif", "pic.bmp", "pic.pcx", "white.pcx"};
  const std::vector<PillowImage> decoded = decode_with_pillow(names);
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string& name = names[k];
    const PillowImage& im = decoded[k];
    ASSERT_TRUE(im.ok) << name;
    EXPECT_EQ(im.mode, "P") << name;
    EXPECT_EQ(im.width, 32) << name;
    EXPECT_EQ(im.height, 32) << name;
    EXPECT_EQ(im.indices, drawn) << name;
    EXPECT_EQ(im.palette, name == "white.gif" ? palette_values(exchanged) : palette) << name;
  }
  EXPECT_EQ(decoded[0].format, "GIF");
  EXPECT_EQ(decoded[2].format, "BMP");

  // PCX pixels are the nearest palette entries of the picture's colours: compared by colour.
  const PillowImage& plain = decoded[3];
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.format, "PCX");
  EXPECT_EQ(plain.width, 32);
  EXPECT_EQ(plain.height, 32);
  EXPECT_EQ(plain.rgb, colours);
  EXPECT_EQ(plain.palette, palette);
  const PillowImage& white = decoded[4];
  EXPECT_EQ(white.rgb, swapped);
  EXPECT_EQ(std::vector<int>(white.palette.begin(), white.palette.begin() + 6),
            (std::vector<int>{255, 255, 255, 0, 0, 0}));
  // In the PCX file only entries 0 and 1 change places. That is enough because black and white
  // pixels are matched to the first equal entry, which is 0 or 1.
  EXPECT_EQ(std::vector<int>(white.palette.begin() + 6, white.palette.end()),
            std::vector<int>(palette.begin() + 6, palette.end()));
}

TEST_F(ImageFiles, TrueColourPicturesAsGif) {
  BRAXO_NEEDS_PILLOW();
  // One black pixel: clear code, index 0, end code, in 9 bits each.
  Dib one = *CreateDib(1, 1, 24);
  ASSERT_TRUE(WriteGifFile(one, "one.gif", false));
  const std::vector<uint8_t> b = file_bytes("one.gif");
  // The parts are 13 bytes of header and screen descriptor, 256 colours of 3 bytes, the image
  // descriptor of 10, the minimum code size, a block of 4 bytes with its length, and the end of
  // the blocks followed by the trailer.
  ASSERT_EQ(b.size(), 13u + 768 + 10 + 1 + 5 + 2);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF89a");
  // The top bit announces a global colour table, and the low three bits give its size, 2 to the
  // power 7 + 1 = 256.
  EXPECT_EQ(b[10], 0xF7);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 13, b.begin() + 19), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
  // The codes 256, 0 and 257 are packed from the lowest bit up. The 1 of 256 is bit 8, which
  // starts the second byte. Code 257 takes bits 18 to 26, so its two ones fall on bit 2 of the
  // third and of the fourth byte. The 27 bits need 4 bytes.
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 8, b.end()),
            (std::vector<uint8_t>{8, 4, 0x00, 0x01, 0x04, 0x04, 0, ';'}));
  ASSERT_TRUE(WriteGifFile(one, "one-white.gif", true));

  // 300 colours 20 apart: entries 2..254 hold the first 253 found (bottom row first) apart from
  // black; entry 255 keeps the application palette's.
  const int w = 20, h = 15;
  Dib many = *CreateDib(w, h, 24);
  // The digits of k in base 13, times 20, are red, green and blue, so the 300 colours differ. k =
  // 0 is black, and white never occurs because the largest value is 240.
  auto colour_of = [](int k) {
    return gui::Rgb{static_cast<uint8_t>(20 * (k % 13)), static_cast<uint8_t>(20 * ((k / 13) % 13)),
                    static_cast<uint8_t>(20 * (k / 169))};
  };
  // k = 0 goes to the left of the bottom row, so counting k upwards follows the order in which the
  // writer meets the pixels.
  for (int k = 0; k < w * h; ++k) set_true_colour(many, k % w, h - 1 - k / w, colour_of(k));
  ASSERT_TRUE(WriteGifFile(many, "many.gif", false));

  const std::vector<PillowImage> images = decode_with_pillow({"one.gif", "one-white.gif", "many.gif"});
  EXPECT_EQ(images[0].indices, std::vector<int>{0});
  const std::vector<int>& white = images[1].palette;
  ASSERT_GE(white.size(), 6u);
  EXPECT_EQ(std::vector<int>(white.begin(), white.begin() + 6), (std::vector<int>{255, 255, 255, 0, 0, 0}));
  const PillowImage& decoded = images[2];
  ASSERT_TRUE(decoded.ok);
  for (int i = 2; i <= 254; ++i) {
    // Black already has entry 0, so the colour k = 1 is the first to take a new entry, 2. Entry
    // 254 then holds k = 253, which is (120, 120, 20).
    const gui::Rgb c = colour_of(i - 1);
    EXPECT_EQ(decoded.palette[3 * i], c.red) << i;
    EXPECT_EQ(decoded.palette[3 * i + 1], c.green) << i;
    EXPECT_EQ(decoded.palette[3 * i + 2], c.blue) << i;
  }
  EXPECT_EQ(std::vector<int>(decoded.palette.begin() + 765, decoded.palette.end()), (std::vector<int>{0, 0, 0}));
  // Only k = 0 to 253 have an entry of exactly their colour. The remaining 46 colours came after
  // the table was full and are not compared.
  for (int k = 0; k <= 253; ++k) {
    // Converts the count from the bottom row into the decoder's count from the top: k = 0 becomes
    // 14 * 20 = 280.
    const int top_first = (h - 1 - k / w) * w + k % w;
    const gui::Rgb c = colour_of(k);
    EXPECT_EQ(decoded.rgb[3 * top_first], c.red) << k;
    EXPECT_EQ(decoded.rgb[3 * top_first + 1], c.green) << k;
    EXPECT_EQ(decoded.rgb[3 * top_first + 2], c.blue) << k;
  }
}

// Clear codes in the image data of a GIF written with minimum code size 8.
int clear_codes(const std::vector<uint8_t>& gif) {
  // The first block's length byte follows the header, a table of 256 colours, the image descriptor
  // and the code size byte. This holds only for a file with no extension block before the image.
  std::size_t pos = 13 + 768 + 10 + 1;
  std::vector<uint8_t> data;
  // Joins the data blocks into one stream, since a code may begin in one block and end in the
  // next. A length of 0 ends the chain; the file must be complete, because block lengths are not
  // checked against its end.
  while (pos < gif.size() && gif[pos] != 0) {
    data.insert(data.end(), gif.begin() + static_cast<std::ptrdiff_t>(pos) + 1,
                gif.begin() + static_cast<std::ptrdiff_t>(pos) + 1 + gif[pos]);
    pos += 1 + gif[pos];
  }
  // After a clear, codes are 9 bits wide and 258 is the first free one: 0 to 255 are the pixel
  // values, 256 is the clear code and 257 the end code.
  int clears = 0, size = 9, next = 258;
  bool first = true;
  for (std::size_t bit = 0; bit + size <= data.size() * 8;) {
    int code = 0;
    for (int k = 0; k < size; ++k, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
    if (code == 256) {
      ++clears;
      size = 9;
      next = 258;
      first = true;
      continue;
    }
    if (code == 257) break;
    // The first code after a clear adds no table entry, and each later one adds one. When next
    // reaches 512 the codes grow to 10 bits, and so on up to 12, where the width stays even with a
    // full table. A wrong width here would misread the codes that follow.
    if (!first && ++next == (1 << size) && size < 12) ++size;
    first = false;
  }
  return clears;
}

TEST_F(ImageFiles, AFullCodeTableClearsAndStillDecodesToTheSameIndices) {
  BRAXO_NEEDS_PILLOW();
  std::vector<uint8_t> indices(160 * 120);
  // A fixed seed gives the same picture on each run. The product wraps modulo 2 to the power 32,
  // and the upper 16 bits are used because the low bits of such a generator repeat quickly. Noise
  // of 37 values over 19200 pixels compresses badly, so the 4096 codes run out before the picture
  // ends.
  uint32_t seed = 12345;
  for (uint8_t& v : indices) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<uint8_t>((seed >> 16) % 37);
  }
  const Dib d = indexed_dib(160, 120, indices, APPLICATION_PALETTE);
  ASSERT_TRUE(WriteGifFile(d, "full.gif", false));
  EXPECT_GE(clear_codes(file_bytes("full.gif")), 2);  // the first and at least one more
  // The file goes through both our reader and Pillow, so an error shared by our writer and reader
  // would still show.
  const std::optional<Dib> back = ReadGifFile("full.gif");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(dib_indices(*back), std::vector<int>(indices.begin(), indices.end()));
  EXPECT_EQ(decode_with_pillow("full.gif").indices, std::vector<int>(indices.begin(), indices.end()));
}

TEST_F(ImageFiles, PcxRunsAndPalette) {
  BRAXO_NEEDS_PILLOW();
  PaletteTable red{};
  red[0] = {255, 0, 0};
  ASSERT_TRUE(WritePcxFile(indexed_dib(2, 1, {0, 0}, red), "red.pcx", false));
  std::vector<uint8_t> b = file_bytes("red.pcx");
  // The file is a header of 128 bytes, one run of two bytes, the marker 12 and the palette of 768
  // bytes.
  ASSERT_EQ(b.size(), 128u + 2 + 1 + 768);
  EXPECT_EQ(b[0], 10);
  EXPECT_EQ(b[3], 8);
  EXPECT_EQ(b[8], 1);   // x maximum W-1
  EXPECT_EQ(b[66], 2);  // bytes per line W
  EXPECT_EQ(b[65], 1);
  // A run is 192 plus its length, followed by the value: 194 and 15 are two pixels of 15. The
  // source index was 0; the writer looks up the colour red in the application palette and does not
  // copy the index.
  EXPECT_EQ(b[128], 194);
  EXPECT_EQ(b[129], 15);
  EXPECT_EQ(b[130], 12);

  PaletteTable tint{};
  tint[0] = APPLICATION_PALETTE[200];
  ASSERT_TRUE(WritePcxFile(indexed_dib(1, 1, {0}, tint), "tint.pcx", false));
  b = file_bytes("tint.pcx");
  EXPECT_EQ(b[66], 1);
  // A byte of 192 or more would be read as a run length, so the single pixel 200 must be written
  // as a run of one, 193 and 200. A bare 200 would announce a run of 8.
  EXPECT_EQ(b[128], 193);
  EXPECT_EQ(b[129], 200);

  Dib line = *CreateDib(70, 1, 24);
  for (int x = 0; x < 70; ++x) set_true_colour(line, x, 0, {10, 200, 30});
  ASSERT_TRUE(WritePcxFile(line, "line.pcx", true));
  b = file_bytes("line.pcx");
  ASSERT_EQ(b.size(), 128u + 4 + 1 + 768);
  // A run can count at most 63 pixels, so 70 become 63 and 7, two pairs of two bytes.
  EXPECT_EQ(b[128], 192 + 63);
  EXPECT_EQ(b[130], 192 + 7);
  EXPECT_EQ(b[129], b[131]);
  EXPECT_EQ(b[132], 12);
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 768, b.end() - 762), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0}));
  const PillowImage im = decode_with_pillow("line.pcx");
  // The exchange concerns black and white only, so this colour comes back as it was set.
  EXPECT_EQ(std::vector<int>(im.rgb.begin(), im.rgb.begin() + 3), (std::vector<int>{10, 200, 30}));
}

TEST_F(ImageFiles, OurReadersOnFilesMadeByAnotherProgram) {
  BRAXO_NEEDS_PILLOW();
  // Pillow makes four files and prints the pixels of each as one line, in the order g87, comment,
  // interlaced, p8; the indices into expected follow that order. The list pal has 2 + 14 = 16
  // colours.
  const std::string out = run_pillow(
      "pal = [0,0,0, 255,255,255] + [16*i % 256 for i in range(42)]\n"
      "def make(w, h, f):\n"
      "    im = Image.new('P', (w, h)); im.putpalette(pal)\n"
      "    im.putdata([f(x, y) for y in range(h) for x in range(w)]); return im\n"
      "a = make(10, 10, lambda x, y: (x + y) % 16)\n"
      "a.save('g87.gif')\n"
      "a.save('comment.gif', comment=b'made for the test')\n"
      "b = make(20, 20, lambda x, y: (3 * x + y) % 16)\n"
      "b.save('interlaced.gif')\n"
      "c = Image.new('P', (13, 7)); c.putpalette(list(range(256)) * 3)\n"
      "c.putdata([(7 * x + 3 * y) % 256 for y in range(7) for x in range(13)]); c.save('p8.pcx')\n"
      "for f in ('g87.gif', 'comment.gif', 'interlaced.gif', 'p8.pcx'):\n"
      "    print(' '.join(map(str, Image.open(f).getdata())))\n",
      {});
  std::istringstream lines(out);
  std::vector<std::vector<int>> expected;
  for (std::string line; std::getline(lines, line);) expected.push_back(testing_support::numbers(line));
  ASSERT_EQ(expected.size(), 4u);

  const std::vector<uint8_t> g87 = file_bytes("g87.gif");
  EXPECT_EQ(std::string(g87.begin(), g87.begin() + 6), "GIF87a");
  // The size field 3 stands for 2 to the power 3 + 1 = 16 entries.
  EXPECT_EQ(g87[10] & 7, 3);  // a global table of 16 colours
  // Both files hold the same picture, but the second also carries a comment block, which the
  // reader has to pass over.
  for (int k : {0, 1}) {
    const std::optional<Dib> d = ReadGifFile(k == 0 ? "g87.gif" : "comment.gif");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(DibWidth(*d), 10);
    EXPECT_EQ(DibHeight(*d), 10);
    EXPECT_EQ(dib_indices(*d), expected[static_cast<std::size_t>(k)]);
    // The colours come from the application palette and not from the file's own table; only the
    // indices are taken from the file.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(DibColour(*d, i), APPLICATION_PALETTE[static_cast<std::size_t>(i)]);
  }
  // Interlaced rows stay in the order in which they are stored.
  const std::vector<uint8_t> inter = file_bytes("interlaced.gif");
  // Makes sure that Pillow really wrote interlaced rows. The flags byte is the last of the image
  // descriptor, after 13 bytes of header and 16 colours of 3 bytes.
  EXPECT_NE(inter[13 + 48 + 9] & 0x40, 0);
  std::vector<int> stored_rows;
  // The four passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2. For 20 rows the
  // stored order is 0 8 16, 4 12, 2 6 10 14 18, and then the odd rows.
  for (int start : {0, 4, 2, 1})
    for (int r = start; r < 20; r += start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2)
      stored_rows.push_back(r);
  const std::optional<Dib> i = ReadGifFile("interlaced.gif");
  ASSERT_TRUE(i.has_value());
  const std::vector<int> got = dib_indices(*i);
  // Row 1 of our image is therefore compared with row 8 of the picture.
  for (int row = 0; row < 20; ++row)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(got[row * 20 + x], expected[2][stored_rows[row] * 20 + x]) << row << "," << x;

  // The width of 13 is odd, while the PCX format asks for an even number of bytes per line, so a
  // stored line can be longer than the picture is wide.
  const std::optional<Dib> p = LoadPcxFile("p8.pcx");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(DibWidth(*p), 13);
  EXPECT_EQ(dib_indices(*p), expected[3]);

  // A 16-colour file of four bit planes, 10 by 1, two bytes per plane, no runs.
  std::vector<uint8_t> planar(128, 0);
  planar[0] = 10;
  planar[2] = 1;
  planar[3] = 1;
  planar[8] = 9;   // x maximum
  planar[65] = 4;
  planar[66] = 2;
  // Plane bytes of 192 and more go as runs of one.
  planar.insert(planar.end(), {0xAA, 0x80, 193, 0xCC, 0x00, 193, 0xF0, 193, 0xC0, 0x00, 0x40});
  write_bytes("planar.pcx", planar);
  const std::optional<Dib> q = LoadPcxFile("planar.pcx");
  ASSERT_TRUE(q.has_value());
  // Plane p gives bit p of the index, the leftmost pixel being the top bit of a byte. Pixel 0 has
  // ones in 0xAA, 0xCC and 0xF0, so 1 + 2 + 4 = 7. Pixel 9 is bit 6 of the second bytes, set in
  // 0xC0 and 0x40, so 4 + 8 = 12.
  EXPECT_EQ(dib_indices(*q), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0, 5, 12}));
}

TEST_F(ImageFiles, ImagesAreDrawnStretchedIntoTheirRectangle) {
  open_window(32, 32);
  draw_into_picture();
  FillRectF(0, 0, 32, 32, 7);
  ASSERT_TRUE(WriteGifFile(indexed_dib(2, 2, {2, 3, 4, 5}, APPLICATION_PALETTE), "q.gif", false));
  // The 5 is the length of the name. The target leaves out column and row 14, so each of the four
  // source pixels covers 2 by 2 pixels.
  DrawImageFileF("q.gif", 5, 10, 10, 14, 14);
  EXPECT_EQ(picture().at(10, 10), 2);
  EXPECT_EQ(picture().at(13, 10), 3);
  EXPECT_EQ(picture().at(11, 13), 4);
  EXPECT_EQ(picture().at(12, 12), 5);
  EXPECT_EQ(picture().at(14, 14), 7);
  EXPECT_EQ(picture().at(9, 9), 7);
  ASSERT_TRUE(WriteDibFile(indexed_dib(1, 1, {9}, APPLICATION_PALETTE), "q.bmp"));
  DrawBitmapHandle(window.MainWindow, "q.bmp", 0, 0, 2, 2);
  EXPECT_EQ(picture().at(1, 1), 9);
  // One character over the limit of 200.
  const std::string long_name(201, 'x');
  ::testing::internal::CaptureStderr();
  DrawImageFileF(long_name, 201, 0, 0, 2, 2);
  SaveScreenGifF(long_name, 201, 0, 0, 0, 0, false);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Image file name longer than 200 characters"), std::string::npos);
  // The name must be refused as a whole: cutting it to 200 characters would write a file under
  // another name.
  EXPECT_FALSE(std::filesystem::exists(long_name.substr(0, 200)));
}

TEST_F(ImageFiles, TheScreenIsCapturedAtTheDisplaysDepth) {
  BRAXO_NEEDS_PILLOW();
  open_window(32, 32);
  draw_into_picture();
  FillRectF(0, 0, 32, 32, 5);
  FillRectF(1, 2, 3, 4, 200);
  ShowBitmapF();
  const std::optional<Dib> client = CaptureClientDib(window.MainWindow, 2);
  ASSERT_TRUE(client.has_value());
  EXPECT_EQ(DibWidth(*client), 32);
  EXPECT_EQ(DibHeight(*client), 32);
  EXPECT_EQ(DibBitCount(*client), 8);
  EXPECT_EQ(dib_index(*client, 1, 2), 200);
  EXPECT_EQ(dib_index(*client, 0, 0), 5);
  const gui::DisplayMetrics& m = gui::display();
  // Mode 1 takes the whole window and mode 2 the client area alone. The frame adds a border on the
  // left, the right and the bottom and a caption on top, so client pixel (1, 2) moves by the
  // border's width and the caption's height.
  const std::optional<Dib> whole = CaptureClientDib(window.MainWindow, 1);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(DibWidth(*whole), 32 + 2 * m.border_height);
  EXPECT_EQ(DibHeight(*whole), 32 + m.caption_height + m.border_height);
  EXPECT_EQ(dib_index(*whole, m.border_height + 1, m.caption_height + 2), 200);

  // Captures from here on are in true colour. The image in client was taken before and keeps its 8
  // bits, which the palette checks at the end need.
  gui::display().bits_per_pixel = 24;
  const std::optional<Dib> true_colour = CaptureClientDib(window.MainWindow, 2);
  EXPECT_EQ(DibBitCount(*true_colour), 24);
  EXPECT_EQ(dib_colour_at(*true_colour, 1, 2), APPLICATION_PALETTE[200]);
  SaveScreenImage("screen.gif", window.MainWindow, false);
  const PillowImage im = decode_with_pillow("screen.gif");
  ASSERT_TRUE(im.ok);
  const gui::Rgb c = APPLICATION_PALETTE[200];
  // Pixel (1, 2) starts at 3 * (2 * 32 + 1) = 195 in the list of colour values.
  EXPECT_EQ(std::vector<int>(im.rgb.begin() + 3 * (2 * 32 + 1), im.rgb.begin() + 3 * (2 * 32 + 1) + 3),
            (std::vector<int>{c.red, c.green, c.blue}));

  Dib swapped = *client;
  ExchangeBlackWhite(swapped);
  EXPECT_EQ(DibColour(swapped, 0), (gui::Rgb{255, 255, 255}));
  EXPECT_EQ(DibColour(swapped, 16), (gui::Rgb{0, 0, 0}));
  EXPECT_EQ(DibColour(swapped, 200), APPLICATION_PALETTE[200]);
}

struct BadFile {
  const char* name;
  // Left empty when no file is to be written, so that the name does not exist.
  std::vector<uint8_t> bytes;
  const char* message;  // before the box of the drawing
};

TEST_F(ImageFiles, BadFilesAreRefusedWithTheirMessageAndThePictureUnchanged) {
  open_window(32, 32);
  draw_into_picture();
  FillRectF(0, 0, 32, 32, 7);
  ASSERT_TRUE(WriteGifFile(indexed_dib(4, 4, std::vector<uint8_t>(16, 3), APPLICATION_PALETTE), "good.gif", false));
  const std::vector<uint8_t> gif = file_bytes("good.gif");
  const std::size_t image = 13 + 768;  // the image descriptor's ','
  // Copies the good file with one byte changed, so that a case has one reason to fail. Counted
  // from the descriptor's start, the width is at 5, the height at 7, the flags at 9 and the
  // minimum code size at 10.
  auto gif_with = [&](std::size_t at, uint8_t v) {
    std::vector<uint8_t> b = gif;
    b[at] = v;
    return b;
  };
  std::vector<uint8_t> two = gif;
  // Puts a second copy of the image, descriptor and data, in front of the trailer.
  two.insert(two.end() - 1, gif.begin() + static_cast<std::ptrdiff_t>(image), gif.end() - 1);
  std::vector<uint8_t> big = gif_with(image + 6, 0x03);  // 772 by 772 for the data of 4 by 4
  big[image + 8] = 0x03;

  ASSERT_TRUE(WritePcxFile(indexed_dib(4, 2, std::vector<uint8_t>(8, 3), APPLICATION_PALETTE), "good.pcx", false));
  const std::vector<uint8_t> pcx = file_bytes("good.pcx");
  auto pcx_with = [&](std::size_t at, uint8_t v) {
    std::vector<uint8_t> b = pcx;
    b[at] = v;
    return b;
  };
  // The y maximum becomes 0xEA01 = 59905, while the data hold only two lines.
  std::vector<uint8_t> tall = pcx_with(11, 0xEA);  // 60000 lines

  ASSERT_TRUE(WriteDibFile(indexed_dib(4, 2, std::vector<uint8_t>(8, 3), APPLICATION_PALETTE), "good.bmp"));
  const std::vector<uint8_t> bmp = file_bytes("good.bmp");
  auto bmp_with = [&](std::size_t at, uint8_t v) {
    std::vector<uint8_t> b = bmp;
    b[at] = v;
    return b;
  };
  // Sets the count of used colours to 0x0101, one more than an 8-bit index can name.
  std::vector<uint8_t> colours = bmp_with(46, 0x01);  // 257 colours
  colours[47] = 0x01;

  // In code.gif a minimum code size of 12 would start with codes of 13 bits, over the limit of 12.
  // In narrow.pcx lines of 3 bytes cannot hold 4 pixels. The PCX cases have no message of their
  // own, so only the common one is expected.
  const std::vector<BadFile> cases = {
      {"sig.gif", gif_with(4, '8'), "Not a GIF file sig.gif\n"},
      {"short.gif", std::vector<uint8_t>(gif.begin(), gif.begin() + 10), "Not a GIF file short.gif\n"},
      {"code.gif", gif_with(image + 10, 12), "Corrupt GIF image\n"},
      {"zero.gif", gif_with(image + 5, 0), "Image size is 0\n"},
      {"two.gif", two, "Image count > 1 is not yet supported!\n"},
      {"cut.gif", std::vector<uint8_t>(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(image) + 13),
       "Corrupt GIF image\n"},
      {"local.gif", gif_with(image + 9, 0x80), "Local color map is not yet supported\n"},
      {"label.gif", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, '!'},
       "Unable to read extention block\n"},
      {"desc.gif", std::vector<uint8_t>(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(image) + 5),
       "Unable to read left/top/width/height\n"},
      {"past.gif", big, "Corrupt GIF image\n"},
      {"noimage.gif", std::vector<uint8_t>(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(image)),
       "Corrupt GIF image\n"},
      {"missing.gif", {}, "Unable to open file missing.gif\n"},
      {"rgb.pcx", pcx_with(65, 3), ""},
      {"short.pcx", std::vector<uint8_t>(pcx.begin(), pcx.begin() + 100), ""},
      {"narrow.pcx", pcx_with(66, 3), ""},
      {"wide.pcx", pcx_with(8, 0xFF), ""},  // 256 wide for lines of 4 bytes
      {"xmin.pcx", pcx_with(4, 5), ""},     // x minimum above x maximum
      {"cut.pcx", std::vector<uint8_t>(pcx.begin(), pcx.begin() + 129), ""},
      {"tall.pcx", tall, ""},
      {"long.pcx", pcx_with(67, 0x10), ""},  // 4098 bytes per line
      {"sig.bmp", bmp_with(1, 'X'), "Not a BMP file sig.bmp\n"},
      {"short.bmp", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 30), "Not a BMP file short.bmp\n"},
      {"old.bmp", bmp_with(14, 12), "Unsupported BMP file old.bmp\n"},
      {"colours.bmp", colours, "Unsupported BMP file colours.bmp\n"},
      {"packed.bmp", bmp_with(30, 1), "Unsupported BMP file packed.bmp\n"},
      {"past.bmp", bmp_with(22, 200), "Corrupt BMP file past.bmp\n"},
  };
  for (const BadFile& k : cases) {
    if (!k.bytes.empty()) write_bytes(k.name, k.bytes);
    const std::string name = k.name;
    ::testing::internal::CaptureStderr();
    if (name.ends_with(".bmp")) {
      DrawBitmapHandle(window.MainWindow, name, 0, 0, 32, 32);
    } else {
      DrawImageFile(window.MainWindow, name, 0, 0, 32, 32);
    }
    // The file's own message comes first and the common one after it, because the drawing goes on
    // to find that it has no image.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(k.message) + "Error: There's no Bitmap to draw!\n")
        << name;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_EQ(picture().at(x, y), 7) << name;
  }
  // The good files draw.
  DrawImageFile(window.MainWindow, "good.pcx", 0, 0, 4, 2);
  DrawBitmapHandle(window.MainWindow, "good.bmp", 4, 4, 8, 6);
  DrawImageFile(window.MainWindow, "good.gif", 10, 10, 14, 14);
  EXPECT_EQ(picture().at(3, 1), 3);
  EXPECT_EQ(picture().at(7, 5), 3);
  EXPECT_EQ(picture().at(13, 13), 3);
}

TEST_F(ImageFiles, AFailedWriteLeavesNoFile) {
  const Dib d = indexed_dib(64, 64, std::vector<uint8_t>(64 * 64, 0), APPLICATION_PALETTE);
  // A header of zeros describes an image of 0 by 0 pixels, which is refused before a file is
  // created.
  Dib empty;
  empty.block.assign(DIB_HEADER_SIZE, 0);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteGifFile(empty, "empty.gif", false));
  EXPECT_FALSE(WriteGifFile(d, "no/such/dir/x.gif", false));
  // On Linux /dev/full can be opened, but writing to it fails as on a full disk, which reaches the
  // error path after the file is open.
  EXPECT_FALSE(WriteGifFile(d, "/dev/full", false));
  EXPECT_FALSE(WriteDibFile(d, "/dev/full"));
  EXPECT_FALSE(WritePcxFile(d, "/dev/full", false));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Image size is 0\nUnable to create file no/such/dir/x.gif\nUnable to write file /dev/full\n"
            "Unable to write file /dev/full\nError: Error writing PCX file\n");
  EXPECT_FALSE(std::filesystem::exists("empty.gif"));
  // The removal after a failed write must not extend to a device: it is still there after three
  // failed writes.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

  // A file that cannot grow past 500 bytes: the writing fails half-way and the file goes.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Passing the size limit raises SIGXFSZ, which by default ends the process. It is ignored before
  // the limit is set, so that the write fails with an error instead.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered; the hard limit stays, so the old value can be set again. 500
  // bytes is less than the 768 of a GIF or PCX palette alone.
  small.rlim_cur = 500;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ::testing::internal::CaptureStderr();
  const bool gif = WriteGifFile(d, "big.gif", false);
  const bool pcx = WritePcxFile(d, "big.pcx", false);
  const bool bmp = WriteDibFile(d, "big.bmp");
  // The limit applies to whatever file the process writes, so it is lifted before the expectations
  // are checked, and only then is the signal's old handling put back.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Unable to write file big.gif\nError: Error writing PCX file\nUnable to write file big.bmp\n");
  EXPECT_FALSE(gif || pcx || bmp);
  for (const char* name : {"big.gif", "big.pcx", "big.bmp"}) EXPECT_FALSE(std::filesystem::exists(name)) << name;
}

}  // namespace
}  // namespace braxo
