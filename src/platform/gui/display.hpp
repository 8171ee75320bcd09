// The virtual display that the window lives on. There is no screen: the display is a set of
// metrics, fixed here in one place, which the window layer reads the way it would read the
// system's metrics, and which tests set to the display they want.
#pragma once

namespace braxo::gui {

struct DisplayMetrics {
  bool present = true;             // false: no window can be made on this display
  int screen_width = 1024;         // the whole screen, pixels
  int screen_height = 768;
  int full_client_width = 1024;    // client area of a maximised window
  int full_client_height = 715;
  int caption_height = 23;         // height of a window's caption bar
  int border_height = 4;           // thickness of a sizing border
  int bits_per_pixel = 8;          // 8: indexed colours; more: true colours (read back as 24 bits)
};

// The display of the process. Pictures drawn on it are 8-bit palette indices whatever the
// bits per pixel; the bit count only decides how the screen is read back as a bitmap.
DisplayMetrics& display();
// The metrics above, as a fresh process has them.
void reset_display();

}  // namespace braxo::gui
