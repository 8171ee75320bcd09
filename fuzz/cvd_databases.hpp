// The species the deposition-module database targets look up: the two of the examples'
// databases, a third that they lack, and the name the input's first line starts with, so that a
// mutated entry is still found and read on.
#pragma once

#include <algorithm>
#include <string>

#include "models/cvd/module_data.hpp"

namespace braxo::fuzz {

inline int32_t name_database_species(const std::string& input) {
  const std::string first = input.substr(0, std::min({input.find('\n'), input.size(), std::size_t{15}}));
  const char* names[] = {"N2", "SIH4", "H2"};
  int32_t n = 0;
  for (const char* name : names) cvd::SPNAME[++n] = name;
  cvd::SPNAME[++n] = first;
  return n;
}

}  // namespace braxo::fuzz
