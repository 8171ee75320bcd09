// Stand-ins for the numbered dumps DMPCTL and DMPNOW and the outlet listing GROULS until they are
// built: each records its call and does nothing more.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/not_built.hpp"

namespace braxo {

inline void DMPCTL(std::string_view, std::string_view, int32_t, int32_t, int32_t, int32_t) {
  not_built_calls.emplace_back("DMPCTL");
}
inline void DMPNOW() { not_built_calls.emplace_back("DMPNOW"); }
inline void GROULS() { not_built_calls.emplace_back("GROULS"); }

}  // namespace braxo
