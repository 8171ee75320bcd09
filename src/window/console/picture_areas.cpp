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
  if (picture_areas_saved >= MAX_PICTURE_AREAS) {
    gui::message_box("No more than " + std::to_string(MAX_PICTURE_AREAS) +
                         " areas of the picture can be saved",
                     "Error");
    return false;
  }
  ++picture_areas_saved;
  std::array<float, 2> x{}, y{};
  WTODEV(X, Y, x[0], y[0]);
  WTODEV(X + W, Y + H, x[1], y[1]);
  area_call(SAVE, x, y);
  return true;
}

void MOVARA(float X, float Y) {
  std::array<float, 2> x{}, y{};
  WTODEV(X, Y, x[0], y[0]);
  area_call(MOVE, x, y);
}

bool RSTARA(float& X, float& Y, float& W, float& H) {
  if (picture_areas_saved <= 0) return false;
  --picture_areas_saved;
  std::array<float, 2> x{}, y{};
  if (area_call(RESTORE, x, y) != 0) return true;
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  DEVTOW(x[0], y[0], x1, y1);
  DEVTOW(x[1], y[1], x2, y2);
  X = x1;
  Y = y1;
  W = x2 - x1;
  H = y2 - y1;
  return true;
}

}  // namespace braxo
