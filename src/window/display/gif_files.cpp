// GIF reading and writing with their LZW coders.
#include "window/display/gif_files.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "window/display/image_bytes.hpp"

namespace braxo {

namespace {

// Converts between GIF files and DIBs. ReadGifFile walks the file's blocks with one shared
// position, lets decode pull codes through SubBlocks and then stores the pixels bottom row first
// in an 8-bit DIB. WriteGifFile first turns the DIB into one palette index per pixel, top row
// first, then assembles the whole file in memory, with encode packing its codes through
// CodeWriter, and writes it in one go. Encoder and decoder must agree on when the code width grows
// and when the table restarts.
constexpr int MAX_CODES = 4096;
constexpr int MAX_CODE_BITS = 12;
constexpr int LARGEST_MIN_CODE_SIZE = 11;
constexpr std::size_t SCREEN_DESCRIPTOR_END = 13;  // 6-byte signature + 7-byte descriptor
constexpr std::size_t IMAGE_DESCRIPTOR = 9;
constexpr int HASH_SIZE = 5003;
// A sub-block's length is stored in one byte, so this must not exceed 255.
constexpr int SUB_BLOCK = 254;
constexpr int CLEAR_CODE = 256;  // for the minimum code size 8 the writer uses
constexpr int END_CODE = 257;
constexpr int FIRST_FREE = 258;

// The image data's sub-blocks read as one stream of bytes.
class SubBlocks {
 public:
  SubBlocks(const std::vector<uint8_t>& bytes, std::size_t& pos) : bytes_(bytes), pos_(pos) {}
  // The next data byte; -1 at the block terminator or the end of the file.
  int next() {
    if (ended_) return -1;
    // At a block boundary the next byte is a length, not data; a length of 0 is the terminator.
    // The second size test further down catches a file that breaks off inside a block.
    if (left_ == 0) {
      if (pos_ >= bytes_.size()) return end();
      left_ = bytes_[pos_++];
      if (left_ == 0) return end();
    }
    if (pos_ >= bytes_.size()) return end();
    --left_;
    return bytes_[pos_++];
  }
  // Passes over what is left of the data up to and including the terminator.
  void skip_rest() {
    while (next() >= 0) {
    }
  }

