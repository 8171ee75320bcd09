// The graphics interface: numbered graphics functions 1..30, each with the same eleven
// arguments, passed to the driver of the device in use.
#pragma once

#include <cstdint>
#include <span>

#include "util/word_types.hpp"

namespace braxo {

int GRIFNO(int32_t& IFUNC, std::span<int32_t> IARR, int32_t& NI, std::span<float> X,
           std::span<float> Y, int32_t& NXY, std::span<char> TEXT, int32_t& NC,
           std::span<Logical> LARR, int32_t& NL, int32_t& ISTAT);

}  // namespace braxo
