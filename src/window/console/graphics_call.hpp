// One call of the graphics interface from the console's routines: the eleven arguments of the
// interface, with NI, NXY's arrays and NL taken from the lengths of the arrays passed.
#pragma once

#include <cstdint>
#include <span>

#include "util/word_types.hpp"

namespace braxo {

struct GraphicsArguments {
  std::span<int32_t> iarr;
  std::span<float> x;
  std::span<float> y;
  int32_t nxy = 0;
  std::span<char> text;
  int32_t nc = 0;
  std::span<Logical> larr;
  int32_t status = 0;  // in: what the status is when nobody answers; out: the answer
};

// Graphics function `function` through the interface GRIFNO; returns the status.
int32_t call_graphics(int32_t function, GraphicsArguments& a);
// A function that passes only integer words (at most 4 of them used by the callers).
int32_t call_graphics(int32_t function, int32_t first = 0, int32_t second = 0, int32_t third = 0,
                      int32_t fourth = 0);

}  // namespace braxo
