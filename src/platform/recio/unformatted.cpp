// Unformatted transfers: sequential records framed by 4-byte little-endian lengths, and
// direct-access records of recl bytes. Values move as their bytes, so every round trip
// is exact.
#include <sys/stat.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/recio/recio.hpp"
#include "platform/recio/unit_table.hpp"

namespace braxo::recio {

// Moves lists of typed items to and from binary files in two layouts. A sequential record carries
// its length before and after the data: write_unformatted sizes the items first, because the
// leading length goes out ahead of them, and read_next_record checks both copies. A direct record
// stores no length, so write_record and read_record work on a full recl bytes in the unit's
// buffer. Both layouts share put_items and get_items, which receive the actual byte transfer as a
// callable. A unit's form and access are checked before its file is touched.
static_assert(std::endian::native == std::endian::little,
              "unformatted records are little-endian and written as the host stores values");

namespace {

using detail::Unit;

// The largest length accepted in either direction, 2147483647 bytes: a longer record is refused on
// writing, and a larger header is taken as damage on reading. It also keeps the cast to the 32-bit
// marker lossless.
constexpr uint64_t MAX_RECORD_BYTES = 0x7fffffffu;

// Must give exactly the number of bytes that put_items sends for the same item, since the leading
// marker is written from this sum before the data. Logicals count 4 bytes each whatever they
// occupy in memory, so three bools make 12. Texts count their characters only; no length or
// terminator is stored for them.
uint64_t item_bytes(const OutItem& item) {
  switch (item.kind()) {
    case OutItem::Kind::Int32:
    case OutItem::Kind::Real32:
    case OutItem::Kind::Logical: return 4;
    case OutItem::Kind::Int64:
    case OutItem::Kind::Real64: return 8;
    case OutItem::Kind::Text: return item.text().size();
    case OutItem::Kind::Int32Array:
    case OutItem::Kind::Real32Array:
    case OutItem::Kind::LogicalArray:
    case OutItem::Kind::LogicalWordArray: return 4 * item.count();
    case OutItem::Kind::Real64Array: return 8 * item.count();
    case OutItem::Kind::TextArray: {
      uint64_t n = 0;
      const auto* texts = static_cast<const std::string*>(item.data());
      for (size_t i = 0; i < item.count(); ++i) n += texts[i].size();
      return n;
    }
  }
  return 0;
}

uint64_t record_bytes(std::span<const OutItem> items) {
  uint64_t n = 0;
  for (const OutItem& item : items) n += item_bytes(item);
  return n;
}

// Writes the items' bytes through put(const void*, size_t) -> bool.
template <class Put>
bool put_items(std::span<const OutItem> items, Put&& put) {
  for (const OutItem& item : items) {
    switch (item.kind()) {
      case OutItem::Kind::Int32: {
        const auto v = static_cast<int32_t>(item.int_value());
        if (!put(&v, 4)) return false;
        break;
      }
      case OutItem::Kind::Int64: {
        const int64_t v = item.int_value();
        if (!put(&v, 8)) return false;
        break;
      }
      case OutItem::Kind::Real32: {
        const uint32_t bits = item.real32_bits();
        if (!put(&bits, 4)) return false;
        break;
      }
      case OutItem::Kind::Real64: {
        const double v = item.real_value();
        if (!put(&v, 8)) return false;
        break;
      }
      case OutItem::Kind::Logical: {
        const int32_t v = item.int_value() != 0 ? -1 : 0;
        if (!put(&v, 4)) return false;
        break;
      }
      case OutItem::Kind::Text:
        if (!put(item.text().data(), item.text().size())) return false;
        break;
      case OutItem::Kind::Int32Array:
      case OutItem::Kind::Real32Array:
      case OutItem::Kind::Real64Array:
        if (!put(item.data(), static_cast<size_t>(item_bytes(item)))) return false;
        break;
      case OutItem::Kind::LogicalArray:
      case OutItem::Kind::LogicalWordArray: {
        // Logicals are stored as -1 or 0, a chunk at a time.
        int32_t words[256];
        const bool from_bool = item.kind() == OutItem::Kind::LogicalArray;
        for (size_t done = 0; done < item.count();) {
          // The last chunk may be short: 600 logicals go out as 256, 256 and 88 words.
          const size_t n = item.count() - done < 256 ? item.count() - done : 256;
          for (size_t i = 0; i < n; ++i) {
            // Words are judged by their lowest bit, so 2 is stored as 0 and 3 as -1, the same rule
            // get_items applies on the way back.
            const bool v = from_bool ? static_cast<const bool*>(item.data())[done + i]
                                     : (static_cast<const int32_t*>(item.data())[done + i] & 1);
            words[i] = v ? -1 : 0;
          }
          if (!put(words, 4 * n)) return false;
          done += n;
        }
        break;
      }
      case OutItem::Kind::TextArray: {
        const auto* texts = static_cast<const std::string*>(item.data());
        for (size_t i = 0; i < item.count(); ++i) {
          if (!put(texts[i].data(), texts[i].size())) return false;
        }
        break;
      }
    }
  }
  return true;
}

void normalise_logical_words(int32_t* words, size_t n) {
  for (size_t i = 0; i < n; ++i) words[i] = (words[i] & 1) ? -1 : 0;
}

// Fills the items from the front of a record of `remaining` bytes through
// get(void*, size_t) -> bool; IO_END_OF_RECORD when the record is too short for them.
template <class Get>
int get_items(std::span<const InItem> items, uint64_t& remaining, Get&& get) {
  // An item that does not fit takes nothing, so `remaining` still tells the caller how many bytes
  // to skip. A request for zero bytes succeeds without calling get.
  auto take = [&](void* dst, uint64_t n) -> int {
    if (n > remaining) return IO_END_OF_RECORD;
    if (n > 0 && !get(dst, static_cast<size_t>(n))) return IO_BAD_RECORD;
    remaining -= n;
    return IO_OK;
  };
  for (const InItem& item : items) {
    int status = IO_OK;
    switch (item.kind()) {
      case InItem::Kind::Int32:
      case InItem::Kind::Real32:
      case InItem::Kind::Int32Array:
      case InItem::Kind::Real32Array:
        status = take(item.data(), 4 * uint64_t{item.count()});
        break;
      case InItem::Kind::Real64:
      case InItem::Kind::Real64Array:
        status = take(item.data(), 8 * uint64_t{item.count()});
        break;
      case InItem::Kind::Logical: {
        int32_t word = 0;
        status = take(&word, 4);
        // The word goes through a local because the target is a bool, which has no room for the
        // four stored bytes.
        if (status == IO_OK) *static_cast<bool*>(item.data()) = (word & 1) != 0;
        break;
      }
      case InItem::Kind::LogicalWord:
      case InItem::Kind::LogicalWordArray:
        status = take(item.data(), 4 * uint64_t{item.count()});
        if (status == IO_OK) normalise_logical_words(static_cast<int32_t*>(item.data()), item.count());
        break;
      case InItem::Kind::Text:
      case InItem::Kind::TextArray: {
        auto* texts = static_cast<std::string*>(item.data());
        for (size_t i = 0; i < item.count() && status == IO_OK; ++i) {
          // An empty text takes the rest of the record.
          if (texts[i].empty()) texts[i].resize(static_cast<size_t>(remaining));
          // A text that already has a size takes that many bytes. In a 12-byte record, an Int32
          // followed by an empty text leaves 8 characters for the text; a second empty text then
          // stays empty, and a number after it gives IO_END_OF_RECORD.
          status = take(texts[i].data(), texts[i].size());
        }
        break;
      }
    }
    if (status != IO_OK) return status;
  }
  return IO_OK;
}

bool read_exact(std::FILE* fp, void* dst, size_t n) { return std::fread(dst, 1, n, fp) == n; }

// Passes over n bytes of the current record.
bool skip_bytes(Unit& u, uint64_t n) {
  if (n == 0) return true;
  // A seek past the end of a regular file succeeds, so this result alone does not prove that the
  // bytes exist; read_next_record compares the length with the file size beforehand.
  if (u.seekable) return ::fseeko(u.fp, static_cast<off_t>(n), SEEK_CUR) == 0;
  char sink[4096];
  while (n > 0) {
    const size_t chunk = n < sizeof(sink) ? static_cast<size_t>(n) : sizeof(sink);
    if (!read_exact(u.fp, sink, chunk)) return false;
    n -= chunk;
  }
  return true;
}

}  // namespace

int write_unformatted(int unit, std::span<const OutItem> items) {
  Unit* u = detail::find_unit(unit);
  int status = detail::check_transfer(u, FileForm::Unformatted, FileAccess::Sequential, true);
  if (status != IO_OK) return status;
  const uint64_t bytes = record_bytes(items);
  // Refused before begin_sequential_write, which can cut the file off at the current position, so
  // an oversized record leaves the existing ones alone.
  if (bytes > MAX_RECORD_BYTES) return IO_RECORD_OVERFLOW;
  status = detail::begin_sequential_write(*u);
  if (status != IO_OK) return status;
  const auto marker = static_cast<uint32_t>(bytes);
  std::FILE* fp = u->fp;
  auto put = [fp](const void* data, size_t n) { return std::fwrite(data, 1, n, fp) == n; };
  // An Int32 and a 5-character text give marker 9, 9 data bytes and marker 9 again, 17 bytes in
  // the file. A failure part way can leave an incomplete record behind, and the record number does
  // not advance.
  if (!put(&marker, 4) || !put_items(items, put) || !put(&marker, 4)) {
    return detail::write_failure(*u);
  }
  ++u->record_number;
  return IO_OK;
}

int write_unformatted(int unit, OutList items) {
  return write_unformatted(unit, std::span<const OutItem>(items.begin(), items.size()));
}

namespace {

// The next record of a sequential unformatted unit into the items.
int read_next_record(Unit* u, std::span<const InItem> items) {
  int status = IO_OK;
  if (detail::interrupt_pending()) return detail::system_failure(EINTR);
  if (u->after_endfile) return IO_END_OF_FILE;
  uint32_t header = 0;
  const size_t got = std::fread(&header, 1, 4, u->fp);
  // No byte at all is a regular end of file, while 1 to 3 bytes are a broken header. after_endfile
  // makes later reads end the same way until a write clears it.
  if (got == 0 && std::feof(u->fp)) {
    std::clearerr(u->fp);
    u->after_endfile = true;
    return IO_END_OF_FILE;
  }
  if (got < 4 || header > MAX_RECORD_BYTES) {
    std::clearerr(u->fp);
    return IO_BAD_RECORD;
  }
  if (u->seekable) {
    // The whole record and its trailing marker must be in the file before anything is taken.
    struct stat info {};
    const off_t pos = ::ftello(u->fp);
    if (pos < 0 || ::fstat(fileno(u->fp), &info) != 0) return IO_SYSTEM_ERROR;
    // pos stands just after the header. For a 9-byte first record, 4 + 9 + 4 = 17 must not exceed
    // the file size; a file cut to 16 bytes is refused with the items untouched.
    if (static_cast<uint64_t>(pos) + header + 4 > static_cast<uint64_t>(info.st_size)) {
      return IO_BAD_RECORD;
    }
  }
  uint64_t remaining = header;
  std::FILE* fp = u->fp;
  status = get_items(items, remaining,
                     [fp](void* dst, size_t n) { return read_exact(fp, dst, n); });
  if (status == IO_BAD_RECORD) {
    std::clearerr(u->fp);
    return status;
  }
  uint32_t trailer = 0;
  // Also reached with IO_END_OF_RECORD, so that the next read starts at the following record. With
  // an 8-byte record and three Int32 items, the first two are filled, nothing is left to skip, the
  // marker is checked and the record is counted, though the call still returns IO_END_OF_RECORD.
  if (!skip_bytes(*u, remaining) || !read_exact(u->fp, &trailer, 4) || trailer != header) {
    std::clearerr(u->fp);
    return IO_BAD_RECORD;
  }
  if (status != IO_BAD_RECORD) ++u->record_number;
  return status;
}

}  // namespace

int read_unformatted(int unit, std::span<const InItem> items) {
  detail::forget_read_failure();
  Unit* u = detail::find_unit(unit);
  const int status = detail::check_transfer(u, FileForm::Unformatted, FileAccess::Sequential, false);
  if (status != IO_OK) return status;
  detail::begin_sequential_read(*u);
  // Kept because read_next_record advances the number for a record too short for its items but not
  // for a broken one; counting from here names the right record in both cases.
  const int64_t before = u->record_number;
  const int read = read_next_record(u, items);
  if (read == IO_OK) return read;
  // A read that a stop signal ended (before its record, or in a wait for input).
  detail::stop_if_interrupted();
  // A record that was read (too short for the items) or broken is the next one; at the end of
  // the file there is none after the last.
  const int64_t record = read == IO_END_OF_FILE ? before : before + 1;
  return detail::note_read_failure(*u, read, record, false);
}

int read_unformatted(int unit, InList items) {
  return read_unformatted(unit, std::span<const InItem>(items.begin(), items.size()));
}

int write_record(int unit, int record, std::span<const OutItem> items) {
  Unit* u = detail::find_unit(unit);
  const int status = detail::check_transfer(u, FileForm::Unformatted, FileAccess::Direct, true);
  if (status != IO_OK) return status;
  if (record < 1) return IO_BAD_ARGUMENT;
  const uint64_t bytes = record_bytes(items);
  // Checked before copying, as the callable below has no bound of its own. With the total within
  // recl it stays inside the record, and it can always report success.
  if (bytes > detail::direct_record_size(*u)) return IO_RECORD_OVERFLOW;
  unsigned char* buffer = detail::direct_buffer(*u);
  size_t used = 0;
  put_items(items, [&](const void* data, size_t n) {
    if (n > 0) std::memcpy(buffer + used, data, n);
    used += n;
    return true;
  });
  // The bytes after `used` are filled with zeros there, so nothing left in the buffer from an
  // earlier record reaches the file.
  return detail::write_direct_buffer(*u, record, used);
}

int write_record(int unit, int record, OutList items) {
  return write_record(unit, record, std::span<const OutItem>(items.begin(), items.size()));
}

int read_record(int unit, int record, std::span<const InItem> items) {
  detail::forget_read_failure();
  Unit* u = detail::find_unit(unit);
  int status = detail::check_transfer(u, FileForm::Unformatted, FileAccess::Direct, false);
  if (status != IO_OK) return status;
  if (record < 1) return IO_BAD_ARGUMENT;
  status = detail::read_direct_buffer(*u, record);
  if (status != IO_OK) return detail::note_read_failure(*u, status, record, false);
  const unsigned char* buffer = detail::direct_buffer(*u);
  // The whole record counts, not just the part once filled. With recl 16 and only an Int32
  // written, reading an Int32 and an empty text yields 12 zero characters.
  uint64_t remaining = detail::direct_record_size(*u);
  size_t used = 0;
  status = get_items(items, remaining, [&](void* dst, size_t n) {
    std::memcpy(dst, buffer + used, n);
    used += n;
    return true;
  });
  if (status == IO_OK) return status;
  return detail::note_read_failure(*u, status, record, false);
}

int read_record(int unit, int record, InList items) {
  return read_record(unit, record, std::span<const InItem>(items.begin(), items.size()));
}

}  // namespace braxo::recio
