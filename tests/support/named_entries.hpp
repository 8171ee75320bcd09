// Named-data entries as the run-data file carries them, for the tests of their readers.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "rundata/blocks.hpp"
#include "util/access/named_data.hpp"

namespace braxo::testing_support {

// An entry: set (10 characters), item (15), type letter, value text.
inline std::string spedat_entry(std::string_view set, std::string_view item, char type,
                                std::string_view value) {
  std::string e(80, ' ');
  e.replace(0, std::min<std::size_t>(set.size(), 10), set.substr(0, 10));
  e.replace(10, std::min<std::size_t>(item.size(), 15), item.substr(0, 15));
  e[25] = type;
  e.replace(26, value.size(), value);
  return e;
}

// Appends an entry to the run's named data.
inline void add_named(std::string_view set, std::string_view item, char type,
                      std::string_view value) {
  SPEDAT[++NSPDAT] = spedat_entry(set, item, type, value);
}

}  // namespace braxo::testing_support
