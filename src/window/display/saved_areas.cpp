// Saved screen areas: up to 56 rectangles of the picture kept in slots, restored in the order
// the screen driver's area stack uses them.
#include <string>

#include "platform/gui/message_box.hpp"
#include "window/display/drawing.hpp"
#include "window/display/window_state.hpp"

namespace braxo {

namespace {

constexpr int32_t MAX_AREA_SIDE = 16384;  // larger than any picture

bool live(int32_t slot, int32_t handle) {
  return slot >= 0 && slot < window.slots_in_use && window.slots[slot].handle != 0 &&
         window.slots[slot].handle == handle;
}

}  // namespace

int32_t SaveAreaBitmap(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const gui::Surface* from = drawing_surface();
  if (from == nullptr) return 0;
  const long long width = static_cast<long long>(x2) - x1 + 1;
  const long long height = static_cast<long long>(y2) - y1 + 1;
  if (width < 1 || height < 1 || width > MAX_AREA_SIDE || height > MAX_AREA_SIDE) {
    gui::message_box("Screen area of " + std::to_string(width) + " by " + std::to_string(height) +
                         " pixels not saved",
                     "Error");
    return 0;
  }
  int32_t& n = window.slots_in_use;
  // A slot freed out of order, just below the top, is used again.
  int32_t s = n;
  if (n > 1 && window.slots[n - 2].handle == 0) s = n - 2;
  if (s >= MAX_SAVED_AREAS) {
    gui::message_box("No more than 56 screen areas can be saved", "Error");
    return 0;
  }
  AreaSlot& slot = window.slots[s];
  slot.width = static_cast<int32_t>(width);
  slot.height = static_cast<int32_t>(height);
  slot.bitmap = gui::Surface(slot.width, slot.height);
  gui::copy_area(slot.bitmap, 0, 0, *from, x1, y1, slot.width, slot.height);
  slot.handle = ++window.last_area_handle;
  if (s == n) ++n;
  return slot.handle;
}

int SaveAreaF(const int32_t& X1, const int32_t& Y1, const int32_t& X2, const int32_t& Y2,
              int32_t& HANDLE) {
  HANDLE = SaveAreaBitmap(X1, Y1, X2, Y2);
  return 0;
}

void RestoreAreaBitmap(int32_t x, int32_t y, int32_t handle) {
  int32_t& n = window.slots_in_use;
  int32_t s = -1;
  if (live(n - 1, handle)) {
    s = n - 1;
    n = n - 1;
  } else if (live(n - 2, handle)) {
    s = n - 2;  // the count stays: the slot below the top is marked empty
  } else {
    return;  // only a live slot holding that handle is restored
  }
  AreaSlot& slot = window.slots[s];
  if (gui::Surface* to = drawing_surface())
    gui::copy_area(*to, x, y, slot.bitmap, 0, 0, slot.width, slot.height);
  slot.bitmap = gui::Surface();
  slot.handle = 0;
}

int RestoreAreaF(const int32_t& X, const int32_t& Y, const int32_t& HANDLE) {
  RestoreAreaBitmap(X, Y, HANDLE);
  return 0;
}

}  // namespace braxo
