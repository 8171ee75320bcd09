// The steps the text window and the stops take while the graphics are open: the window's
// graphics give them to the lower layers when the program loads.
#include "util/messages/text_window.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/text_window.hpp"

namespace braxo {
namespace {

const bool graphics_steps_registered = [] {
  open_graphics_steps = {.redraw_text_window = SHWTXW,
                         .end_of_output_pause = end_of_output_pause,
                         .close_picture = GRCLZZ,
                         .end_graphics = GRENDS};
  return true;
}();

}  // namespace
}  // namespace braxo
