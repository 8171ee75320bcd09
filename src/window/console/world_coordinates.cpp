// The world-to-device mapping.
#include "window/console/world_coordinates.hpp"

namespace braxo {

// Each axis gets a scale and an offset that put X1 on IX1 and X2 on IX2, so X1 and X2 must differ.
void SETXFM(int32_t IX1, int32_t IX2, int32_t IY1, int32_t IY2, float X1, float X2, float Y1,
            float Y2) {
  WorldMapping& m = world_mapping;
  m.SX = static_cast<float>(IX2 - IX1) / (X2 - X1);
  m.OX = static_cast<float>(IX1) - X1 * m.SX;
  m.SY = static_cast<float>(IY2 - IY1) / (Y2 - Y1);
  m.OY = static_cast<float>(IY1) - Y1 * m.SY;
}

}  // namespace braxo
