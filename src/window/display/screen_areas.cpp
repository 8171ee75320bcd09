// Screen areas of the screen driver: saved, moved and restored through the window's saved-area
// slots, with a stack of up to 100 areas.
#include "window/display/screen_areas.hpp"

#include <algorithm>

#include "window/display/drawing.hpp"
#include "window/display/screen_driver.hpp"

namespace braxo {

namespace {

constexpr int32_t NO_AREA = -10;  // the rectangle words of an empty stack

float element(std::span<float> a, std::size_t i) { return i < a.size() ? a[i] : 0.0f; }
void set_element(std::span<float> a, std::size_t i, float v) {
  if (i < a.size()) a[i] = v;
}

void save_area(std::span<float> X, std::span<float> Y) {
  ScreenArea& a = screen_driver.area;
  AreaStack(1);
  DeviceToPixel(element(X, 0), element(Y, 1), a.left, a.top);
  DeviceToPixel(element(X, 1), element(Y, 0), a.right, a.bottom);
  SaveAreaF(a.left, a.top, a.right, a.bottom, a.handle);
}

// The picture under the area moves so that the area's lower-left corner comes to (X(1), Y(1)).
void move_area(std::span<float> X, std::span<float> Y) {
  ScreenArea& a = screen_driver.area;
  int32_t nx = 0;
  int32_t ny = 0;
  DeviceToPixel(element(X, 0), element(Y, 0), nx, ny);
  int32_t new_top = ny - (a.bottom - a.top);
  const int32_t new_right = nx + (a.right - a.left);
  nx = std::max(nx, 0);
  new_top = std::max(new_top, 0);
  int32_t moving = 0;
  SaveAreaF(a.left, a.top, a.right, a.bottom, moving);
  RestoreAreaF(a.left, a.top, a.handle);
  SaveAreaF(nx, new_top, new_right, ny, a.handle);
  RestoreAreaF(nx, new_top, moving);
  a.left = nx;
  a.top = new_top;
  a.right = new_right;
  a.bottom = ny;
}

void restore_area(std::span<float> X, std::span<float> Y) {
  ScreenArea& a = screen_driver.area;
  RestoreAreaF(a.left, a.top, a.handle);
  AreaStack(0);
  float x = 0.0f;
  float y = 0.0f;
  PixelToDevice(a.left + 1, a.top + 1, x, y);
  set_element(X, 0, x);
  set_element(Y, 1, y);
  PixelToDevice(a.right, a.bottom, x, y);
  set_element(X, 1, x);
  set_element(Y, 0, y);
}

}  // namespace

void AreaStack(int32_t MODE) {
  ScreenDriverState& d = screen_driver;
  if (MODE == 1) {
    if (d.depth > 0) d.stack[d.depth] = d.area;
    d.depth = std::min(d.depth + 1, AREA_STACK_LEVELS);
  } else {
    d.depth = std::max(d.depth - 1, 0);
    if (d.depth > 0) {
      d.area = d.stack[d.depth];
    } else {
      d.area.left = d.area.top = d.area.right = d.area.bottom = NO_AREA;
    }
  }
}

void screen_areas(std::span<int32_t> IDATA, std::span<float> X, std::span<float> Y) {
  switch (IDATA.empty() ? 0 : IDATA[0]) {
    case 1: save_area(X, Y); break;
    case 2: move_area(X, Y); break;
    case 3: restore_area(X, Y); break;
    case 5: ShowBitmapF(); break;
    default: break;
  }
}

}  // namespace braxo
