// The mapping of world coordinates onto device units: device x = SX*x + OX, device y = SY*y + OY.
// World coordinates run from 0 to 1 across the picture; the window program maps them onto device
// units 0..4096 by 0..3120.
#pragma once

#include <cstdint>

namespace braxo {

struct WorldMapping {
  float SX = 0.0f, OX = 0.0f, SY = 0.0f, OY = 0.0f;
};
inline WorldMapping world_mapping;  // lives for the process

// Maps the world rectangle X1..X2 by Y1..Y2 onto the device rectangle IX1..IX2 by IY1..IY2.
void SETXFM(int32_t IX1, int32_t IX2, int32_t IY1, int32_t IY2, float X1, float X2, float Y1,
            float Y2);
// World point to device units and back.
inline void WTODEV(float X, float Y, float& XD, float& YD) {
  XD = world_mapping.SX * X + world_mapping.OX;
  YD = world_mapping.SY * Y + world_mapping.OY;
}
inline void DEVTOW(float XD, float YD, float& X, float& Y) {
  X = (XD - world_mapping.OX) / world_mapping.SX;
  Y = (YD - world_mapping.OY) / world_mapping.SY;
}

}  // namespace braxo
