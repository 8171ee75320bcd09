// The stack of saved areas of the picture: the picture under a rectangle kept, moved with the
// rectangle and put back, last saved first restored. World coordinates; every call goes through
// the graphics interface's area function.
#pragma once

#include <cstdint>

namespace braxo {

inline constexpr int32_t MAX_PICTURE_AREAS = 100;

// The rectangles of the areas saved and not yet restored (world units), the latest last.
struct PictureArea {
  float X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;
};
struct PictureAreas {
  PictureArea area[MAX_PICTURE_AREAS];
  int32_t saved = 0;
};
inline PictureAreas picture_areas;

// Saves the picture under the rectangle; false (nothing saved) when 100 areas are held already.
bool SAVARA(float X, float Y, float W, float H);
// The latest saved area's picture moves to the lower-left corner (X, Y).
void MOVARA(float X, float Y);
// Restores the latest saved area and returns its rectangle (where it was last moved to); false
// (the arguments unchanged) when no area is saved.
bool RSTARA(float& X, float& Y, float& W, float& H);

}  // namespace braxo
