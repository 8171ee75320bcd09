// Stand-ins for the settings echo ECHSEL and the run-time Q1 re-read GXRDQ1 until they are
// built: each records its call and does nothing more (ECHSEL keeps the switches it was given).
#pragma once

#include <array>
#include <cstdint>

#include "control/not_built.hpp"

namespace braxo {

inline constexpr int ECHO_GROUPS = 25;
inline std::array<int32_t, ECHO_GROUPS> echo_request{};
inline void ECHSEL(const std::array<int32_t, ECHO_GROUPS>& switches) {
  echo_request = switches;
  not_built_calls.emplace_back("ECHSEL");
}
inline void GXRDQ1() { not_built_calls.emplace_back("GXRDQ1"); }

}  // namespace braxo
