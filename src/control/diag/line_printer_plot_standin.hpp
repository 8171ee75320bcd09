// Stand-in for the line-printer plot PLTPRN until it is built: records its call and draws
// nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "control/not_built.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline int PLTPRN(std::span<const float>, int32_t, int32_t, std::string_view,
                  std::span<const float>, int32_t, int32_t, std::span<const Text4>,
                  std::span<const int32_t>, float, float, int32_t, int32_t) {
  not_built_calls.emplace_back("PLTPRN");
  return 0;
}

}  // namespace braxo
