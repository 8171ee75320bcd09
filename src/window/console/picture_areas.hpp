// The stack of saved areas of the picture: the picture under a rectangle kept, moved with the
// rectangle and put back, last saved first restored. World coordinates; every call goes through
// the graphics interface's area function.
#pragma once

#include <cstdint>

namespace braxo {

inline constexpr int32_t MAX_PICTURE_AREAS = 100;

// Areas saved and not yet restored.
inline int32_t picture_areas_saved = 0;

// Saves the picture under the rectangle; false (nothing saved) when 100 areas are held already.
bool SAVARA(float X, float Y, float W, float H);
// The latest saved area's picture moves to the lower-left corner (X, Y).
void MOVARA(float X, float Y);
// Restores the latest saved area and returns its rectangle; false (the arguments unchanged)
// when no area is saved.
bool RSTARA(float& X, float& Y, float& W, float& H);

}  // namespace braxo
