// The screen driver's saved areas: function 23 and the area stack.
#pragma once

#include <cstdint>
#include <span>

namespace braxo {

// Function 23 by IDATA(1): 1 save, 2 move, 3 restore, 5 show; other values do nothing.
void screen_areas(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y);

}  // namespace braxo
