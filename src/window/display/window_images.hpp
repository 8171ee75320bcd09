// Window images: the window picture saved as a GIF or PCX file, image files drawn into a
// rectangle of the picture, and the BMP files and screen captures of the same layer. Messages
// of the image files go to standard error; a file that cannot be written whole is removed.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gui/window.hpp"
#include "window/display/dib.hpp"

namespace braxo {

inline constexpr int MAX_IMAGE_NAME = 200;

// Writes the whole client area: a GIF file when the path ends in ".gif", else a PCX file; white
// exchanges black and white in the written colours. False when no file was written whole (no
// window, or the file could not be made: the writer's message is on standard error).
bool SaveWindowImage(std::string_view path, bool white);
// SaveWindowImage of NAME cut to its first N characters (1..200; other counts are refused).
bool save_window_image(std::string_view NAME, int32_t N, bool white);
// Callable form: NAME cut to its first N characters (1..200; other counts are refused).
int SaveScreenGifF(std::string_view NAME, const int32_t& N, const int32_t& X1, const int32_t& Y1,
                   const int32_t& X2, const int32_t& Y2, const bool& WHITE);
// Reads the image (a path whose last character is 'x' as PCX, any other as GIF) and draws it
// stretched into the pixel rectangle left x1, top y1, right x2, bottom y2 of the drawing target.
void DrawImageFile(gui::WindowHandle w, std::string_view path, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2);
int DrawImageFileF(std::string_view NAME, const int32_t& N, const int32_t& X1, const int32_t& Y1,
                   const int32_t& X2, const int32_t& Y2);

// The window's client area as captured from the screen, GIF or PCX as SaveWindowImage.
void SaveScreenImage(std::string_view path, gui::WindowHandle w, bool white);
// Draws a BMP file like DrawImageFile.
void DrawBitmapHandle(gui::WindowHandle w, std::string_view path, int32_t x1, int32_t y1,
                      int32_t x2, int32_t y2);
// Shows "Error on <name> = <the system's last error code>".
void ShowLastError(std::string_view name);

}  // namespace braxo
