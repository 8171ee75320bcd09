// The home of the state that lives for one run.
#include "util/per_run.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace braxo {

namespace {

struct Bytes {
  std::byte* at;
  std::size_t bytes;
  std::unique_ptr<std::byte[]> start;  // null: all zeros
};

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

// Large tables are put back a page at a time, and only the pages that differ are written: a
// table that a run never touched keeps its untouched pages, which take no memory.
constexpr std::size_t PAGE = 4096;

void clear(std::byte* at, std::size_t bytes) {
  for (std::size_t first = 0; first < bytes; first += PAGE) {
    const std::size_t n = std::min(PAGE, bytes - first);
    std::byte* page = at + first;
    if (std::any_of(page, page + n, [](std::byte b) { return b != std::byte{0}; }))
      std::fill(page, page + n, std::byte{0});
  }
}

void copy_back(std::byte* at, std::size_t bytes, const std::byte* start) {
  for (std::size_t first = 0; first < bytes; first += PAGE) {
    const std::size_t n = std::min(PAGE, bytes - first);
    if (std::memcmp(at + first, start + first, n) != 0) std::memcpy(at + first, start + first, n);
  }
}

void start(const Register& r) {
  for (const Bytes& b : r.bytes) {
    if (b.start) {
      copy_back(b.at, b.bytes, b.start.get());
    } else {
      clear(b.at, b.bytes);
    }
  }
  for (const std::function<void()>& restore : r.restores) restore();
}

}  // namespace

namespace per_run_detail {

void add_bytes(Scope scope, void* at, std::size_t bytes, std::unique_ptr<std::byte[]> start) {
  registered(scope).bytes.push_back({static_cast<std::byte*>(at), bytes, std::move(start)});
}

void add_restore(Scope scope, std::function<void()> restore) {
  registered(scope).restores.push_back(std::move(restore));
}

}  // namespace per_run_detail

void start_run_state() { start(registered(per_run_detail::Scope::run)); }

void start_field_state() { start(registered(per_run_detail::Scope::fields)); }

}  // namespace braxo