 private:
  int end() {
    ended_ = true;
    return -1;
  }
  const std::vector<uint8_t>& bytes_;
  std::size_t& pos_;
  int left_ = 0;
  bool ended_ = false;
};

// LZW decoding into `pixels` until `count` pixels are out or the codes end.
void decode(SubBlocks& data, int min_code_size, uint64_t count, std::vector<uint8_t>& pixels) {
  const int clear = 1 << min_code_size;
  const int end = clear + 1;
  int next_free = clear + 2;
  int size = min_code_size + 1;
  std::array<uint16_t, MAX_CODES> prefix{};
  std::array<uint8_t, MAX_CODES> suffix{};
  std::array<uint8_t, MAX_CODES + 1> stack{};
  for (int i = 0; i < clear; ++i) suffix[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
  uint32_t bits = 0;
  int held = 0;
  int previous = -1;
  uint8_t first = 0;
  while (pixels.size() < count) {
    // Codes are packed low bits first, so new bytes go in above the held bits. At most 11 bits are
    // held before a byte is added, giving 19 at most, which fits the 32-bit buffer.
    while (held < size) {
      const int b = data.next();
      if (b < 0) return;
      bits |= static_cast<uint32_t>(b) << held;
      held += 8;
    }
    const int code = static_cast<int>(bits & ((1u << size) - 1));
    bits >>= size;
    held -= size;
    if (code == clear) {
      size = min_code_size + 1;
      next_free = clear + 2;
      previous = -1;
      continue;
    }
    // A code equal to next_free is still allowed, since it names the string about to be added; a
    // larger one has no entry yet.
    if (code == end || code > next_free) return;
    if (previous < 0) {
      if (code >= clear) return;  // a first code must be a byte
      pixels.push_back(static_cast<uint8_t>(code));
      previous = code;
      first = static_cast<uint8_t>(code);
      continue;
    }
    // A full table that goes on without a clear code is corrupt.
    if (next_free >= MAX_CODES) return;
    std::size_t depth = 0;
    int current = code;
    // The code names the entry this very step will create: the previous string followed by its own
    // first byte. With minimum code size 8, pixels 5 5 5 arrive as codes 5 and 258; at 258 the
    // stack gets 5 and then the previous string 5, giving the last two pixels.
    if (code == next_free) {
      stack[depth++] = first;
      current = previous;
    }
    // Walks the string from its last byte to its first, hence the stack to reverse it. An entry's
    // prefix is a lower code than its own, so the walk ends. The depth test leaves one place for
    // the byte pushed after the loop.
    while (current >= clear) {
      if (depth >= stack.size() - 1) return;
      stack[depth++] = suffix[static_cast<std::size_t>(current)];
      current = prefix[static_cast<std::size_t>(current)];
    }
    stack[depth++] = static_cast<uint8_t>(current);
    first = static_cast<uint8_t>(current);
    while (depth > 0 && pixels.size() < count) pixels.push_back(stack[--depth]);
    prefix[static_cast<std::size_t>(next_free)] = static_cast<uint16_t>(previous);
    suffix[static_cast<std::size_t>(next_free)] = first;
    ++next_free;
    // The width grows as soon as the next entry needs it: when next_free reaches 512, codes go
    // from 9 to 10 bits. At 12 bits it stays.
    if (next_free == (1 << size) && size < MAX_CODE_BITS) ++size;
    previous = code;
  }
}

bool fail(std::string_view message, std::string_view path = {}) {
  image_message(message, path);
  return false;
}

// Codes packed least significant bit first into sub-blocks of 254 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(std::vector<uint8_t>& out) : out_(out) {}
  // Fewer than 8 bits remain after each call, so a 12-bit code makes at most 19 and fits the
  // buffer. Each code must be put with the width the decoder will expect at that point.
  void put(int code, int size) {
    bits_ |= static_cast<uint32_t>(code) << held_;
    held_ += size;
    while (held_ >= 8) {
      byte(static_cast<uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      held_ -= 8;
    }
  }
  // Pads the last partial byte with zero bits and writes out the short final packet. It must be
  // called once after the last code; the terminating zero length is left to the caller.
  void finish() {
    if (held_ > 0) byte(static_cast<uint8_t>(bits_ & 0xFF));
    bits_ = 0;
    held_ = 0;
    if (!packet_.empty()) flush();
  }

 private:
  void byte(uint8_t b) {
    packet_.push_back(b);
    if (packet_.size() == SUB_BLOCK) flush();
  }
  void flush() {
    out_.push_back(static_cast<uint8_t>(packet_.size()));
    out_.insert(out_.end(), packet_.begin(), packet_.end());
    packet_.clear();
  }
  std::vector<uint8_t>& out_;
  std::vector<uint8_t> packet_;
  uint32_t bits_ = 0;
  int held_ = 0;
};

// LZW encoding of 8-bit indices with a hash table of 5003 slots.
void encode(const std::vector<uint8_t>& indices, std::vector<uint8_t>& out) {
  std::vector<int> codes(HASH_SIZE, 0);
  std::vector<int> prefixes(HASH_SIZE, 0);
  std::vector<uint8_t> suffixes(HASH_SIZE, 0);
  CodeWriter writer(out);
  int size = 9;
  int max_code = (1 << size) - 1;
  int next_free = FIRST_FREE;
  auto output = [&](int code) {
    writer.put(code, size);
    // next_free has not yet been raised for the current string, so the width changes after the
    // code is written, in step with the decoder, which adds each entry one code later. At 12 bits
    // the limit is 4096 instead of 4095, which prevents a 13th bit.
    if (next_free > max_code) {
      ++size;
      max_code = size == MAX_CODE_BITS ? MAX_CODES : (1 << size) - 1;
    }
  };
  writer.put(CLEAR_CODE, size);
  int prefix = indices.front();
  for (std::size_t n = 1; n < indices.size(); ++n) {
    const int c = indices[n];
    // The largest value is 255 * 16 + 4095 = 8175, so one subtraction of 5003 brings it into the
    // table.
    int k = c * 16 + prefix;
    if (k > HASH_SIZE - 1) k -= HASH_SIZE;
    const int step = k == 0 ? 1 : HASH_SIZE - k;
    bool matched = false;
    // Code 0 marks an empty slot, which works because stored codes begin at 258. At most 3838
    // strings (258 to 4095) share 5003 slots, and 5003 is prime, so stepping by a fixed amount
    // reaches a free slot.
    while (codes[static_cast<std::size_t>(k)] != 0) {
      if (prefixes[static_cast<std::size_t>(k)] == prefix &&
          suffixes[static_cast<std::size_t>(k)] == c) {
        prefix = codes[static_cast<std::size_t>(k)];
        matched = true;
        break;
      }
      k -= step;
      if (k < 0) k += HASH_SIZE;
    }
    if (matched) continue;
    output(prefix);
    // The table is full, so the current string is not added; a clear code, still in the old width,
    // makes both sides start again at 9 bits. The hash slots must be emptied too, or old codes
    // would be matched after the restart.
    if (next_free > MAX_CODES - 1) {
      std::fill(codes.begin(), codes.end(), 0);
      writer.put(CLEAR_CODE, size);
      size = 9;
      max_code = (1 << size) - 1;
      next_free = FIRST_FREE;
    } else {
      codes[static_cast<std::size_t>(k)] = next_free++;
      prefixes[static_cast<std::size_t>(k)] = prefix;
      suffixes[static_cast<std::size_t>(k)] = static_cast<uint8_t>(c);
    }
    // The pixel that did not fit starts the next string, after a clear as well.
    prefix = c;
  }
  output(prefix);
  writer.put(END_CODE, size);
  writer.finish();
}

std::optional<Dib> no_picture(std::string_view message) {
  image_message(message);
  return std::nullopt;
}

}  // namespace

// Takes colours in the order they are met, not by frequency, so a picture with many colours fills
// the table from its bottom rows. Writer and table must agree on the swapped order: pure red is
// held as (0, 0, 255).
PaletteTable colour_table_from_picture(const Dib& d) {
  constexpr int NEAR = 25;        // a colour closer than this to a kept one is not kept
  constexpr int MOST_KEPT = 255;  // entries 0..254
  PaletteTable t = APPLICATION_PALETTE;
  t[0] = {0, 0, 0};
  t[1] = {255, 255, 255};
  int filled = 2;
  const int32_t w = DibWidth(d);
  const int32_t h = DibHeight(d);
  for (int32_t row = h - 1; row >= 0 && filled < MOST_KEPT; --row) {
    for (int32_t x = 0; x < w && filled < MOST_KEPT; ++x) {
      const gui::Rgb c = dib_colour_at(d, x, row);
      bool near = false;
      for (int i = 0; i < filled && !near; ++i)
        near = squared_distance(t[static_cast<std::size_t>(i)], c.blue, c.green, c.red) < NEAR;
      if (!near) t[static_cast<std::size_t>(filled++)] = {c.blue, c.green, c.red};
    }
  }
  return t;
}

std::optional<Dib> ReadGifFile(std::string_view path) {
  std::vector<uint8_t> bytes;
  if (!read_whole_file(path, bytes)) {
    image_message("Unable to open file %s\n", path);
    return std::nullopt;
  }
  auto signature = [&](std::string_view s) {
    return std::equal(s.begin(), s.end(), bytes.begin(), [](char a, uint8_t b) { return a == static_cast<char>(b); });
  };
  // The size test must come first, because signature reads the leading bytes without checking
  // their number. The letter after 87 or 89 is not compared.
  if (bytes.size() < SCREEN_DESCRIPTOR_END || !(signature("GIF87") || signature("GIF89"))) {
    image_message("Not a GIF file %s\n", path);
    return std::nullopt;
  }
  std::size_t pos = SCREEN_DESCRIPTOR_END;
  const uint8_t packed = bytes[10];
  // The low three bits give the size of the colour table, which is skipped: 7 means 2 << 7 = 256
  // entries, or 768 bytes. If that passes the end of the file, the loop does not run and the
  // missing image is reported.
  if (packed & 0x80) pos += 3 * (std::size_t{2} << (packed & 7));

  bool have_image = false;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
  while (pos < bytes.size()) {
    const uint8_t introducer = bytes[pos++];
    if (introducer == ';') break;
    if (introducer == '!') {
      if (pos >= bytes.size()) return no_picture("Unable to read extention block\n");
      ++pos;  // the label: graphic control, comment and every other extension are passed over
      // The temporary object moves pos itself by reference, so the loop goes on right behind the
      // extension's terminator.
      SubBlocks(bytes, pos).skip_rest();
    } else if (introducer == ',') {
      if (have_image) return no_picture("Image count > 1 is not yet supported!\n");
      if (bytes.size() - pos < IMAGE_DESCRIPTOR)
        return no_picture("Unable to read left/top/width/height\n");
      width = get_u16(&bytes[pos + 4]);
      height = get_u16(&bytes[pos + 6]);
      const uint8_t image_packed = bytes[pos + 8];
      pos += IMAGE_DESCRIPTOR;
      const uint64_t count = static_cast<uint64_t>(width) * height;
      if (count == 0) return no_picture("Image size is 0\n");
      if (image_packed & 0x80) return no_picture("Local color map is not yet supported\n");
      // A file ending here gives 0, which the range test below rejects.
      const int min_code_size = pos < bytes.size() ? bytes[pos++] : 0;
      if (min_code_size < 1 || min_code_size > LARGEST_MIN_CODE_SIZE)
        return no_picture("Corrupt GIF image\n");
      SubBlocks data(bytes, pos);
      // The pixel vector grows as data arrives instead of being sized from the declared width and
      // height, so memory can run out in the middle of decoding.
      try {
        decode(data, min_code_size, count, pixels);
      } catch (const std::bad_alloc&) {
        return no_picture("Unable to allocate memory\n");
      }
      if (pixels.size() < count) return no_picture("Corrupt GIF image\n");
      // decode stops once it has enough pixels, often before the end code. The same object has to
      // finish the data, as it knows how much of the current sub-block is left.
      data.skip_rest();
      have_image = true;
    }
    // any other byte is passed over
  }
  if (!have_image) return no_picture("Corrupt GIF image\n");

  std::optional<Dib> d = CreateDib(static_cast<int32_t>(width), static_cast<int32_t>(height), 8);
  if (!d) return no_picture("Unable to allocate memory\n");
  for (int i = 0; i < 256; ++i) SetDibColour(*d, i, APPLICATION_PALETTE[static_cast<std::size_t>(i)]);
  const std::size_t stride = DibRowStride(*d);
  // GIF stores the top row first and the DIB the bottom row: with height 3, row 0 goes to offset 2
  // * stride. Each row starts at a multiple of the stride, which may exceed the width.
  for (uint32_t row = 0; row < height; ++row)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row) * width, width,
                DibBits(*d) + stride * (height - 1 - row));
  return d;
}

