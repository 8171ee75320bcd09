// The window picture as an image file, and image files drawn into the picture.
#include "window/display/window_images.hpp"

#include <cerrno>
#include <optional>
#include <string>

#include "platform/gui/message_box.hpp"
#include "window/display/bmp_files.hpp"
#include "window/display/drawing.hpp"
#include "window/display/gif_files.hpp"
#include "window/display/image_bytes.hpp"
#include "window/display/pcx_files.hpp"
#include "window/display/window_state.hpp"
#include "window/monitor/monitor_picture.hpp"

namespace braxo {

namespace {

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The picture's kind of file is decided by the name's ending: ".gif" is GIF, any other PCX.
bool write_image(const Dib& d, std::string_view path, bool white) {
  return ends_with(path, ".gif") ? WriteGifFile(d, path, white) : WritePcxFile(d, path, white);
}

// NAME cut to N characters; none (with a message for a name that is too long) when N is not
// 1..200.
std::optional<std::string_view> image_name(std::string_view NAME, int32_t N) {
  if (N > MAX_IMAGE_NAME) {
    image_message("Image file name longer than 200 characters: %s\n",
                  NAME.substr(0, std::min<std::size_t>(NAME.size(), MAX_IMAGE_NAME)));
    return std::nullopt;
  }
  if (N < 1) return std::nullopt;
  return NAME.substr(0, std::min<std::size_t>(NAME.size(), static_cast<std::size_t>(N)));
}

void draw_picture(const std::optional<Dib>& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!d) {
    gui::message_box("There's no Bitmap to draw!", "Error");
    return;
  }
  gui::Surface* target = drawing_surface();
  if (target == nullptr) return;
  DrawDib(*target, {x1, y1, x2, y2}, *d, {0, 0, DibWidth(*d), DibHeight(*d)}, SystemPalette());
}

}  // namespace

bool SaveWindowImage(std::string_view path, bool white) {
  if (!window.WindowDC.exists) return false;
  gui::Surface picture(window.ClientWidth, window.ClientHeight);
  if (window.DrawDC == &window.WindowDC) {
    // Drawing goes straight to the window: the monitor draws itself into the new picture.
    DeviceContext temporary{true, &picture};
    forget_drawing_objects();
    window.DrawDC = &temporary;
    window.PaintBusy = true;
    MONPNT();
    window.DrawDC = &window.WindowDC;
    window.PaintBusy = false;
  } else if (const gui::Surface* from = drawing_surface()) {
    gui::copy_area(picture, 0, 0, *from, 0, 0, window.ClientWidth, window.ClientHeight);
  }
  const std::optional<Dib> d = DibFromBitmap(picture, SystemPalette());
  return d && write_image(*d, path, white);
}

bool save_window_image(std::string_view NAME, int32_t N, bool white) {
  const std::optional<std::string_view> name = image_name(NAME, N);
  return name && SaveWindowImage(*name, white);
}

int SaveScreenGifF(std::string_view NAME, const int32_t& N, const int32_t& /*X1*/,
                   const int32_t& /*Y1*/, const int32_t& /*X2*/, const int32_t& /*Y2*/,
                   const bool& WHITE) {
  save_window_image(NAME, N, WHITE);
  return 0;
}

void DrawImageFile(gui::WindowHandle /*w*/, std::string_view path, int32_t x1, int32_t y1,
                   int32_t x2, int32_t y2) {
  const bool pcx = !path.empty() && path.back() == 'x';
  draw_picture(pcx ? LoadPcxFile(path) : ReadGifFile(path), x1, y1, x2, y2);
}

int DrawImageFileF(std::string_view NAME, const int32_t& N, const int32_t& X1, const int32_t& Y1,
                   const int32_t& X2, const int32_t& Y2) {
  if (const std::optional<std::string_view> name = image_name(NAME, N))
    DrawImageFile(window.MainWindow, *name, X1, Y1, X2, Y2);
  return 0;
}

void SaveScreenImage(std::string_view path, gui::WindowHandle w, bool white) {
  if (std::optional<Dib> d = CaptureClientDib(w, 2)) write_image(*d, path, white);
}

void DrawBitmapHandle(gui::WindowHandle /*w*/, std::string_view path, int32_t x1, int32_t y1,
                      int32_t x2, int32_t y2) {
  draw_picture(ReadBmpFile(path), x1, y1, x2, y2);
}

void ShowLastError(std::string_view name) {
  gui::message_box("Error on " + std::string(name) + " = " + std::to_string(errno) + "\n", "Error");
}

}  // namespace braxo
