// FirstUseTable<T, Size>: a fixed table of Size entries whose default is not all zero bytes (the
// blank-padded texts), each entry made with its default the first time an index at or beyond it
// is reached.
//
// A global array of such entries is constructed when the program loads, which writes every page
// of it: a table of thousands of entries of which a run uses a few (the named data, the patch
// names) would take its whole size in memory for nothing. This table keeps its storage as zero
// pages, which cost no memory until written, and makes entries 0..i when entry i is first asked
// for. Entries never move: references and pointers to them stay valid for the process. Indices
// are as in the plain array (the system's tables are 1-based and leave entry 0 unused); an index
// at or beyond Size is outside the table, as it was outside the array.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>

namespace braxo {

template <class T, std::size_t Size>
class FirstUseTable {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "entries are made in place and never destroyed");

 public:
  using value_type = T;
  constexpr FirstUseTable() = default;
  FirstUseTable(const FirstUseTable&) = delete;
  FirstUseTable& operator=(const FirstUseTable&) = delete;

  static constexpr std::size_t size() { return Size; }

  T& operator[](std::size_t i) { return *make_through(i, i); }
  const T& operator[](std::size_t i) const { return *make_through(i, i); }

  // Pointer to entry `first` with the entries up to first + count - 1 made: for routines that
  // take a run of count entries from a pointer.
  T* entries(std::size_t first, std::size_t count) {
    return make_through(first + (count > 0 ? count - 1 : 0), first);
  }

  // Every entry made (range-for over the whole table).
  T* begin() { return make_through(Size - 1, 0); }
  T* end() { return begin() + Size; }

  // Every entry back to its default: the entries are made afresh at their next use.
  void reset() { made_ = 0; }

 private:
  // Makes entries made_..last (within the table) and returns the entry at index i.
  T* make_through(std::size_t last, std::size_t i) const {
    if (last >= made_) make(std::min(last + 1, Size));
    return std::launder(reinterpret_cast<T*>(bytes_)) + i;
  }
  [[gnu::noinline]] void make(std::size_t end) const {
    for (std::size_t k = made_; k < end; ++k) ::new (static_cast<void*>(bytes_ + k * sizeof(T))) T();
    made_ = std::max(made_, end);
  }

  alignas(T) mutable unsigned char bytes_[Size * sizeof(T)]{};
  mutable std::size_t made_ = 0;
};

}  // namespace braxo
