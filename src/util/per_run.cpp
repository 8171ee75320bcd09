// The home of the state that lives for one run.
#include "util/per_run.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace braxo {

namespace {

// A word of plain bytes as it stood when registered: the spans of it that were not zero, and
// their bytes one after the other. Most words start all zero, or nearly (a large table with a
// count or a switch beside it), so the copy stays small whatever the word's size.
struct Span {
  std::size_t first;
  std::size_t bytes;
};
struct Bytes {
  std::byte* at;
  std::size_t bytes;
  std::vector<Span> spans;
  std::vector<std::byte> values;
};

// Zero bytes between two spans that are cheaper kept than a span more.
constexpr std::size_t JOIN = 2 * sizeof(Span);

Bytes snapshot(std::byte* at, std::size_t bytes) {
  Bytes b{at, bytes, {}, {}};
  for (std::size_t i = 0; i < bytes;) {
    if (at[i] == std::byte{0}) {
      ++i;
      continue;
    }
    std::size_t end = i + 1, zeros = 0;
    for (std::size_t j = end; j < bytes && zeros <= JOIN; ++j) {
      if (at[j] == std::byte{0}) {
        ++zeros;
      } else {
        end = j + 1;
        zeros = 0;
      }
    }
    b.spans.push_back({i, end - i});
    b.values.insert(b.values.end(), at + i, at + end);
    i = end;
  }
  return b;
}

// Per process: what is registered. Made when first used, so that words registered while the
// program loads find it whatever the order in which the files are initialised.
struct Register {
  std::vector<Bytes> bytes;
  std::vector<std::function<void()>> restores;
};

Register& registered(per_run_detail::Scope scope) {
  static Register every_run, with_fields;
  return scope == per_run_detail::Scope::run ? every_run : with_fields;
}

// Large tables are cleared a page at a time, and only the pages that hold something are written:
// a table that a run never touched keeps its untouched pages, which take no memory.
constexpr std::size_t PAGE = 4096;

void clear(std::byte* at, std::size_t bytes) {
  for (std::size_t first = 0; first < bytes; first += PAGE) {
    const std::size_t n = std::min(PAGE, bytes - first);
    std::byte* page = at + first;
    if (std::any_of(page, page + n, [](std::byte b) { return b != std::byte{0}; }))
      std::fill(page, page + n, std::byte{0});
  }
}

void put_back(const Bytes& b) {
  clear(b.at, b.bytes);
  const std::byte* value = b.values.data();
  for (const Span& s : b.spans) {
    std::memcpy(b.at + s.first, value, s.bytes);
    value += s.bytes;
  }
}

void start(const Register& r) {
  for (const Bytes& b : r.bytes) put_back(b);
  for (const std::function<void()>& restore : r.restores) restore();
}

}  // namespace

namespace per_run_detail {

void add_bytes(Scope scope, void* at, std::size_t bytes) {
  registered(scope).bytes.push_back(snapshot(static_cast<std::byte*>(at), bytes));
}

void add_restore(Scope scope, std::function<void()> restore) {
  registered(scope).restores.push_back(std::move(restore));
}

}  // namespace per_run_detail

void start_run_state() { start(registered(per_run_detail::Scope::run)); }

void start_field_state() { start(registered(per_run_detail::Scope::fields)); }

}  // namespace braxo
