// Saved areas of the picture through the area function of the graphics interface.
#include "window/console/picture_areas.hpp"

#include <array>
#include <string>

#include "platform/gui/message_box.hpp"
#include "window/console/graphics_call.hpp"
#include "window/console/world_coordinates.hpp"

namespace braxo {

namespace {

constexpr int32_t AREA_FUNCTION = 23;
constexpr int32_t SAVE = 1, MOVE = 2, RESTORE = 3;

// One area call with the two corners (device units); its status.
int32_t area_call(int32_t request, std::array<float, 2>& x, std::array<float, 2>& y) {
  std::array<int32_t, 1> iarr{request};
  GraphicsArguments a;
  a.iarr = iarr;
  a.x = x;
  a.y = y;
  a.nxy = 2;
  return call_graphics(AREA_FUNCTION, a);
}

}  // namespace

bool SAVARA(float X, float Y, float W, float H) {
  PictureAreas& p = picture_areas;
  if (p.saved >= MAX_PICTURE_AREAS) {
    gui::message_box("No more than " + std::to_string(MAX_PICTURE_AREAS) +
                         " areas of the picture can be saved",
                     "Error");
    return false;
  }
  p.area[p.saved++] = {X, Y, W, H};
  std::array<float, 2> x{}, y{};
  WTODEV(X, Y, x[0], y[0]);
  WTODEV(X + W, Y + H, x[1], y[1]);
  area_call(SAVE, x, y);
  return true;
}

void MOVARA(float X, float Y) {
  PictureAreas& p = picture_areas;
  if (p.saved > 0) {
    p.area[p.saved - 1].X = X;
    p.area[p.saved - 1].Y = Y;
  }
  std::array<float, 2> x{}, y{};
  WTODEV(X, Y, x[0], y[0]);
  area_call(MOVE, x, y);
}

bool RSTARA(float& X, float& Y, float& W, float& H) {
  PictureAreas& p = picture_areas;
  if (p.saved <= 0) return false;
  // The area function answers with the area left current after it; the rectangle restored is
  // the one kept here.
  std::array<float, 2> x{}, y{};
  area_call(RESTORE, x, y);
  const PictureArea& a = p.area[--p.saved];
  X = a.X;
  Y = a.Y;
  W = a.W;
  H = a.H;
  return true;
}

}  // namespace braxo
