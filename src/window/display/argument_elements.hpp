// Elements of the graphics functions' argument arrays by their 1-based numbers: an element past
// the array's end reads as zero (blank, false) and is not written.
#pragma once

#include <cstddef>
#include <span>

namespace braxo {

template <typename T>
T element_of(std::span<T> a, int i) {
  return i >= 1 && static_cast<std::size_t>(i) <= a.size() ? a[static_cast<std::size_t>(i) - 1]
                                                            : T{};
}
template <typename T, typename V>
void set_element_of(std::span<T> a, int i, V v) {
  if (i >= 1 && static_cast<std::size_t>(i) <= a.size()) a[static_cast<std::size_t>(i) - 1] = v;
}
// The first n elements, n held to 0..size.
template <typename T>
std::span<T> first_elements(std::span<T> a, int n) {
  return a.first(n <= 0 ? 0 : static_cast<std::size_t>(n) < a.size() ? static_cast<std::size_t>(n)
                                                                       : a.size());
}

}  // namespace braxo
