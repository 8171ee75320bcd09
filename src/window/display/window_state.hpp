// The window's process-wide state: the one main window, its sizes, the device contexts that all
// drawing goes through, the pending input event and the saved screen areas. The window
// programs own it; the drawing primitives draw through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gui/font.hpp"
#include "platform/gui/raster.hpp"
#include "platform/gui/window.hpp"

namespace braxo {

inline constexpr const char* PRODUCT_NAME = "VORTANEX";
inline constexpr int MAX_SAVED_AREAS = 56;

// A device context: the bitmap selected into it, if any (the window's own context draws on the
// window's client area).
struct DeviceContext {
  bool exists = false;
  gui::Surface* surface = nullptr;
};

// One saved screen area: its bitmap (handle 0: the slot is empty).
struct AreaSlot {
  int32_t handle = 0;
  gui::Surface bitmap;
  int32_t width = 0;
  int32_t height = 0;
};

// A cached drawing object: the colour it was made for (-1: none) and, for the brush, its style.
struct CachedObject {
  int32_t colour = -1;
  bool hatched = false;
};

struct WindowState {
  gui::WindowHandle MainWindow = 0;
  std::string class_name;                 // also the icon and the menu name
  std::string WindowTitle = PRODUCT_NAME;
  int32_t InitClientWidth = 0;
  int32_t InitClientHeight = 0;
  int32_t ClientWidth = 0;                // as last measured, each at least 30
  int32_t ClientHeight = 0;

  DeviceContext WindowDC;
  DeviceContext PictureDC;
  DeviceContext AreaDC;
  DeviceContext* DrawDC = nullptr;        // where drawing goes; none: nothing is drawn
  std::optional<gui::Surface> PictureBitmap;
  bool palette_created = false;
  std::optional<gui::Font> text_font;     // none: texts are drawn in the system font

  bool DisplayReady = false;
  bool MonitorPaint = false;
  bool PaintBusy = false;

  // The pending input event.
  int32_t EventKind = 0;                  // 0 none, 1 key, 2 pointer button, 3 pointer move
  int32_t EventKey = 0;
  int32_t EventButton = 0;
  int32_t PointerX = 0;
  int32_t PointerY = 0;
  int32_t AppActive = 0;
  int32_t CloseLoopRunning = 0;

  CachedObject brush;
  CachedObject pen;
  CachedObject text_colour;

  AreaSlot slots[MAX_SAVED_AREAS];
  int32_t slots_in_use = 0;               // slots 0 .. slots_in_use-1
  int32_t last_area_handle = 0;
};

inline WindowState window;  // lives for the process

// The font that texts are drawn in.
inline const gui::Font& current_text_font() {
  return window.text_font ? *window.text_font : gui::system_font();
}

}  // namespace braxo