bool WriteGifFile(const Dib& d, std::string_view path, bool white) {
  const int32_t w = DibWidth(d);
  const int32_t h = DibHeight(d);
  if (w <= 0 || h <= 0) return fail("Image size is 0\n");
  const gui::Rgb black{0, 0, 0};
  const gui::Rgb whitest{255, 255, 255};

  std::array<gui::Rgb, 256> written{};
  std::vector<uint8_t> indices(static_cast<std::size_t>(w) * h);
  if (DibBitCount(d) == 24) {
    const PaletteTable t = colour_table_from_picture(d);
    // Only the written colours are exchanged; t keeps black at 0 and white at 1, so the pixels are
    // still matched against the true colours.
    written[0] = white ? whitest : black;
    written[1] = white ? black : whitest;
    for (int i = 2; i < 256; ++i) {
      const gui::Rgb& e = t[static_cast<std::size_t>(i)];
      // Swaps red and blue back, since t holds its entries as (blue, green, red).
      written[static_cast<std::size_t>(i)] = {e.blue, e.green, e.red};
    }
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const gui::Rgb c = dib_colour_at(d, x, y);
        indices[static_cast<std::size_t>(y) * w + x] =
            static_cast<uint8_t>(nearest_table_entry(t, c.blue, c.green, c.red));
      }
  } else {
    for (int i = 0; i < std::min(DibNumColours(d), 256); ++i) {
      gui::Rgb c = DibColour(d, i);
      // The else matters: without it a black entry turned white would be turned black again. Only
      // exact black and white are exchanged. Entries beyond the DIB's own colours keep their
      // initial value.
      if (white && c == black) c = whitest;
      else if (white && c == whitest) c = black;
      written[static_cast<std::size_t>(i)] = c;
    }
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        indices[static_cast<std::size_t>(y) * w + x] = static_cast<uint8_t>(dib_index(d, x, y));
  }

  std::vector<uint8_t> out;
  // The fixed parts take 13 + 768 + 10 + 1 + 2 = 794 bytes, and codes have at most 12 bits, so two
  // bytes per pixel leave room for the length bytes.
  out.reserve(800 + indices.size() * 2);
  for (char c : std::string_view("GIF89a")) put_u8(out, static_cast<uint8_t>(c));
  put_u16(out, static_cast<unsigned>(w));
  put_u16(out, static_cast<unsigned>(h));
  // Announces a global table of 256 entries, matching the 768 bytes written below; ReadGifFile
  // decodes the same bits.
  put_u8(out, 0xF7);
  put_u8(out, 0);
  put_u8(out, 0);
  for (const gui::Rgb& c : written) {
    put_u8(out, c.red);
    put_u8(out, c.green);
    put_u8(out, c.blue);
  }
  put_u8(out, ',');
  put_u16(out, 0);
  put_u16(out, 0);
  put_u16(out, static_cast<unsigned>(w));
  put_u16(out, static_cast<unsigned>(h));
  put_u8(out, 0);
  // The minimum code size must stay 8, because encode's clear code 256, end code 257 and first
  // width of 9 bits depend on it.
  put_u8(out, 8);
  encode(indices, out);
  put_u8(out, 0);
  put_u8(out, ';');

  switch (write_whole_file(path, out)) {
    case FileWrite::Written: return true;
    case FileWrite::NotCreated: return fail("Unable to create file %s\n", path);
    case FileWrite::NotWritten: return fail("Unable to write file %s\n", path);
  }
  return false;
}

}  // namespace braxo
