// The metrics of the virtual display, kept in one place.
#include "platform/gui/display.hpp"

namespace braxo::gui {

namespace {
DisplayMetrics the_display;  // lives for the process
}  // namespace

DisplayMetrics& display() { return the_display; }

void reset_display() { the_display = DisplayMetrics{}; }

}  // namespace braxo::gui
